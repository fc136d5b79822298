#pragma once
// The root of the display list. Works without a window: the event pump (or a test) reports
// input, focus and size changes through the handle… calls, and the stage turns them into
// events at once.
//
// Mouse events go to the hit object (the deepest visible object whose bounding box holds the
// pointer), else to the stage, and bubble. Key events go to the focus, else to the stage.
// Losing focus first sends a keyUp for each key still down and a mouseUp for each held
// button, then "deactivate".
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"

namespace platform {

class Window;  // the application's window (platform/app)
class Gpu;     // the render-target interface of the renderer (platform/gl)
class Event;

enum class MouseButton { Left = 0, Middle = 1, Right = 2 };

class Stage : public DisplayObjectContainer {
 public:
  static constexpr int FULL_SCREEN = 0;
  static constexpr int FULL_SCREEN_INTERACTIVE = 1;
  static constexpr int NORMAL = 2;

  Stage(int width, int height, uint32_t color = 0xFFFFFFFF, double frameRate = 60);
  ~Stage() override;

  bool isStage() const override { return true; }

  // The drawable size.
  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  // The desktop mode of the window's display (set by the window).
  int fullScreenWidth() const { return fullScreenWidth_; }
  int fullScreenHeight() const { return fullScreenHeight_; }
  void setFullScreenSize(int w, int h) { fullScreenWidth_ = w; fullScreenHeight_ = h; }

  uint32_t color() const { return color_; }
  void setColor(uint32_t c) { color_ = c; }
  double frameRate() const { return frameRate_; }
  // Values that are not positive or NaN are ignored.
  void setFrameRate(double fps);

  // Kept where they were when the pointer leaves the window.
  double mouseX() const { return mouseX_; }
  double mouseY() const { return mouseY_; }

  // Null once the focused object is gone.
  InteractiveObject* focus() const;
  void setFocus(InteractiveObject* obj);

  // 0 full screen, 1 interactive full screen, 2 normal (the start value). Reading returns the
  // last value set; the request goes to the window through onDisplayStateRequest.
  int displayState() const { return displayState_; }
  void setDisplayState(int state);
  std::function<void(int state)> onDisplayStateRequest;

  bool showCursor() const { return showCursor_; }
  void setShowCursor(bool v);
  std::function<void(bool shown)> onShowCursorRequest;

  Window* window() const { return window_; }
  void setWindow(Window* w) { window_ = w; }
  Gpu* gpu() const { return gpu_; }
  void setGpu(Gpu* g) { gpu_ = g; }

  // Receives an UncaughtErrorEvent for every error that escapes a listener.
  EventDispatcher& uncaughtErrors() { return uncaughtErrors_; }

  // --- Reports from the event pump (and tests). Errors from listeners go to
  // reportUncaughtError; the rest of that dispatch is skipped.
  // "enterFrame" to the stage, then to every other display object listening for it.
  void handleEnterFrame();
  // Sends "resize" when the size changed.
  void handleResize(int width, int height);
  void handleFocus(bool gained);
  // Sends "fullScreen" (the window's display state changed).
  void handleFullScreenChanged();
  void handleMouseMove(double x, double y);
  void handleMouseButton(MouseButton button, bool down, double x, double y);
  void handleMouseWheel(double x, double y, int delta);
  // `time`: when the key changed, in ms of getTimer(); -1 for now.
  void handleKey(bool down, int keyCode, int keyLocation = 0, bool shift = false, bool ctrl = false,
                 bool alt = false, int32_t time = -1);

  // Dispatches e on target; an error escaping a listener goes to reportUncaughtError.
  // Returns false when the default was prevented or an error ended the dispatch.
  bool dispatchGuarded(EventDispatcher& target, Event& e);
  // Sends the error to uncaughtErrors(); unless cancelled, writes it to standard error.
  void reportUncaughtError(std::exception_ptr error);

  // The object mouse events at this stage position go to (the stage when nothing is hit).
  DisplayObject* hitTarget(double x, double y);

  const std::vector<int>& keysDown() const { return keysDown_; }

  std::optional<Rectangle> localBounds(bool strokes) const override;

 private:
  void updateHover(DisplayObject* target);
  void sendMouse(DisplayObject* target, const char* type, int delta = 0);

  int width_, height_;
  int fullScreenWidth_ = 0, fullScreenHeight_ = 0;
  uint32_t color_;
  double frameRate_;
  double mouseX_ = 0, mouseY_ = 0;
  InteractiveObject* focus_ = nullptr;
  std::weak_ptr<const bool> focusAlive_;
  int displayState_ = NORMAL;
  bool showCursor_ = true;
  Window* window_ = nullptr;
  Gpu* gpu_ = nullptr;
  EventDispatcher uncaughtErrors_;
  std::vector<int> keysDown_;
  std::vector<MouseButton> buttonsDown_;
  // The objects the mouse is over, outermost first, each with its liveness token.
  std::vector<std::pair<DisplayObject*, std::weak_ptr<const bool>>> hoverChain_;
  // The frame event's list of listening objects, kept for the next frame.
  std::vector<std::pair<DisplayObject*, std::weak_ptr<const bool>>> enterFrameScratch_;
  DisplayObject* pressTarget_ = nullptr;
  std::weak_ptr<const bool> pressAlive_;
};

}  // namespace platform
