// Built outside the unity batches: SDL's window-system header brings Xlib's, whose macros
// (Bool, None, Status...) would reach the files compiled after it.
#include "platform/app/KeyTimes.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>

namespace platform {

namespace {
constexpr uint32_t kLongestWait = 1000;
}

void KeyTimes::watch() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

bool KeyTimes::serverTime(const SDL_Event& e, uint32_t& time) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type != KeyPress && x.type != KeyRelease) return false;
  time = static_cast<uint32_t>(x.xkey.time);
  return true;
#else
  (void)e;
  (void)time;
  return false;
#endif
}

int32_t KeyTimes::arrival(uint32_t serverTime, uint64_t monotonicMs, int32_t now) {
  // The server's clock is the monotonic one in milliseconds, wrapped at 32 bits.
  const uint32_t waited = static_cast<uint32_t>(monotonicMs) - serverTime;
  if (waited > kLongestWait || static_cast<int64_t>(now) < waited) return now;
  return now - static_cast<int32_t>(waited);
}

uint64_t KeyTimes::monotonicMs() {
  using std::chrono::milliseconds;
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<milliseconds>(since).count());
}

}  // namespace platform
