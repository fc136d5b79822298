#pragma once
// The asset libraries handed to the preloader at start-up, and the assets' root path.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace platform {
class AssetLibrary;
}

class ManifestResources {
 public:
  // Libraries handed to the preloader as objects, and those it loads by name.
  static std::vector<std::shared_ptr<platform::AssetLibrary>> preloadLibraries;
  static std::vector<std::string> preloadLibraryNames;
  static std::string rootPath;

  // `config`: the start-up overrides, or none; its field "rootPath" sets the root path.
  // Registers the library "default" (the asset root) unless the platform has it, and hands it
  // to the preloader as an object.
  static void init(const std::optional<platform::Value>& config);
};
