/*
 * Gathers the paths marked in a set of libraries once, then works through that list in order, a
 * slice per call. load() resolves the names and fixes the list, so a library added after it is not
 * scanned. step() does nothing before load() and nothing after the last file.
 */
#include "platform/assets/Preloader.h"

#include <chrono>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/runtime/Log.h"

namespace platform {

void Preloader::addLibrary(std::shared_ptr<AssetLibrary> library) {
  if (library) libraries_.push_back(std::move(library));
}

void Preloader::addLibraryName(const std::string& name) { libraryNames_.push_back(name); }

void Preloader::load() {
  if (started_) return;
  started_ = true;
  for (const std::string& name : libraryNames_) {
    auto lib = Assets::getLibrary(name);
    if (!lib && name == "default") {
      // The default library is the asset root itself.
      lib = std::make_shared<AssetLibrary>("default");
      Assets::registerLibrary(lib);
    }
    if (!lib) {
      KLOG_ERROR("Unknown asset library: " + name);
      continue;
    }
    libraries_.push_back(lib);
  }
  for (const auto& lib : libraries_) {
    for (const auto& [path, marked] : lib->preload()) {
      if (marked) paths_.push_back(path);
    }
  }
}

void Preloader::step(int budgetMs) {
  if (!started_ || complete_) return;
  auto start = std::chrono::steady_clock::now();
  bool first = true;
  while (loaded_ < total()) {
    // The first entry of a call is handled whatever the budget, so even a budget of 0 moves one
    // entry on.
    if (!first && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(budgetMs)) return;
    first = false;
    const std::string& path = paths_[static_cast<std::size_t>(loaded_)];
    if (!Assets::isCached(path)) {
      auto bytes = Assets::getBytes(path);
      if (bytes) {
        Assets::cacheBytes(path, std::move(*bytes));
      } else {
        KLOG_ERROR("Preload: missing asset " + path);
      }
    }
    ++loaded_;
    onProgress.dispatch(loaded_, total());
  }
  // Set before the signal, so a listener that calls step() again returns at once.
  complete_ = true;
  onComplete.dispatch();
}

}  // namespace platform
