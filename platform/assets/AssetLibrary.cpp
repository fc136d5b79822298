/*
 * Keeps a library's preload marks in a list, searched linearly to preserve their order.
 */
#include "platform/assets/AssetLibrary.h"

namespace platform {

void AssetLibrary::setPreload(const std::string& path, bool load) {
  for (auto& [p, v] : preload_) {
    if (p == path) {
      v = load;
      return;
    }
  }
  preload_.emplace_back(path, load);
}

}  // namespace platform
