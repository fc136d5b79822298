#pragma once
// Bitmap fonts rasterised with FreeType: the glyphs of ASCII 32 to 126 packed on one page
// image, described in AngelCode BMFont XML.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/Source.h"

namespace tools {

struct BitmapFontFiles {
  std::string fnt;                 // the XML description
  std::vector<std::uint8_t> page;  // the PNG page
};

// `pageFile` is the name the description gives its page. Throws std::runtime_error when the font
// file cannot be opened.
BitmapFontFiles makeBitmapFont(const FontDef& font, const std::string& pageFile);

}  // namespace tools
