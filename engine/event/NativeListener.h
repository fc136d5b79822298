#pragma once
// A script's registration for the events of one service kind and one type code.
#include <cstdint>
#include <functional>
#include <string>

namespace kettrin::event {

class EventMaster;

class NativeListener {
 public:
  // Ads call it with no text; the achievements service and the keyboard with the event's text.
  using Callback = std::function<void(const std::string* data1)>;

  NativeListener(int32_t metaType, int32_t type, Callback fn)
      : metaType(metaType), type(type), fn(std::move(fn)) {}

  // Calls fn once for every queued event of this kind and type (events appended during the
  // walk included); the queue is left as it is.
  void checkEvents(EventMaster& master);

  int32_t metaType;
  int32_t type;
  Callback fn;
};

}  // namespace kettrin::event
