#pragma once
// The queue of platform-service events, one list per kind of service, in arrival order. The
// lists only grow until clear().
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/event/KettrinEvent.h"

namespace kettrin::event {

class EventMaster {
 public:
  static constexpr int32_t TYPE_ADS = 1;
  static constexpr int32_t TYPE_GAMECENTER = 3;
  static constexpr int32_t TYPE_KEYBOARD = 4;

  using EventList = std::vector<std::shared_ptr<KettrinEvent>>;

  EventMaster();

  void addAdEvent(std::shared_ptr<KettrinEvent> event);
  void addGameCenterEvent(std::shared_ptr<KettrinEvent> event);
  void addKeyboardEvent(std::shared_ptr<KettrinEvent> event);
  // Empties every list in place.
  void clear();

  std::map<int32_t, EventList> eventTable;
};

}  // namespace kettrin::event
