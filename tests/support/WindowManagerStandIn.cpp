// Built outside the unity batches: SDL's window-system header brings Xlib's macros.
#include "WindowManagerStandIn.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace kettrin::testing {

namespace {

// SDL requires the version to be filled in before the query. The contents of info may be used only
// when this returns true.
bool x11(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool giveWindowGeometry(SDL_Window* window, int x, int y, int width, int height) {
  SDL_SysWMinfo info;
  if (!x11(window, info)) return false;
  XMoveResizeWindow(info.info.x11.display, info.info.x11.window, x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  // Waits until the server has handled the request, so a size read afterwards reflects it; False
  // keeps queued events for SDL to receive.
  XSync(info.info.x11.display, False);
  return true;
}

bool serverWindowSize(SDL_Window* window, int& width, int& height) {
  SDL_SysWMinfo info;
  if (!x11(window, info)) return false;
  XWindowAttributes attributes;
  // On failure width and height keep the caller's values.
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

}  // namespace kettrin::testing
