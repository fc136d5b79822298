/*
 * Pins down what happens when listeners change things while an event or signal is being delivered.
 * The tests mostly let listeners append to a log and compare its order with the expected one.
 * EventDispatcher walks the list as it stood at the start and skips entries removed meanwhile,
 * whereas Signal also reaches listeners added during the walk. Destroying the sender from inside a
 * listener must end its own walk without touching freed memory. The last test turns to filters,
 * which are copied in both directions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Signal.h"

using namespace platform;

namespace {

// Makes a new listener on each call, so two with equal tags are still different listeners. The log
// is held by reference and must outlive the dispatches; the tag is copied.
ListenerPtr recorder(std::vector<std::string>& log, std::string tag) {
  return makeListener([&log, tag](Event&) { log.push_back(tag); });
}

}  // namespace

TEST(EventDispatcher, PriorityThenRegistrationOrderAndIdentity) {
  struct Row {
    std::vector<std::pair<std::string, int>> adds;
    std::string expected;
  };
  // Higher priority runs first and ties keep registration order. In the last row d (2) leads, b
  // (0) follows, then a and c, both -1, as they were added.
  const std::vector<Row> rows = {
      {{{"a", 0}, {"b", 0}, {"c", 0}}, "abc"},
      {{{"a", 0}, {"b", 2}, {"c", 1}}, "bca"},
      {{{"a", -1}, {"b", 0}, {"c", -1}, {"d", 2}}, "dbac"},
  };
  for (const Row& row : rows) {
    EventDispatcher d;
    std::vector<std::string> log;
    for (const auto& [tag, prio] : row.adds) d.addEventListener("x", recorder(log, tag), prio);
    d.dispatchEvent(Event("x"));
    std::string got;
    for (auto& s : log) got += s;
    EXPECT_EQ(got, row.expected);
  }

  EventDispatcher d;
  int calls = 0;
  auto l = makeListener([&](Event&) { ++calls; });
  d.addEventListener("x", l);
  // Identity is the listener pointer plus the event type; a different priority does not make a
  // second entry, so one dispatch gives one call.
  d.addEventListener("x", l, 5);  // same listener again: ignored
  d.addEventListener("y", l);     // another type is another entry
  d.dispatchEvent(Event("x"));
  EXPECT_EQ(calls, 1);
  d.removeEventListener("x", l);
  EXPECT_FALSE(d.hasEventListener("x"));
  EXPECT_TRUE(d.hasEventListener("y"));
  d.dispatchEvent(Event("x"));
  EXPECT_EQ(calls, 1);
}

TEST(EventDispatcher, ChangesDuringDispatchFollowTheSnapshot) {
  EventDispatcher d;
  std::vector<std::string> log;
  ListenerPtr late = recorder(log, "late");
  ListenerPtr second = recorder(log, "second");
  // This listener runs in both dispatches. The second time its add finds late already registered
  // and its removal finds nothing, so late still appears once in the second log.
  ListenerPtr first = makeListener([&](Event&) {
    log.push_back("first");
    d.addEventListener("x", late);        // waits for the next dispatch
    d.removeEventListener("x", second);   // not yet run: skipped
  });
  d.addEventListener("x", first);
  d.addEventListener("x", second);
  d.dispatchEvent(Event("x"));
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  d.dispatchEvent(Event("x"));
  EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));

  // Removing and re-adding during the walk does not bring the old entry back.
  EventDispatcher e;
  std::vector<std::string> log2;
  ListenerPtr b = recorder(log2, "b");
  // The walk has to track entries, not listener pointers: b is registered again when its turn
  // comes, but through a new entry that this walk does not know.
  e.addEventListener("x", makeListener([&](Event&) {
                       e.removeEventListener("x", b);
                       e.addEventListener("x", b);
                     }));
  e.addEventListener("x", b);
  e.dispatchEvent(Event("x"));
  EXPECT_TRUE(log2.empty());
}

TEST(EventDispatcher, TheListAsItStoodWhenItsTurnStartedRunsWhateverListenersChange) {
  // Listeners a, b, c (priority 0 unless said); `during` runs in b's call. Each row: what runs in
  // the dispatch, and in the next one.
  struct Row {
    std::string what;
    // Receives the dispatcher and the named listeners, and makes its change in the middle of b's
    // call.
    std::function<void(EventDispatcher&, std::map<std::string, ListenerPtr>&)> during;
    // The letters logged by the dispatch in which the change happens, and by the one after it.
    std::string first, next;
  };
  // Removal takes effect at once for listeners still waiting, while additions wait for the next
  // dispatch whatever their priority. With d added at 9, the first run is still "abc" and the next
  // is "dabc".
  const std::vector<Row> rows = {
      {"b removes itself", [](EventDispatcher& d, auto& l) { d.removeEventListener("x", l["b"]); }, "abc", "ac"},
      {"b removes a, already run", [](EventDispatcher& d, auto& l) { d.removeEventListener("x", l["a"]); }, "abc",
       "bc"},
      {"b removes c, not yet run", [](EventDispatcher& d, auto& l) { d.removeEventListener("x", l["c"]); }, "ab",
       "ab"},
      {"b adds d before everyone", [](EventDispatcher& d, auto& l) { d.addEventListener("x", l["d"], 9); }, "abc",
       "dabc"},
      {"b adds d after everyone", [](EventDispatcher& d, auto& l) { d.addEventListener("x", l["d"], -9); }, "abc",
       "abcd"},
      {"b removes all", [](EventDispatcher& d, auto& l) {
         // Here a has run and b is running, so just c is skipped: "ab", then nothing.
         for (const char* n : {"a", "b", "c"}) d.removeEventListener("x", l[n]);
       }, "ab", ""},
      {"b removes itself and adds it again", [](EventDispatcher& d, auto& l) {
         d.removeEventListener("x", l["b"]);
         // The new entry has priority 9, so b moves to the front next time without running twice
         // now.
         d.addEventListener("x", l["b"], 9);
       }, "abc", "bac"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EventDispatcher d;
    std::string log;
    std::map<std::string, ListenerPtr> l;
    // Limits the change to the first dispatch, so the second one shows its result undisturbed.
    bool once = true;
    // d gets a listener here but is not registered below; the rows that need it add it themselves.
    // The map keeps the listeners alive after they are removed from the dispatcher.
    for (const char* n : {"a", "c", "d"}) l[n] = makeListener([&log, n](Event&) { log += n; });
    l["b"] = makeListener([&](Event&) {
      log += "b";
      if (once) {
        once = false;
        row.during(d, l);
      }
    });
    for (const char* n : {"a", "b", "c"}) d.addEventListener("x", l[n]);
    d.dispatchEvent(Event("x"));
    EXPECT_EQ(log, row.first);
    log.clear();
    d.dispatchEvent(Event("x"));
    EXPECT_EQ(log, row.next);
    // Removing the last listener of a type must also clear the query, as in the row whose next run
    // is empty.
    EXPECT_EQ(d.hasEventListener("x"), !row.next.empty());
  }

  // A dispatch from inside a listener takes the list as it stands then (with what the outer
  // walk's listeners added), and the outer walk goes on where it was.
  EventDispatcher d;
  std::string log;
  ListenerPtr late = makeListener([&](Event&) { log += "L"; });
  int depth = 0;
  ListenerPtr outer = makeListener([&](Event&) {
    log += "O";
    // Stops the recursion: the nested call logs its letter and returns without dispatching again.
    if (depth++ > 0) return;
    d.addEventListener("x", late, 5);
    d.dispatchEvent(Event("x"));
  });
  d.addEventListener("x", outer);
  d.addEventListener("x", makeListener([&](Event&) { log += "z"; }));
  d.dispatchEvent(Event("x"));
  // The outer walk logs O, the nested one L, O, z with late in front at priority 5, and the outer
  // walk then finishes with its own z. It never runs late, which was not in its list.
  EXPECT_EQ(log, "OLOzz");
}

TEST(EventDispatcher, BubblingTargetsAndCancel) {
  Stage stage(100, 100);
  Sprite parent, child;
  stage.addChild(&parent);
  parent.addChild(&child);
  std::vector<std::string> log;
  // Marks whether the listener's object is the one the event was sent to ("=") or an ancestor it
  // bubbled through ("<"). The target stays the child all the way up.
  auto tagger = [&](std::string tag) {
    return makeListener([&log, tag](Event& e) {
      log.push_back(tag + (e.target() == e.currentTarget() ? "=" : "<"));
    });
  };
  child.addEventListener("b", tagger("child"));
  parent.addEventListener("b", tagger("parent"));
  stage.addEventListener("b", tagger("stage"));
  EXPECT_TRUE(child.dispatchEvent(Event("b", true)));
  EXPECT_EQ(log, (std::vector<std::string>{"child=", "parent<", "stage<"}));
  log.clear();
  child.dispatchEvent(Event("b", false));
  EXPECT_EQ(log, (std::vector<std::string>{"child="}));

  // Registered on the parent, so the result seen by the child's caller depends on the event having
  // bubbled there.
  parent.addEventListener("c", makeListener([](Event& e) { e.preventDefault(); }));
  EXPECT_FALSE(child.dispatchEvent(Event("c", true, true)));
  // preventDefault has no effect on an event created as not cancelable, so the result stays true.
  EXPECT_TRUE(child.dispatchEvent(Event("c", true, false)));  // not cancelable
}

TEST(EventDispatcher, ListenerMayDestroyItsTargetAndErrorsLeaveTheDispatch) {
  auto obj = std::make_unique<Sprite>();
  Sprite parent;
  parent.addChild(obj.get());
  int parentCalls = 0, afterCalls = 0;
  // Destroys the object whose list is being walked, along with its hold on this very listener. The
  // dispatch must therefore keep what it still needs alive by itself.
  obj->addEventListener("x", makeListener([&](Event&) { obj.reset(); }));
  obj->addEventListener("x", makeListener([&](Event&) { ++afterCalls; }));
  parent.addEventListener("x", makeListener([&](Event&) { ++parentCalls; }));
  obj->dispatchEvent(Event("x", true));
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(afterCalls, 0);
  EXPECT_EQ(parentCalls, 1);  // the path goes on with the nodes still alive
  // The destroyed child has unlinked itself from its parent.
  EXPECT_EQ(parent.numChildren(), 0);

  EventDispatcher d;
  int later = 0;
  d.addEventListener("x", makeListener([](Event&) { throw std::runtime_error("boom"); }));
  d.addEventListener("x", makeListener([&](Event&) { ++later; }));
  // The exception passes through dispatchEvent to the caller, and the listeners after the throwing
  // one do not run.
  EXPECT_THROW(d.dispatchEvent(Event("x")), std::runtime_error);
  EXPECT_EQ(later, 0);
}

TEST(Signal, WalkSeesSelfRemovalAndAdditions) {
  Signal<int> s;
  std::vector<std::string> log;
  Signal<int>::Ptr self;
  // Built by hand rather than through add(lambda), so the same pointer can be added repeatedly and
  // recognised as a duplicate.
  Signal<int>::Ptr added = std::make_shared<const Signal<int>::Fn>([&](int v) { log.push_back("added" + std::to_string(v)); });
  // Captures self by reference because it is assigned when add returns, after the lambda has been
  // created.
  self = s.add([&](int v) {
    log.push_back("self" + std::to_string(v));
    s.remove(self);
    s.add(added);
  });
  s.add([&](int v) { log.push_back("next" + std::to_string(v)); });
  s.dispatch(1);
  // Removing itself must not make the walk skip its neighbour, and the listener appended during
  // the walk still gets the value 1.
  EXPECT_EQ(log, (std::vector<std::string>{"self1", "next1", "added1"}));
  log.clear();
  s.dispatch(2);
  EXPECT_EQ(log, (std::vector<std::string>{"next2", "added2"}));
  EXPECT_EQ(s.size(), 2u);
  s.add(added);
  EXPECT_EQ(s.size(), 2u);
}

TEST(Signal, ListenerMayDestroyTheSignal) {
  auto owner = std::make_unique<Signal<>>();
  int after = 0;
  // Frees the signal in the middle of its own dispatch; the walk must notice this and stop before
  // the second listener.
  owner->add([&] { owner.reset(); });
  owner->add([&] { ++after; });
  owner->dispatch();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(after, 0);
}

TEST(DisplayObjectFilters, CopiedOnReadAndWrite) {
  Sprite s;
  auto f = std::make_shared<ColorMatrixFilter>();
  s.setFilters({f});
  // An all-zero matrix would turn the colour into 0, so getting the input back unchanged shows
  // that the sprite kept its own copy.
  f->setMatrix(std::vector<double>(20, 0.0));
  FilterList read = s.filters();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->apply(0xFF102030), 0xFF102030u);  // the later change did not reach it
  // Changes the list that was read; a fresh read must still give the stored filter.
  read[0]->setMatrix(std::vector<double>(20, 0.0));
  EXPECT_EQ(s.filters()[0]->apply(0xFF102030), 0xFF102030u);
}
