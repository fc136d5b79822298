#pragma once
// The application: its meta data, its one window and stage, and the frame loop.
//
// Each frame: pump the system events, dispatching each at once, then the per-frame services
// (sound and loader completions); clear the current target to the stage colour; dispatch
// "enterFrame"; render the stage and swap; then wait until 1000 / frameRate ms have passed since
// the frame began (a late frame does not wait).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/FrameTimer.h"
#include "platform/app/WindowAttributes.h"

namespace platform {

class Stage;
class Sprite;
class Window;

// Text entries in the order they were first set.
class Meta {
 public:
  void set(const std::string& key, const std::string& value);
  std::optional<std::string> get(const std::string& key) const;
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

class Application {
 public:
  Application();
  ~Application();
  // The process's allocator set up as the program runs it (done by the first application; a
  // headless run that stands for the program calls it itself).
  static void setUpAllocator();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // An application with a stage of this size and no window, for tests: stepFrame() runs the
  // pump services and "enterFrame" without drawing.
  static std::unique_ptr<Application> headless(int width, int height);

  // The application made last and not yet destroyed (none before the first).
  static Application* current();

  Meta meta;

  // Makes the window and its stage at once; the current root joins the stage as its first child.
  // A second call returns the existing window. A headless application opens no window (null):
  // the attributes only size and colour its stage and set its frame rate.
  Window* createWindow(const WindowAttributes& attributes);
  Window* window() const { return window_.get(); }
  Stage* stage() const { return stage_.get(); }
  bool isHeadless() const { return headless_; }

  // Runs the frame loop until exit() or the window closes; returns the result code (0 when the
  // window was closed). The process status is the code & 0xFF.
  int exec();
  // Ends the loop after the current dispatch.
  void exit(int code);
  bool exiting() const { return exitCode_.has_value(); }
  // Forgets an asked end, so that frames can be stepped again after exec() returned (tests
  // that drive the program's frames themselves once its start-up is done).
  void resume() { exitCode_.reset(); }

  // One frame: the whole frame with a window (without the wait), the pump services and
  // "enterFrame" when headless. With `draw` false the window is neither drawn nor swapped.
  // Returns false once the loop has been asked to end.
  bool stepFrame(bool draw = true);

  // Called once a frame after the system events (sound completions, loader completions,
  // preloading); each runs at most once per frame, in the order added.
  void addFrameService(std::function<void()> service);

  FrameTimer& frameTimer() { return timer_; }

  // Runs fn, handing an exception that escapes it to the stage's uncaught-error handling.
  // Returns false when fn threw.
  bool guard(const std::function<void()>& fn);

 private:
  void attachStage();
  void runFrameServices();

  bool headless_ = false;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<Window> window_;
  std::vector<std::shared_ptr<const std::function<void()>>> services_;
  FrameTimer timer_;
  std::optional<int> exitCode_;
};

// The platform's current root container: a Sprite made on first use that becomes the stage's
// first child.
Sprite& currentRoot();

}  // namespace platform
