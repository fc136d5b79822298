#pragma once
// A plain event (no fields of its own kind) that is also a script value: its `type` and its
// `target` read by name. Like the input events it is gone once its dispatch is over.
#include <string>

#include "platform/events/Event.h"
#include "platform/runtime/Reflected.h"

namespace platform {

class EventValue : public Event, public Reflected {
  KETTRIN_REFLECTED(EventValue)
  std::string toText() const override { return "[Event type=\"" + type() + "\"]"; }

  explicit EventValue(std::string type, bool bubbles = false, bool cancelable = false)
      : Event(std::move(type), bubbles, cancelable) {}
};

}  // namespace platform
