#pragma once
// The parts of an AngelCode BMFont description (XML form) that bitmap fonts use: the line
// height and the character records. Kerning, pages and font information are not read.
//
// Every number is an integer: "0x" hexadecimal, or decimal with leading blanks and a sign, read
// up to the first other character ("12.5" is 12); missing or without digits, 0.
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class XmlElement;
}

namespace kettrin::graphics::fonts {

struct AngelCodeChar {
  int32_t id = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t xoffset = 0, yoffset = 0, xadvance = 0;
};

struct AngelCodeFile {
  // From the last "common" element of the "font" root.
  std::optional<int32_t> lineHeight;
  // The "char" records of the last "chars" element, in document order.
  std::vector<AngelCodeChar> chars;

  static AngelCodeFile read(const platform::XmlElement& root);
};

}  // namespace kettrin::graphics::fonts
