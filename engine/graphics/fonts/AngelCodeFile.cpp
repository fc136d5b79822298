#include "engine/graphics/fonts/AngelCodeFile.h"

#include <string>

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Xml.h"

namespace kettrin::graphics::fonts {

namespace {
int32_t intAttribute(const platform::XmlElement& e, std::string_view name) {
  auto text = e.attribute(name);
  if (!text) return 0;
  return platform::parseInt(*text).value_or(0);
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
    } else if (name == "chars") {
      chars = child;
    }
  }
  if (!chars) return file;
  for (const auto& c : chars.children("char")) {
    AngelCodeChar ch;
    ch.id = intAttribute(c, "id");
    ch.x = intAttribute(c, "x");
    ch.y = intAttribute(c, "y");
    ch.width = intAttribute(c, "width");
    ch.height = intAttribute(c, "height");
    ch.xoffset = intAttribute(c, "xoffset");
    ch.yoffset = intAttribute(c, "yoffset");
    ch.xadvance = intAttribute(c, "xadvance");
    file.chars.push_back(ch);
  }
  return file;
}

}  // namespace kettrin::graphics::fonts
