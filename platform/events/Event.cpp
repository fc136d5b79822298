#include "platform/events/Event.h"

#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"

#include <utility>

namespace platform {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

// The input events as script values: their fields read by name.
KETTRIN_REGISTER(KeyboardEvent, "openfl.events.KeyboardEvent", ::platform::NoBase) {
  c.property("type", [](const KeyboardEvent& e) { return Value(e.type()); }, [](KeyboardEvent&, const Value&) {}, "text");
  c.field("keyCode", &KeyboardEvent::keyCode);
  c.field("charCode", &KeyboardEvent::charCode);
  c.field("keyLocation", &KeyboardEvent::keyLocation);
  c.field("shiftKey", &KeyboardEvent::shiftKey);
  c.field("ctrlKey", &KeyboardEvent::ctrlKey);
  c.field("altKey", &KeyboardEvent::altKey);
}

KETTRIN_REGISTER(MouseEvent, "openfl.events.MouseEvent", ::platform::NoBase) {
  c.property("type", [](const MouseEvent& e) { return Value(e.type()); }, [](MouseEvent&, const Value&) {}, "text");
  c.field("stageX", &MouseEvent::stageX);
  c.field("stageY", &MouseEvent::stageY);
  c.field("localX", &MouseEvent::localX);
  c.field("localY", &MouseEvent::localY);
  c.field("buttonDown", &MouseEvent::buttonDown);
  c.field("delta", &MouseEvent::delta);
}

KETTRIN_REGISTER(TouchEvent, "openfl.events.TouchEvent", ::platform::NoBase) {
  c.property("type", [](const TouchEvent& e) { return Value(e.type()); }, [](TouchEvent&, const Value&) {}, "text");
  c.field("touchPointID", &TouchEvent::touchPointID);
  c.field("stageX", &TouchEvent::stageX);
  c.field("stageY", &TouchEvent::stageY);
  c.field("localX", &TouchEvent::localX);
  c.field("localY", &TouchEvent::localY);
}

}  // namespace platform
