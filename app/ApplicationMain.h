#pragma once
// The program's entry sequence and the game reload.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/WindowAttributes.h"
#include "platform/runtime/Value.h"

namespace platform {
class Application;
class Preloader;
}  // namespace platform

class Universal;
class KettrinPreloader;

class ApplicationMain {
 public:
  // One class whose static state belongs to one run of the game, with its reset operation
  // (empty until the class exists).
  struct ResetStep {
    std::string className;
    std::function<void()> reset;
  };

  static std::unique_ptr<platform::Application> app;
  static Universal* universal;
  // Called before every game reload, in the order added; entries are never removed.
  static std::vector<std::function<void()>> reloadListeners;

  // Makes the application; tests give a headless one.
  static std::function<std::unique_ptr<platform::Application>()> makeApplication;

  // Turns logging on, loads the configuration and the input configuration, applies the
  // configured logging and runs create(). Returns the event loop's result code.
  static int main();
  // Makes the application, its window and the root, applies the preload list, shows the
  // preloader and runs the event loop; returns its result code. `config` overrides window
  // and context attributes by name.
  static int create(const std::optional<platform::Value>& config);
  // The per-run statics reset, a new root and a new engine.
  static void reloadGame();

  // The classes the reload resets, in the order it resets them.
  static std::vector<ResetStep>& resetWalk();
  // Gives the named class of the walk its reset operation; false for a name not in the walk.
  static bool setReset(const std::string& className, std::function<void()> reset);

  // The window attributes create() starts from (the context attributes inside).
  static platform::WindowAttributes windowAttributes();
  // Replaces window attributes, else context attributes, by the names of `config`'s fields;
  // other fields are ignored.
  static void applyOverrides(platform::WindowAttributes& attributes, const platform::Value& config);
  // Enters the compiled-in preload list in every library of ManifestResources.preloadLibraries,
  // with "IMG_BASE" replaced by the asset-scale folder.
  static void applyPreloadList(const std::string& folder);
  // The same for a given text: one path a line, empty lines skipped.
  static void applyPreloadText(const std::string& text, const std::string& folder);

  // Runs `program` as the process entry: an error escaping it writes "Error : " and its text
  // to standard output and gives the status 255 (the -1 of the loop's result code).
  static int processEntry(const std::function<int()>& program);

  // The platform's preloader and the start-up preloader of this run (for tests).
  static platform::Preloader* platformPreloader();
  static KettrinPreloader* preloader();

  // Everything back to the state before main() (tests).
  static void shutdown();
};
