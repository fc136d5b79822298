#pragma once
// A bitmap font: one image with a rectangle and three metrics per glyph. A line of text is
// drawn as one tile per glyph into a platform Tilemap. Loads AngelCode BMFont XML files (one
// unpacked page; the font resource checks and mends a description before it is loaded) and strip images
// whose glyphs are separated by the colour of the top-left pixel. Fonts are also kept by name
// for the process. Reachable by name as "com.kettrin.graphics.fonts.BitmapFont".
//
// Text is read as UTF-8, one glyph per character (a malformed byte draws nothing); "~x"
// followed by up to four hexadecimal digits stands for the character of that code.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/graphics/fonts/FontSymbol.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Reflected.h"

namespace platform {
class BitmapData;
class Tilemap;
class Tileset;
class XmlElement;
}  // namespace platform

namespace kettrin::graphics::fonts {

struct AngelCodeFile;

class BitmapFont : public platform::Reflected, public std::enable_shared_from_this<BitmapFont> {
  KETTRIN_REFLECTED(BitmapFont)
 public:
  BitmapFont();

  std::map<int32_t, FontSymbol> _glyphs;
  int32_t _num_letters = 0;
  std::shared_ptr<platform::Tileset> _tileset;
  std::string _glyphString;
  int32_t _maxHeight = 0;
  platform::Point _point;
  bool isDefault = false;
  int32_t lineSpacing = 0;

  // Glyphs added since the last reset, replaced codes included.
  int32_t get_numLetters() const { return _num_letters; }

  // `root` is the parsed document's root element (the "font" element of a BMFont file);
  // every element of the document's top level is looked at.
  BitmapFont& loadAngelCode(std::shared_ptr<platform::BitmapData> image, const platform::XmlElement& root);
  // The same from a description already read (and checked by its reader).
  BitmapFont& loadAngelCode(std::shared_ptr<platform::BitmapData> image, const AngelCodeFile& file);
  BitmapFont& loadPixelizer(std::shared_ptr<platform::BitmapData> image, const std::string& letters);
  // Finds the glyph rectangles of a strip image; returns its copy with the separator colour
  // made transparent.
  std::shared_ptr<platform::BitmapData> prepareBitmapData(const platform::BitmapData& image,
                                                          std::vector<platform::Rectangle>& rects);
  void setGlyph(int32_t code, platform::Rectangle& rect, int32_t glyphIndex, int32_t xoffset = 0,
                int32_t yoffset = 0, int32_t xadvance = 0);
  void reset();
  void dispose();

  // Adds the glyph tiles of one line of text at (x, y).
  void render(platform::Tilemap& tilemap, std::string_view text, double alpha, int32_t x, int32_t y,
              int32_t letterSpacing, double fontScale);
  // Draws one line of text into the image, tinted with `color` unless `tint` is false; with a
  // clip, only the pixels whose centres lie inside it change.
  void renderToImg(platform::BitmapData& image, std::string_view text, int32_t color, double alpha, int32_t x,
                   int32_t y, int32_t letterSpacing, double fontScale, bool tint = true,
                   const platform::Rectangle* clip = nullptr);
  // The pixels that one line of text drawn at (x, y) may change, in whole pixels; empty when it
  // draws no glyph.
  platform::Rectangle textBounds(std::string_view text, int32_t x, int32_t y, int32_t letterSpacing,
                                 double fontScale) const;
  int32_t getTextWidth(std::string_view text, double letterSpacing = 0, double fontScale = 1) const;
  int32_t getFontHeight() const { return _maxHeight; }
  bool containsCharacter(std::string_view text) const;
  const std::shared_ptr<platform::Tileset>& getTileset() const { return _tileset; }
  static int32_t toARGB(int32_t rgb, int32_t alpha);

  static void store(const std::string& name, std::shared_ptr<BitmapFont> font);
  // Null for a name nothing is stored under.
  static std::shared_ptr<BitmapFont> fetch(const std::string& name);
  static std::map<std::string, std::shared_ptr<BitmapFont>>& storedFonts();
};

}  // namespace kettrin::graphics::fonts
