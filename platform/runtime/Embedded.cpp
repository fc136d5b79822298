#include "platform/runtime/Embedded.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::embedded {
namespace {

// Built on first use, so that tables registered from other translation units' static
// initialisers never see it unconstructed.
std::vector<std::pair<std::string_view, std::string_view>>& table() {
  static std::vector<std::pair<std::string_view, std::string_view>> entries;
  return entries;
}

}  // namespace

void add(const char* flatName, const unsigned char* data, std::size_t size) {
  table().emplace_back(std::string_view(flatName), std::string_view(reinterpret_cast<const char*>(data), size));
}

std::optional<std::string_view> find(std::string_view flatName) {
  for (const auto& [name, content] : table()) {
    if (name == flatName) return content;
  }
  return std::nullopt;
}

}  // namespace platform::embedded
