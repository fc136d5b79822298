// Bitmap-font descriptions: any bytes as BMFont XML, read into character records, and the same
// bytes walked as text the way fonts measure and draw it.
#include <cstddef>
#include <cstdint>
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
    const AngelCodeFile file = AngelCodeFile::read(doc.firstElement());
    // An accepted description keeps every glyph on its page.
    if (file.problem(64, 32).empty()) {
      for (const AngelCodeChar& c : file.chars) {
        if (c.x < 0 || c.y < 0 || c.x + c.width > 64 || c.y + c.height > 32) std::abort();
      }
    }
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
