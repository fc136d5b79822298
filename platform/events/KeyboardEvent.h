#pragma once
#include <cstdint>

#include "platform/events/Event.h"
#include "platform/runtime/Reflected.h"

namespace platform {

// Also a script value whose fields read by name; it is gone once its dispatch is over.
class KeyboardEvent : public Event, public Reflected {
  KETTRIN_REFLECTED(KeyboardEvent)
  std::string toText() const override { return "[object KeyboardEvent]"; }
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";

  explicit KeyboardEvent(std::string type, int code = 0, bool bubbles = true)
      : Event(std::move(type), bubbles, false), keyCode(code) {}

  // Classic desktop key code (65 for A, 37 for the left arrow ...).
  int keyCode = 0;
  int charCode = 0;
  // 0 standard, 1 left, 2 right, 3 keypad.
  int keyLocation = 0;
  bool shiftKey = false;
  bool ctrlKey = false;
  bool altKey = false;
  // When the key went down or up, in ms of the platform clock (getTimer): the platform
  // delivers its events once a frame, after they came.
  int32_t time = 0;
};

}  // namespace platform
