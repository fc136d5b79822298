#include "engine/graphics/fonts/AngelCodeFile.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Xml.h"

namespace kettrin::graphics::fonts {

namespace {

// The attribute as a number; `overflow` is set when its digits go beyond 32 bits (which the
// reading wraps).
int32_t intAttribute(const platform::XmlElement& e, std::string_view name, bool* overflow = nullptr) {
  auto text = e.attribute(name);
  if (!text) return 0;
  if (overflow && std::fabs(platform::parseFloat(*text)) >= 2147483648.0) *overflow = true;
  return platform::parseInt(*text).value_or(0);
}

bool hasAttributes(const platform::XmlElement& e, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (!e.attribute(n)) return false;
  }
  return true;
}

std::string describe(const AngelCodeChar& c) { return "character " + std::to_string(c.id); }

}  // namespace

AngelCodeFile AngelCodeFile::read(const platform::XmlElement& root) {
  AngelCodeFile file;
  if (!root || root.name() != "font") return file;
  platform::XmlElement chars;
  for (const auto& child : root.children()) {
    const std::string name = child.name();
    if (name == "common") {
      file.lineHeight = intAttribute(child, "lineHeight");
      file.pages = child.attribute("pages") ? intAttribute(child, "pages") : 1;
      file.packed = intAttribute(child, "packed") != 0;
    } else if (name == "pages") {
      file.pageEntries = 0;
      for (const auto& page : child.children("page")) {
        (void)page;
        ++file.pageEntries;
      }
    } else if (name == "chars") {
      chars = child;
    }
  }
  if (!chars) return file;
  for (const auto& c : chars.children("char")) {
    AngelCodeChar ch;
    bool overflow = false;
    ch.id = intAttribute(c, "id", &overflow);
    ch.x = intAttribute(c, "x", &overflow);
    ch.y = intAttribute(c, "y", &overflow);
    ch.width = intAttribute(c, "width", &overflow);
    ch.height = intAttribute(c, "height", &overflow);
    ch.xoffset = intAttribute(c, "xoffset", &overflow);
    ch.yoffset = intAttribute(c, "yoffset", &overflow);
    ch.xadvance = intAttribute(c, "xadvance", &overflow);
    ch.page = intAttribute(c, "page", &overflow);
    ch.chnl = c.attribute("chnl") ? intAttribute(c, "chnl", &overflow) : 15;
    ch.complete = hasAttributes(c, {"id", "x", "y", "width", "height"});
    ch.overflow = overflow;
    file.chars.push_back(ch);
  }
  return file;
}

std::string AngelCodeFile::problem(int32_t pageWidth, int32_t pageHeight) const {
  if (pages > 1 || pageEntries > 1) return "it has " + std::to_string(std::max(pages, pageEntries)) + " pages; one is read";
  if (packed) return "its glyphs are packed into separate colour channels";
  if (lineHeight && (*lineHeight < 0 || *lineHeight > MAX_METRIC))
    return "its line height " + std::to_string(*lineHeight) + " is out of range";
  auto outOfRange = [](int32_t v, int32_t low) { return v < low || v > MAX_METRIC; };
  for (const AngelCodeChar& c : chars) {
    if (!c.complete) return describe(c) + " lacks its id, place or size";
    if (c.overflow) return describe(c) + " has a number beyond 32 bits";
    if (c.id < 0 || c.id > 0x10FFFF) return describe(c) + " is no character code";
    if (c.page != 0) return describe(c) + " is on page " + std::to_string(c.page) + "; one page is read";
    // 15 is every channel; tools that never pack write 0.
    if (c.chnl != 15 && c.chnl != 0) return describe(c) + " is packed into colour channels " + std::to_string(c.chnl);
    if (outOfRange(c.width, 0) || outOfRange(c.height, 0) || outOfRange(c.xadvance, 0) ||
        outOfRange(c.xoffset, -MAX_METRIC) || outOfRange(c.yoffset, -MAX_METRIC))
      return describe(c) + " has a size, offset or advance out of range";
    if (c.x < 0 || c.y < 0 || c.x > pageWidth - c.width || c.y > pageHeight - c.height)
      return describe(c) + "'s rectangle " + std::to_string(c.x) + "," + std::to_string(c.y) + " " +
             std::to_string(c.width) + "x" + std::to_string(c.height) + " leaves its " + std::to_string(pageWidth) +
             "x" + std::to_string(pageHeight) + " page";
  }
  return {};
}

}  // namespace kettrin::graphics::fonts
