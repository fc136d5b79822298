#pragma once
// Turns SDL events into stage calls, each dispatched at once, in order.
#include <SDL_events.h>

#include <cstdint>

namespace platform {

class Application;

class EventPump {
 public:
  explicit EventPump(Application& app) : app_(app) {}

  // Drains the queue, then brings the stage to the window's drawable size where the window may
  // have changed; stops after the dispatch that asked the application to end.
  void pump();
  // One event: keyboard, mouse buttons, wheel, motion, focus, size, full screen, restore,
  // maximise and close.
  void handle(const SDL_Event& e);

  // The key location reported with a key event: 0 standard, 1 left, 2 right, 3 keypad.
  static int keyLocation(SDL_Keycode sym);

 private:
  void handleWindowEvent(const SDL_WindowEvent& e);
  void followWindowSize();
  Application& app_;
  // The window's size may have changed since the stage last followed it: at the start, after
  // any window event of SDL's and after the window system reconfigured a window.
  bool sizeStale_ = true;
  // The X server's time of the key event that comes next, read from the window-system event
  // before it.
  uint32_t keyServerTime_ = 0;
  bool keyServerTimeRead_ = false;
};

}  // namespace platform
