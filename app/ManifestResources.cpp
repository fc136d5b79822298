#include "app/ManifestResources.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"

std::vector<std::shared_ptr<platform::AssetLibrary>> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;
std::string ManifestResources::rootPath;

void ManifestResources::init(const std::optional<platform::Value>& config) {
  preloadLibraries.clear();
  preloadLibraryNames.clear();
  std::optional<std::string> root;
  if (config && config->isMap()) {
    if (const platform::Value* v = config->map()->find("rootPath")) root = v->toString();
  }
  rootPath = root.value_or("");

  platform::Assets::setDefaultRootPath(rootPath);
  platform::Assets::setLibraryPath("default", rootPath + "manifest/default.json");
  // The library "default" is the asset root. It is registered here, before the preload list is
  // applied, so that the list's paths are entered in it and loaded before the first scene.
  if (!platform::Assets::getLibrary("default")) {
    platform::Assets::registerLibrary(std::make_shared<platform::AssetLibrary>("default"));
  }

  if (std::shared_ptr<platform::AssetLibrary> library = platform::Assets::getLibrary("default")) {
    preloadLibraries.push_back(std::move(library));
  } else {
    preloadLibraryNames.push_back("default");
  }
}
