// The save-file reader on any byte string: it either gives the fields or refuses the text, and
// what it gives writes back to a text that reads to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store/LocalStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<platform::ValueMap> fields = platform::LocalStore::decode(text);
  if (!fields) return 0;
  std::string written = platform::LocalStore::encode(*fields);
  std::optional<platform::ValueMap> again = platform::LocalStore::decode(written);
  if (!again || platform::LocalStore::encode(*again) != written) std::abort();
  return 0;
}
