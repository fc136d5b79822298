#pragma once
// Reads the files marked in its libraries into the asset byte cache, a few milliseconds per
// frame. onProgress(loaded, total) follows each file; onComplete fires once, in a frame after
// load(), even when nothing is listed. Missing files are logged and counted as loaded.
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Signal.h"

namespace platform {

class AssetLibrary;

class Preloader {
 public:
  Signal<int, int> onProgress;
  Signal<> onComplete;

  void addLibrary(std::shared_ptr<AssetLibrary> library);
  // A library the platform registers by name ("default" is the asset root).
  void addLibraryName(const std::string& name);
  // Starts loading; the frame loop then calls step() each frame.
  void load();
  // Reads files for about budgetMs; fires onComplete once everything is read.
  void step(int budgetMs = 4);

  bool started() const { return started_; }
  bool complete() const { return complete_; }
  int loaded() const { return loaded_; }
  int total() const { return static_cast<int>(paths_.size()); }

 private:
  std::vector<std::shared_ptr<AssetLibrary>> libraries_;
  std::vector<std::string> libraryNames_;
  std::vector<std::string> paths_;
  bool started_ = false;
  bool complete_ = false;
  int loaded_ = 0;
};

}  // namespace platform
