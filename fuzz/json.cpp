// The JSON reader on any byte string: it either gives a value or throws JsonError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/runtime/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    platform::Value v = platform::parseJson(text);
    // The text form walks the whole value.
    (void)v.toString();
  } catch (const platform::JsonError&) {
  }
  return 0;
}
