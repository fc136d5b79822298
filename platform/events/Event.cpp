#include "platform/events/Event.h"

#include <utility>

namespace platform {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

}  // namespace platform
