#pragma once
// A named group of assets and the paths marked to load with it.
#include <string>
#include <utility>
#include <vector>

namespace platform {

class AssetLibrary {
 public:
  explicit AssetLibrary(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // The preload marks in the order first set; setting a path again updates its value.
  void setPreload(const std::string& path, bool load);
  const std::vector<std::pair<std::string, bool>>& preload() const { return preload_; }

 private:
  std::string name_;
  std::vector<std::pair<std::string, bool>> preload_;
};

}  // namespace platform
