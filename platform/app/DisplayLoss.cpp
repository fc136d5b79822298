// Built outside the unity batches: Xlib's header defines macros (Bool, None, Status...) that
// would reach the files compiled after it.
#include "platform/app/DisplayLoss.h"

#include "platform/store/SaveWriter.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/runtime/Log.h"

namespace platform {
namespace {

// The status Xlib's own handler ends with.
constexpr int DISPLAY_LOST_STATUS = 1;

int displayLost(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  KLOG_ERROR(std::string("The connection to the display ") + (name != nullptr ? name : "") +
             " is lost; the program ends");
  std::fflush(nullptr);
  // A save under way reaches the disk first.
  SaveWriter::shared().finish();
  ::_exit(DISPLAY_LOST_STATUS);
}

}  // namespace

void endProcessOnDisplayLoss() {
  static bool installed = false;
  if (installed) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  XSetIOErrorHandler(displayLost);
  installed = true;
}

}  // namespace platform
