// The native-event queue: delivery by kind and type code, payloads, repeated checks, clear.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/event/EventMaster.h"
#include "engine/event/KettrinEvent.h"
#include "engine/event/NativeListener.h"

namespace kettrin::event {
namespace {

struct Recorder {
  std::vector<std::string> calls;
  NativeListener listener(int32_t kind, int32_t type) {
    return NativeListener(kind, type, [this](const std::string* text) { calls.push_back(text ? *text : "<none>"); });
  }
};

TEST(EventBridgeTest, EventWithoutTextHasEmptyText) {
  KettrinEvent e(KettrinEvent::KEYBOARD_SHOW);
  // The literal pins the code itself, so renumbering the constant fails here.
  EXPECT_EQ(e.type, 402);
  EXPECT_EQ(e.data1, "");
}

TEST(EventBridgeTest, ListenerGetsOnlyItsKindAndTypeWithThePayloadItsKindCarries) {
  EventMaster m;
  // The "b" event sits between two of another type, so the first row shows that filtering by type
  // keeps the order of arrival: "a", then "c".
  m.addKeyboardEvent(std::make_shared<KettrinEvent>(KettrinEvent::KEYBOARD_DONE, "a"));
  m.addKeyboardEvent(std::make_shared<KettrinEvent>(KettrinEvent::KEYBOARD_EVENT, "b"));
  m.addKeyboardEvent(std::make_shared<KettrinEvent>(KettrinEvent::KEYBOARD_DONE, "c"));
  m.addAdEvent(std::make_shared<KettrinEvent>(KettrinEvent::AD_LOADED, "ignored"));
  m.addGameCenterEvent(std::make_shared<KettrinEvent>(KettrinEvent::GAME_CENTER_SCORE, "42"));

  struct Row {
    int32_t kind, type;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      {EventMaster::TYPE_KEYBOARD, KettrinEvent::KEYBOARD_DONE, {"a", "c"}},
      {EventMaster::TYPE_KEYBOARD, KettrinEvent::KEYBOARD_EVENT, {"b"}},
      // Ads are called without an argument whatever the event holds.
      {EventMaster::TYPE_ADS, KettrinEvent::AD_LOADED, {"<none>"}},
      {EventMaster::TYPE_GAMECENTER, KettrinEvent::GAME_CENTER_SCORE, {"42"}},
      // A kind that is none of the three finds no list.
      {2, KettrinEvent::KEYBOARD_DONE, {}},
  };
  // All rows share one queue, which works because a check leaves the events in place; a fresh
  // recorder keeps the rows' calls apart.
  for (const Row& row : rows) {
    Recorder r;
    NativeListener l = r.listener(row.kind, row.type);
    l.checkEvents(m);
    EXPECT_EQ(r.calls, row.expected) << "kind " << row.kind << " type " << row.type;
  }
}

TEST(EventBridgeTest, ChecksRepeatUntilClearAndSeeEventsAddedDuringTheWalk) {
  EventMaster m;
  m.addKeyboardEvent(std::make_shared<KettrinEvent>(KettrinEvent::KEYBOARD_DONE, "x"));
  std::vector<std::string> calls;
  bool added = false;
  NativeListener l(EventMaster::TYPE_KEYBOARD, KettrinEvent::KEYBOARD_DONE, [&](const std::string* text) {
    calls.push_back(*text);
    // Without this guard each call would queue another event, and a walk that sees additions would
    // never end.
    if (!added) {
      added = true;
      m.addKeyboardEvent(std::make_shared<KettrinEvent>(KettrinEvent::KEYBOARD_DONE, "y"));
    }
  });
  l.checkEvents(m);
  EXPECT_EQ(calls, (std::vector<std::string>{"x", "y"}));
  // Nothing was consumed, so "x" and "y" are both delivered again: 2 + 2 = 4 calls.
  l.checkEvents(m);
  EXPECT_EQ(calls.size(), 4u);
  // The address is taken before the clear to show that the list is emptied in place, not replaced.
  auto* keyboardList = &m.eventTable[EventMaster::TYPE_KEYBOARD];
  m.clear();
  EXPECT_EQ(&m.eventTable[EventMaster::TYPE_KEYBOARD], keyboardList);
  l.checkEvents(m);
  EXPECT_EQ(calls.size(), 4u);
}

}  // namespace
}  // namespace kettrin::event
