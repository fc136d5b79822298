#include "engine/graphics/fonts/AngelCodeFile.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Xml.h"

namespace kettrin::graphics::fonts {

namespace {

// The attribute as a number; `overflow`, when still empty, gets the attribute's name when its
// digits go beyond 32 bits (which the reading wraps).
int32_t intAttribute(const platform::XmlElement& e, std::string_view name, std::string* overflow = nullptr) {
  auto text = e.attribute(name);
  if (!text) return 0;
  if (overflow && overflow->empty() && std::fabs(platform::parseFloat(*text)) >= 2147483648.0) *overflow = name;
  return platform::parseInt(*text).value_or(0);
}

std::string firstMissing(const platform::XmlElement& e, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (!e.attribute(n)) return std::string(n);
  }
  return {};
}

std::string describe(const AngelCodeChar& c) { return "character " + std::to_string(c.id); }

std::string rectangle(int32_t x, int32_t y, int32_t w, int32_t h) {
  return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
}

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
    } else if (name == "distanceField") {
      file.distanceField = std::string(child.attribute("fieldType").value_or(""));
    }
  }
  if (!chars) return file;
  for (const auto& c : chars.children("char")) {
    AngelCodeChar ch;
    std::string overflow;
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
    ch.missing = firstMissing(c, {"id", "x", "y", "width", "height"});
    ch.overflow = overflow;
    file.chars.push_back(ch);
  }
  return file;
}

std::string AngelCodeFile::problem() const {
  if (pages > 1 || pageEntries > 1) return "it has " + std::to_string(std::max(pages, pageEntries)) + " pages; one is read";
  if (packed) return "its glyphs are packed into separate colour channels";
  // A single-channel field ("sdf", "psdf") is a grey glyph picture whose ink reads right drawn
  // as it stands; a multi-channel one spreads each glyph's shape over the colour channels and
  // draws as coloured noise.
  if (distanceField && (*distanceField == "msdf" || *distanceField == "mtsdf")) {
    return "its page holds multi-channel distance fields (fieldType \"" + *distanceField + "\"), not glyph pictures";
  }
  return {};
}

std::vector<std::string> AngelCodeFile::mend(int32_t pageWidth, int32_t pageHeight) {
  std::vector<std::string> notes;
  // A field out of its range is held to it, with a note.
  auto hold = [&notes](const AngelCodeChar* c, const char* field, int32_t& v, int32_t low, int32_t high) {
    if (v >= low && v <= high) return;
    const int32_t held = std::clamp(v, low, high);
    notes.push_back((c ? describe(*c) + ": its " : std::string("its ")) + field + " " + std::to_string(v) +
                    " is out of range; " + std::to_string(held) + " is used");
    v = held;
  };
  if (lineHeight) hold(nullptr, "lineHeight", *lineHeight, 0, MAX_METRIC);

  std::vector<AngelCodeChar> kept;
  kept.reserve(chars.size());
  for (AngelCodeChar& c : chars) {
    // Why the record cannot be drawn at all, naming its field.
    std::string skip;
    const bool empty = c.width == 0 || c.height == 0;
    if (!c.missing.empty()) {
      skip = "it has no " + c.missing;
    } else if (!c.overflow.empty()) {
      skip = "its " + c.overflow + " lies beyond 32 bits";
    } else if (c.id < 0 || c.id > 0x10FFFF) {
      skip = "its id is no character code";
    } else if (c.page != 0) {
      skip = "its page is " + std::to_string(c.page) + "; one page is read";
    } else if (c.chnl != 15 && c.chnl != 0) {
      // 15 is every channel; tools that never pack write 0.
      skip = "its chnl " + std::to_string(c.chnl) + " packs it into some colour channels only";
    } else if (c.width < 0 || c.height < 0) {
      skip = std::string("its ") + (c.width < 0 ? "width" : "height") + " is negative";
    } else if (pageWidth < 1 || pageHeight < 1) {
      skip = "its page is empty";
    } else if (!empty && (c.x >= pageWidth || c.y >= pageHeight || int64_t{c.x} + c.width <= 0 ||
                          int64_t{c.y} + c.height <= 0)) {
      skip = "its rectangle " + rectangle(c.x, c.y, c.width, c.height) + " lies off its " +
             std::to_string(pageWidth) + "x" + std::to_string(pageHeight) + " page";
    }
    if (!skip.empty()) {
      notes.push_back(describe(c) + " is skipped: " + skip);
      continue;
    }
    // Cut to the page (widths and heights stay in range, as the page is smaller than 2^31). A
    // glyph of no width or height (a space) is drawn as one pixel of the page: that pixel is
    // held inside it.
    int32_t x0 = std::max(c.x, 0), y0 = std::max(c.y, 0);
    int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{c.x} + c.width, pageWidth));
    int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t{c.y} + c.height, pageHeight));
    if (empty) {
      x0 = std::clamp(c.x, 0, pageWidth - 1);
      y0 = std::clamp(c.y, 0, pageHeight - 1);
      x1 = c.width == 0 ? x0 : static_cast<int32_t>(std::min<int64_t>(int64_t{x0} + c.width, pageWidth));
      y1 = c.height == 0 ? y0 : static_cast<int32_t>(std::min<int64_t>(int64_t{y0} + c.height, pageHeight));
    }
    if (x0 != c.x || y0 != c.y || x1 - x0 != c.width || y1 - y0 != c.height) {
      notes.push_back(describe(c) + ": its rectangle " + rectangle(c.x, c.y, c.width, c.height) + " reaches past its " +
                      std::to_string(pageWidth) + "x" + std::to_string(pageHeight) + " page; " +
                      rectangle(x0, y0, x1 - x0, y1 - y0) + " is used");
      c.x = x0;
      c.y = y0;
      c.width = x1 - x0;
      c.height = y1 - y0;
    }
    hold(&c, "width", c.width, 0, MAX_METRIC);
    hold(&c, "height", c.height, 0, MAX_METRIC);
    hold(&c, "xoffset", c.xoffset, -MAX_METRIC, MAX_METRIC);
    hold(&c, "yoffset", c.yoffset, -MAX_METRIC, MAX_METRIC);
    hold(&c, "xadvance", c.xadvance, 0, MAX_METRIC);
    kept.push_back(c);
  }
  chars = std::move(kept);
  return notes;
}

}  // namespace kettrin::graphics::fonts
