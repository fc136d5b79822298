// Bitmap-font descriptions: any bytes as BMFont XML, read into character records and mended for
// a page, and the same bytes walked as text the way fonts measure and draw it.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/graphics/fonts/AngelCodeFile.h"
#include "engine/graphics/fonts/TextCodes.h"
#include "platform/runtime/Xml.h"

using namespace kettrin::graphics::fonts;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const platform::Xml doc = platform::Xml::parse(text);
    AngelCodeFile file = AngelCodeFile::read(doc.firstElement());
    (void)file.problem();
    // A mended description keeps every glyph (drawn at least one pixel wide and high) on its
    // page, with its numbers in range, and needs no second mending.
    file.mend(64, 32);
    const int32_t m = AngelCodeFile::MAX_METRIC;
    for (const AngelCodeChar& c : file.chars) {
      if (c.x < 0 || c.y < 0 || c.x + std::max(c.width, 1) > 64 || c.y + std::max(c.height, 1) > 32) std::abort();
      if (c.id < 0 || c.id > 0x10FFFF || c.xadvance < 0 || c.xadvance > m || c.xoffset < -m || c.xoffset > m ||
          c.yoffset < -m || c.yoffset > m)
        std::abort();
    }
    if (file.lineHeight && (*file.lineHeight < 0 || *file.lineHeight > m)) std::abort();
    if (!file.mend(64, 32).empty()) std::abort();
    for (const AngelCodeChar& c : file.chars) {
      // A code entering the glyph string comes back as itself.
      const std::string utf8 = encodeUtf8(c.id);
      if (!utf8.empty() && !(c.id >= 0xD800 && c.id <= 0xDFFF)) {
        auto [code, len] = decodeUtf8(utf8, 0);
        if (code != c.id || len != utf8.size()) std::abort();
      }
    }
  } catch (const platform::XmlError&) {
  }
  int64_t chars = 0;
  forEachCode(text, [&](const TextCode& tc) {
    if (tc.chars < 1) std::abort();
    chars += tc.chars;
  });
  if (chars > static_cast<int64_t>(size) + 1) std::abort();
  if (characterCount(text) > static_cast<int32_t>(size)) std::abort();
  return 0;
}
