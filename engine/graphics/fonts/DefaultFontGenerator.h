#pragma once
// The built-in font: 96 glyph records compiled into the program, drawn into a strip image and
// loaded as a strip font. Reachable by name as "com.kettrin.graphics.fonts.DefaultFontGenerator".
#include <memory>
#include <string>

namespace kettrin::graphics::fonts {

class BitmapFont;

class DefaultFontGenerator {
 public:
  // Records of: the character, its width and height (one digit each), then width x height
  // cells, "1" for ink, row by row.
  static std::string fontData;

  // Builds the font, stores it as "default" (replacing what is stored) and returns it.
  static std::shared_ptr<BitmapFont> generateAndStoreDefaultFont();
  // The font stored as "default", generated first when nothing is stored yet.
  static std::shared_ptr<BitmapFont> defaultFont();
};

}  // namespace kettrin::graphics::fonts
