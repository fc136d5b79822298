// Built outside the unity batches: SDL's window-system header brings Xlib's, whose macros
// (Bool, None, Status...) would reach the files compiled after it.
#include "platform/app/WindowSystemSize.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

bool windowSystemSize(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth))
    return false;
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
#else
  (void)window;
  (void)w;
  (void)h;
  return false;
#endif
}

bool windowSystemConfigured(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11)
  return e.type == SDL_SYSWMEVENT && e.syswm.msg != nullptr && e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
         e.syswm.msg->msg.x11.event.type == ConfigureNotify;
#else
  (void)e;
  return false;
#endif
}

}  // namespace platform
