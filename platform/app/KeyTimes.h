#pragma once
// When a key changed, on the platform clock (getTimer). SDL stamps its events when it takes
// them from the window system, once a frame; the X server stamps them when they happen. The
// pump reads the server's time from the window-system event SDL passes on before each key
// event, so that a frame of several engine steps can place each key in the step it came in.
#include <SDL_events.h>

#include <cstdint>

namespace platform {

struct KeyTimes {
  // Turns on the window-system events the server's times come from.
  static void watch();
  // The server's time of a key press or release carried by a window-system event.
  static bool serverTime(const SDL_Event& e, uint32_t& time);
  // The platform clock's time of a server time, `now` being getTimer() and `monotonicMs` the
  // monotonic clock (the server's) at the same moment; `now` when the server time is not
  // within the last second (another clock, a remote server).
  static int32_t arrival(uint32_t serverTime, uint64_t monotonicMs, int32_t now);
  static uint64_t monotonicMs();
};

}  // namespace platform
