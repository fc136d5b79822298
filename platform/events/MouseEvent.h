#pragma once
#include "platform/events/Event.h"
#include "platform/runtime/Reflected.h"

namespace platform {

// Also a script value whose fields read by name; it is gone once its dispatch is over.
class MouseEvent : public Event, public Reflected {
  KETTRIN_REFLECTED(MouseEvent)
  std::string toText() const override { return "[object MouseEvent]"; }
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
  static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
  static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
  static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_WHEEL = "mouseWheel";
  static constexpr const char* CLICK = "click";
  static constexpr const char* MOUSE_OVER = "mouseOver";
  static constexpr const char* MOUSE_OUT = "mouseOut";
  static constexpr const char* ROLL_OVER = "rollOver";
  static constexpr const char* ROLL_OUT = "rollOut";

  explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false)
      : Event(std::move(type), bubbles, cancelable) {}

  // Pointer position on the stage and in the target's own space.
  double stageX = 0;
  double stageY = 0;
  double localX = 0;
  double localY = 0;
  // Whether the left button is held.
  bool buttonDown = false;
  // Wheel notches, positive away from the user.
  int delta = 0;
};

}  // namespace platform
