/*
 * Exercises a listener list whose callbacks add, remove, throw and start further walks while the
 * list is being walked. Several tests build a Fixture, which registers callbacks under short
 * names, lets a test plug an action into one of them, and turns the order of calls into a string
 * such as "abc". Actions are looked up when a callback runs, so they may be set after the
 * callbacks are added, but must be in place before the walk. Tests that count log lines put a
 * LogCapture in place before walking.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/ListenerList.h"
#include "platform/runtime/Log.h"

using namespace platform;

namespace {

using List = ListenerList<int>;

// Acts as the log sink for its own lifetime. The sink holds `this`, so the object must stay where
// it was built; the destructor installs an empty sink before `lines` is destroyed.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    log::setSink([this](const std::string& l, bool) { lines.push_back(l); });
  }
  ~LogCapture() { log::setSink({}); }
};

// A list of named callbacks that record their calls; `act` runs inside a callback by name.
struct Fixture {
  std::shared_ptr<List> list = List::create();
  std::vector<std::string> calls;
  // The handle `add` returned for each name. Removal by pointer and the identity checks go through
  // it.
  std::map<std::string, List::Callback> byName;
  std::map<std::string, std::function<void(List&)>> act;

  // The lambda captures `this`, so a Fixture must not be copied or moved once it has callbacks.
  // The call is recorded before the action runs, so a callback that throws or removes itself still
  // shows in `calls`.
  void add(const std::string& name) {
    byName[name] = list->add([this, name](int, List& l) {
      calls.push_back(name);
      if (auto it = act.find(name); it != act.end()) it->second(l);
    });
  }
  // Clears the record first, so the result covers one walk. When a callback's exception leaves the
  // walk no string is returned, but `calls` still holds what ran up to then.
  std::string walk() {
    calls.clear();
    invokeListeners2(list, 0);
    std::string out;
    for (auto& c : calls) out += c;
    return out;
  }
};

}  // namespace

TEST(ListenerList, WalkToleratesChangesDuringTheWalk) {
  struct Row {
    const char* what;
    std::function<void(Fixture&)> setup;
    const char* calls;
    const char* remaining;
  };
  // A callback removed before its turn does not run, while removing one that already ran leaves
  // the rest of the walk as it was: b removing a still gives "abc", b removing c gives "ab".
  const Row rows[] = {
      {"a removes itself", [](Fixture& f) { f.act["a"] = [](List& l) { l.removeCurrent(); }; }, "abc", "bc"},
      {"b removes itself by pointer",
       [](Fixture& f) { f.act["b"] = [&f](List& l) { l.remove(f.byName["b"]); }; }, "abc", "ac"},
      {"b removes a, c still runs", [](Fixture& f) { f.act["b"] = [&f](List& l) { l.remove(f.byName["a"]); }; },
       "abc", "bc"},
      {"a removes itself and b, c runs",
       [](Fixture& f) {
         // Drops the running entry and the one after it, so c must be neither skipped nor called
         // twice.
         f.act["a"] = [&f](List& l) {
           l.removeCurrent();
           l.remove(f.byName["b"]);
         };
       },
       "ac", "c"},
      {"c removes a at the end", [](Fixture& f) { f.act["c"] = [&f](List& l) { l.remove(f.byName["a"]); }; }, "abc",
       "bc"},
      {"a adds d, which runs in the same walk", [](Fixture& f) { f.act["a"] = [&f](List&) { f.add("d"); }; }, "abcd",
       "abcd"},
      {"b removes c", [](Fixture& f) { f.act["b"] = [&f](List& l) { l.remove(f.byName["c"]); }; }, "ab", "ab"},
      {"every callback removes itself", [](Fixture& f) {
         for (const char* n : {"a", "b", "c"}) f.act[n] = [](List& l) { l.removeCurrent(); };
       }, "abc", ""},
  };
  for (const Row& r : rows) {
    // A new list for each row, so removals do not carry over.
    Fixture f;
    for (const char* n : {"a", "b", "c"}) f.add(n);
    r.setup(f);
    EXPECT_EQ(f.walk(), r.calls) << r.what;
    std::string remaining;
    // Entries carry no name, so each is matched by its handle. The outer loop follows list order,
    // which makes `remaining` a check of order too.
    for (size_t i = 0; i < f.list->size(); ++i)
      for (auto& [name, cb] : f.byName)
        if (cb == f.list->at(i)) remaining += name;
    EXPECT_EQ(remaining, r.remaining) << r.what;
  }
}

// The last callback removes the entry before it, so the count falls to 1 while the walk stands at
// the second entry.
TEST(ListenerList, TwoEntriesBWhereBRemovesA) {
  Fixture f;
  f.add("a");
  f.add("b");
  f.act["b"] = [&f](List& l) {
    l.remove(f.byName["a"]);
    EXPECT_EQ(l.size(), 1u);  // counted out at once, dropped when the walk ends
  };
  EXPECT_EQ(f.walk(), "ab");
  EXPECT_EQ(f.list->size(), 1u);
  EXPECT_EQ(f.list->at(0), f.byName["b"]);
}

TEST(ListenerList, ThrownTextIsLoggedAndTheWalkGoesOn) {
  LogCapture log;
  Fixture f;
  for (const char* n : {"a", "b", "c"}) f.add(n);
  f.act["a"] = [](List&) { throw ScriptError("x"); };
  EXPECT_EQ(f.walk(), "abc");
  ASSERT_EQ(log.lines.size(), 1u);
  // The line names the operation that asked for the walk.
  EXPECT_NE(log.lines[0].find("ListenerListTest.cpp:"), std::string::npos) << log.lines[0];
  EXPECT_EQ(log.lines[0].substr(log.lines[0].size() - 3), ": x");
}

// An exception of either type leaves the walk at b, so c does not run.
TEST(ListenerList, OtherErrorsStopTheWalkAndPropagate) {
  Fixture f;
  for (const char* n : {"a", "b", "c"}) f.add(n);
  f.act["b"] = [](List&) { throw std::logic_error("boom"); };
  EXPECT_THROW(f.walk(), std::logic_error);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"a", "b"}));
  f.act["b"] = [](List&) { throw Error("misuse"); };
  EXPECT_THROW(f.walk(), Error);
  // removeCurrent after an aborted walk does not reach a stale callback.
  EXPECT_FALSE(f.list->removeCurrent());
}

// Both ways of adding an empty callback leave an entry that costs one log line, hence two lines in
// all.
TEST(ListenerList, NullEntryIsLoggedAndSkipped) {
  LogCapture log;
  Fixture f;
  f.add("a");
  f.list->add(List::Callback());
  f.list->add(nullptr);
  f.add("b");
  EXPECT_EQ(f.walk(), "ab");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("Null Function Pointer"), std::string::npos);
}

// The list arrives as the last parameter: 7, "x" and true with one entry in the list give "7xT1".
TEST(ListenerList, ValuesThenTheListReachTheCallbacks) {
  auto list = ListenerList<int, const std::string&, bool>::create();
  std::string got;
  list->add([&](int n, const std::string& s, bool b, ListenerList<int, const std::string&, bool>& l) {
    got = std::to_string(n) + s + (b ? "T" : "F") + std::to_string(l.size());
  });
  invokeListeners4(list, 7, std::string("x"), true);
  EXPECT_EQ(got, "7xT1");
  // A null list is no list to walk.
  std::shared_ptr<ListenerList<>> none;
  invokeListeners(none);
}

TEST(ListenerList, ListDroppedByItsOwnerDuringTheWalkStaysAliveForIt) {
  auto owner = std::make_shared<std::shared_ptr<ListenerList<>>>(ListenerList<>::create());
  int calls = 0;
  (*owner)->add([&](ListenerList<>&) {
    ++calls;
    owner->reset();  // the owner replaces its list, as a scene change does
  });
  (*owner)->add([&](ListenerList<>&) { ++calls; });
  // Taken before the walk, because the first callback empties `*owner`.
  std::shared_ptr<ListenerList<>> list = *owner;
  walkListeners(SourceLoc::current(), list);
  EXPECT_EQ(calls, 2);
}

// Depth 0 marks the outer walk. Its first callback starts an inner walk with depth 1, where
// neither branch is taken, so the nesting stops there. The first callback runs once in each walk,
// which makes `outerCalls` 2.
TEST(ListenerList, NestedWalksTrackTheirOwnCurrentCallback) {
  auto list = ListenerList<int>::create();
  int outerCalls = 0;
  ListenerList<int>::Callback inner;
  list->add([&](int depth, ListenerList<int>& l) {
    ++outerCalls;
    if (depth == 0) invokeListeners2(list, 1);
    if (depth == 0) l.removeCurrent();  // removes this one, not the one the inner walk called last
  });
  inner = list->add([&](int, ListenerList<int>&) {});
  invokeListeners2(list, 0);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->at(0), inner);
  EXPECT_EQ(outerCalls, 2);
}

TEST(ListenerList, RemovalHookSeesCallbacksThatLeftDuringTheirCall) {
  Fixture f;
  for (const char* n : {"a", "b", "c"}) f.add(n);
  f.act["a"] = [](List& l) { l.removeCurrent(); };
  f.act["c"] = [](List& l) { l.removeCurrent(); };
  std::vector<List::Callback> removed;
  // The hook gets the callbacks that removed themselves, in call order; b stays in the list and is
  // not reported.
  f.list->walkNotifying(SourceLoc::current(), [&](const List::Callback& cb) { removed.push_back(cb); }, 0);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(removed, (std::vector<List::Callback>{f.byName["a"], f.byName["c"]}));
}
