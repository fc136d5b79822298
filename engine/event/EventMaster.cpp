/*
 * Collects events in one list per kind and lets a listener run its callback on those matching its
 * type. Checking removes nothing, so several listeners can see the same event, and it stays until
 * clear() empties the lists.
 */
#include "engine/event/EventMaster.h"

#include <utility>

#include "engine/event/NativeListener.h"

namespace kettrin::event {

// Indexing creates the empty lists, so checkEvents finds these kinds before any event arrives.
EventMaster::EventMaster() {
  eventTable[TYPE_ADS];
  eventTable[TYPE_GAMECENTER];
  eventTable[TYPE_KEYBOARD];
}

void EventMaster::addAdEvent(std::shared_ptr<KettrinEvent> event) { eventTable[TYPE_ADS].push_back(std::move(event)); }
void EventMaster::addGameCenterEvent(std::shared_ptr<KettrinEvent> event) {
  eventTable[TYPE_GAMECENTER].push_back(std::move(event));
}
void EventMaster::addKeyboardEvent(std::shared_ptr<KettrinEvent> event) {
  eventTable[TYPE_KEYBOARD].push_back(std::move(event));
}

void EventMaster::clear() {
  for (auto& [kind, list] : eventTable) list.clear();
}

void NativeListener::checkEvents(EventMaster& master) {
  auto it = master.eventTable.find(metaType);
  if (it == master.eventTable.end()) return;
  EventMaster::EventList& list = it->second;
  // Indexed, with the length read again each time: events added by a callback are visited.
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Holds the event through the callback, which may grow or clear the list; data1 is passed by
    // address.
    std::shared_ptr<KettrinEvent> e = list[i];
    if (!e || e->type != type || !fn) continue;
    if (metaType == EventMaster::TYPE_ADS) {
      fn(nullptr);
    } else if (metaType == EventMaster::TYPE_GAMECENTER || metaType == EventMaster::TYPE_KEYBOARD) {
      fn(&e->data1);
    }
  }
}

}  // namespace kettrin::event
