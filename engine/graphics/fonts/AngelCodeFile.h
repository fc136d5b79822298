#pragma once
// The parts of an AngelCode BMFont description (XML form) that bitmap fonts use: the line
// height, the page and packing the description asks for, and the character records. Kerning
// and font information are not read.
//
// Every number is an integer: "0x" hexadecimal, or decimal with leading blanks and a sign, read
// up to the first other character ("12.5" is 12); missing or without digits, 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class XmlElement;
}

namespace kettrin::graphics::fonts {

struct AngelCodeChar {
  int32_t id = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t xoffset = 0, yoffset = 0, xadvance = 0;
  // The page and the colour channels holding the glyph (15, or 0 from tools that never pack:
  // all four, one glyph per pixel).
  int32_t page = 0;
  int32_t chnl = 15;
  // The first of id, x, y, width and height that the record lacks; empty when it has them all.
  std::string missing;
  // The first attribute whose number lies beyond 32 bits; empty when none does.
  std::string overflow;
};

struct AngelCodeFile {
  // From the last "common" element of the "font" root.
  std::optional<int32_t> lineHeight;
  // The page count the "common" element states, and the "page" entries listed.
  int32_t pages = 1;
  int32_t pageEntries = 0;
  // Glyphs packed into the colour channels separately ("common" packed="1").
  bool packed = false;
  // The "fieldType" of a "distanceField" element: the page holds distance fields ("msdf" and
  // "mtsdf" in three or four colour channels, "sdf" and "psdf" in one).
  std::optional<std::string> distanceField;
  // The "char" records of the last "chars" element, in document order.
  std::vector<AngelCodeChar> chars;

  static AngelCodeFile read(const platform::XmlElement& root);

  // Why no font can be drawn from the description: more than one page, packed channels or
  // multi-channel distance fields. Empty when it can be.
  std::string problem() const;

  // Makes every record drawable from one page of this size. A record that cannot be drawn (no
  // character code, without its place or size, a number beyond 32 bits, on another page or in
  // some colour channels only, a negative size, a rectangle wholly off the page) is dropped; a
  // rectangle reaching past the page is cut to it, and an offset, advance or line height out of
  // range is held to the range. Returns one note per record dropped and per field changed,
  // naming the character and the field.
  std::vector<std::string> mend(int32_t pageWidth, int32_t pageHeight);

  // Sizes, offsets, advances and the line height go no further than this.
  static constexpr int32_t MAX_METRIC = 16384;
};

}  // namespace kettrin::graphics::fonts
