/*
 * Turns SDL finger events into touch events on the stage. A map shared by all calls ties each
 * touching finger to a small id, from its begin event until its end event.
 */
#include "platform/input/Touches.h"

#include <SDL.h>

#include <map>

#include "platform/display/Stage.h"
#include "platform/events/TouchEvent.h"

namespace platform {
namespace {

std::map<long long, int>& fingers() {
  static std::map<long long, int> m;
  return m;
}

int idOf(long long finger, bool begin) {
  auto it = fingers().find(finger);
  if (it != fingers().end()) return it->second;
  int id = 0;
  while (true) {
    bool taken = false;
    for (const auto& [f, used] : fingers()) taken |= used == id;
    if (!taken) break;
    ++id;
  }
  // Only a begin claims the id. A move or end of an unknown finger gets the lowest free one
  // without reserving it.
  if (begin) fingers()[finger] = id;
  return id;
}

}  // namespace

bool Touches::supported() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0; }

void Touches::report(Stage& stage, const char* type, long long finger, double x, double y) {
  const std::string t = type;
  TouchEvent ev(t);
  ev.touchPointID = idOf(finger, t == TouchEvent::TOUCH_BEGIN);
  // The id has been read by now; erasing first would lose it for the end event.
  if (t == TouchEvent::TOUCH_END) fingers().erase(finger);
  ev.stageX = ev.localX = x;
  ev.stageY = ev.localY = y;
  stage.dispatchGuarded(stage, ev);
}

void Touches::handle(const SDL_Event& e, Stage& stage) {
  const char* type = nullptr;
  switch (e.type) {
    case SDL_FINGERDOWN: type = TouchEvent::TOUCH_BEGIN; break;
    case SDL_FINGERMOTION: type = TouchEvent::TOUCH_MOVE; break;
    case SDL_FINGERUP: type = TouchEvent::TOUCH_END; break;
    default: return;
  }
  // Mixes the device into the key: finger 1 on device 2 becomes 131073, not 1.
  const long long finger = (static_cast<long long>(e.tfinger.touchId) << 16) ^ static_cast<long long>(e.tfinger.fingerId);
  report(stage, type, finger, e.tfinger.x * stage.stageWidth(), e.tfinger.y * stage.stageHeight());
}

}  // namespace platform
