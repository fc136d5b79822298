#pragma once
// One glyph of a bitmap font, in font-image pixels before any scale.
#include <cstdint>

namespace kettrin::graphics::fonts {

struct FontSymbol {
  int32_t xoffset = 0;
  int32_t yoffset = 0;
  int32_t xadvance = 0;
  int32_t tileID = 0;  // the index of the glyph's rectangle in the font's tileset
};

}  // namespace kettrin::graphics::fonts
