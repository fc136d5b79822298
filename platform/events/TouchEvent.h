#pragma once
#include "platform/events/Event.h"
#include "platform/runtime/Reflected.h"

namespace platform {

// A finger on a touch device: "touchBegin", "touchMove", "touchEnd", sent to the stage.
// Also a script value whose fields read by name; it is gone once its dispatch is over.
class TouchEvent : public Event, public Reflected {
  KETTRIN_REFLECTED(TouchEvent)
  std::string toText() const override { return "[object TouchEvent]"; }
  static constexpr const char* TOUCH_BEGIN = "touchBegin";
  static constexpr const char* TOUCH_MOVE = "touchMove";
  static constexpr const char* TOUCH_END = "touchEnd";

  explicit TouchEvent(std::string type, bool bubbles = true, bool cancelable = false)
      : Event(std::move(type), bubbles, cancelable) {}

  // Small id of the finger, unique while it touches.
  int touchPointID = 0;
  double stageX = 0;
  double stageY = 0;
  double localX = 0;
  double localY = 0;
};

}  // namespace platform
