#pragma once
// The root display object of the game. Put on the stage, it works out the screen: the window
// or full-screen size, the asset scale, the root's scale and position for the configured scale
// mode, the logical game size and the letterbox bands. It creates the engine once the
// preloader has finished, holds the process-wide logging switch and the game reload's entry
// points.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ScreenLayout.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"

namespace platform {
class Stage;
class Window;
}  // namespace platform

class Universal : public platform::Sprite {
 public:
  // What the root reaches of the application class: its reload and its reload listeners.
  struct ApplicationClass {
    void (*reloadGame)();
    std::vector<std::function<void()>>& (*reloadListeners)();
  };

  // The engine statics the screen set-up writes (the engine reads them once it exists).
  struct EngineStatics {
    platform::Stage* stage = nullptr;
    std::string IMG_BASE;
    double SCALE = 1.0;
    double screenScaleX = 0;
    double screenScaleY = 0;
  };

  static platform::Window* window;
  static double logicalWidth;
  static double logicalHeight;
  static double windowWidth;
  static double windowHeight;
  static const ApplicationClass* am;
  static EngineStatics engineStatics;

  // Creates the one engine on this root; set by the engine. An error it throws goes to the
  // stage's uncaught-error handling.
  static std::function<void(Universal&)> createEngine;

  Universal();
  ~Universal() override;

  // The shape the letterbox bands are drawn on; the engine adds it as the root's last child.
  platform::Shape* maskLayer() const { return maskLayer_.get(); }

  void onAdded(platform::Event& event);
  void initScreen(bool full);
  double getDesiredScale(double width, double height, int32_t gameWidth, int32_t gameHeight) const {
    return ScreenLayout::getDesiredScale(width, height, gameWidth, gameHeight);
  }
  void initServices() {}
  void preloaderComplete();
  // The result of the last screen computation.
  const ScreenLayout& layout() const { return layout_; }

  static void initWindow(platform::Window* window);
  // Logging on when forced or when the configuration is not in release mode; otherwise off.
  // Errors reach standard error either way.
  static void setupTracing(bool force = false);
  static void reloadGame();
  static void addReloadListener(std::function<void()> listener);

 private:
  platform::ListenerPtr addedListener_;
  std::unique_ptr<platform::Shape> maskLayer_;
  ScreenLayout layout_;
  // The size the window was last asked for while windowed; none since full screen.
  std::optional<std::pair<int32_t, int32_t>> askedWindowSize_;
};
