/*
 * Fills in an event's fixed properties and registers the event classes whose values scripts can
 * read by name. Each registration block adds its entries to the builder c, with a getter for what
 * sits behind an accessor and a member pointer for a public field. The keyboard, mouse and touch
 * blocks share typeProperty() for the type.
 */
#include "platform/events/Event.h"

#include "platform/events/EventDispatcher.h"
#include "platform/events/EventValue.h"

#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"

#include <utility>

namespace platform {

// Both target pointers start null; EventDispatcher, a friend, sets them during a dispatch.
Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

namespace {

// An event's type, read-only by name.
template <class E>
void typeProperty(ClassBuilder<E>& c) {
  // The type is private to the Event base, so it is read through the accessor rather than a member
  // pointer.
  c.readOnly("type", [](const E& e) { return Value(e.type()); }, "text");
}

}  // namespace

// A plain event: its type, and its target when that is a script value too (null otherwise).
KETTRIN_REGISTER(EventValue, "openfl.events.Event", ::platform::NoBase) {
  c.readOnly("type", [](const EventValue& e) { return Value(e.type()); }, "text");
  // EventDispatcher does not derive from Reflected, so the cast looks at the target's real class
  // at run time. A null target also gives null.
  c.readOnly(
      "target", [](const EventValue& e) { return Value(dynamic_cast<Reflected*>(e.target())); }, "object");
}

// The input events as script values: their fields read by name.
KETTRIN_REGISTER(KeyboardEvent, "openfl.events.KeyboardEvent", ::platform::NoBase) {
  // No entry is made for the time field.
  typeProperty(c);
  c.field("keyCode", &KeyboardEvent::keyCode);
  c.field("charCode", &KeyboardEvent::charCode);
  c.field("keyLocation", &KeyboardEvent::keyLocation);
  c.field("shiftKey", &KeyboardEvent::shiftKey);
  c.field("ctrlKey", &KeyboardEvent::ctrlKey);
  c.field("altKey", &KeyboardEvent::altKey);
}

KETTRIN_REGISTER(MouseEvent, "openfl.events.MouseEvent", ::platform::NoBase) {
  typeProperty(c);
  c.field("stageX", &MouseEvent::stageX);
  c.field("stageY", &MouseEvent::stageY);
  c.field("localX", &MouseEvent::localX);
  c.field("localY", &MouseEvent::localY);
  c.field("buttonDown", &MouseEvent::buttonDown);
  c.field("delta", &MouseEvent::delta);
}

KETTRIN_REGISTER(TouchEvent, "openfl.events.TouchEvent", ::platform::NoBase) {
  typeProperty(c);
  // With several fingers down, this id ties a move or an end to its begin.
  c.field("touchPointID", &TouchEvent::touchPointID);
  c.field("stageX", &TouchEvent::stageX);
  c.field("stageY", &TouchEvent::stageY);
  c.field("localX", &TouchEvent::localX);
  c.field("localY", &TouchEvent::localY);
}

}  // namespace platform
