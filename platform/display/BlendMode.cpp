/*
 * Reduces a blend mode number to one the drawing code handles.
 */
#include "platform/display/BlendMode.h"

#include <set>
#include <string>

#include "platform/runtime/Log.h"

namespace platform {

bool BlendMode::drawnAsNormal(int mode) {
  return mode == DIFFERENCE || mode == HARDLIGHT || mode == INVERT || mode == OVERLAY || mode == SHADER ||
         mode == LAYER || mode == NORMAL;
}

int BlendMode::effective(int mode) {
  switch (mode) {
    case ADD: case ALPHA: case DARKEN: case ERASE: case LIGHTEN: case MULTIPLY: case NORMAL: case SCREEN:
    case SUBTRACT:
      return mode;
    case LAYER:
      return NORMAL;
    default: {
      // Kept for the life of the process; insert reports true only the first time a value is seen.
      // LAYER has its own case above, so it is not logged.
      static std::set<int> logged;
      if (logged.insert(mode).second) {
        KLOG("Blend mode " + std::to_string(mode) + " is drawn as normal.");
      }
      return NORMAL;
    }
  }
}

}  // namespace platform
