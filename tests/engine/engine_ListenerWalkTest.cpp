// The listener walk as the engine exposes it: removal during the walk, additions, thrown
// texts and other errors, null entries.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"

namespace kettrin {
namespace {

using List = platform::ListenerList<int>;

// Records which callbacks a walk reaches. The lambdas hold `this`, so a Walk must stay where it
// was built and not be copied or moved.
struct Walk {
  std::shared_ptr<List> list = List::create();
  std::vector<List::Callback> cbs;
  std::vector<std::string> calls;

  // Three callbacks "a", "b", "c"; `act(name, list)` runs inside each.
  explicit Walk(std::function<void(const std::string&, Walk&)> act) {
    for (std::string name : {"a", "b", "c"}) {
      cbs.push_back(list->add([this, name, act](int, List&) {
        // The name is recorded before `act` runs, so a callback that throws or removes itself
        // still counts as called.
        calls.push_back(name);
        act(name, *this);
      }));
    }
  }
  // Maps "a" to 0, "b" to 1 and "c" to 2; any other name would index outside `cbs`.
  List::Callback& cb(const std::string& name) { return cbs[static_cast<std::size_t>(name[0] - 'a')]; }
};

// When a removes itself, b moves into its place and must still run. When a removes c, c has not
// had its turn yet and must not run.
TEST(ListenerWalkTest, RemovalsDuringTheWalk) {
  struct Row {
    const char* what;
    std::function<void(const std::string&, Walk&)> act;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      {"a removes itself", [](const std::string& n, Walk& w) { if (n == "a") w.list->remove(w.cb("a")); },
       {"a", "b", "c"}},
      // Removing an entry before its own place skips nobody.
      {"b removes a", [](const std::string& n, Walk& w) { if (n == "b") w.list->remove(w.cb("a")); }, {"a", "b", "c"}},
      {"a removes c", [](const std::string& n, Walk& w) { if (n == "a") w.list->remove(w.cb("c")); }, {"a", "b"}},
      {"nothing", [](const std::string&, Walk&) {}, {"a", "b", "c"}},
  };
  for (const Row& r : rows) {
    // A new Walk for each row keeps removals and recorded calls from reaching the next one.
    Walk w(r.act);
    Engine::invokeListeners2(w.list, 1);
    EXPECT_EQ(w.calls, r.expected) << r.what;
  }
}

TEST(ListenerWalkTest, CallbackAddedDuringTheWalkRunsInIt) {
  Walk w([](const std::string& n, Walk& self) {
    // The entry is added while the last callback runs, so a walk that fixed its length at the
    // start would miss "d".
    if (n == "c") self.list->add([&self](int, List&) { self.calls.push_back("d"); });
  });
  Engine::invokeListeners2(w.list, 1);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(ListenerWalkTest, ThrownTextIsLoggedAndTheWalkGoesOnOtherErrorsLeaveIt) {
  std::vector<std::string> lines;
  platform::log::setSink([&](const std::string& line, bool) { lines.push_back(line); });
  Walk texts([](const std::string& n, Walk&) {
    // A ScriptError is logged and costs only the callback that threw it: b and c still run.
    if (n == "a") throw platform::ScriptError("x");
  });
  Engine::invokeListeners2(texts.list, 1);
  EXPECT_EQ(texts.calls, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("x"), std::string::npos);

  Walk errors([](const std::string& n, Walk&) {
    if (n == "b") throw std::runtime_error("fatal");
  });
  // Another kind of exception passes through to the caller, so c is not reached.
  EXPECT_THROW(Engine::invokeListeners2(errors.list, 1), std::runtime_error);
  EXPECT_EQ(errors.calls, (std::vector<std::string>{"a", "b"}));

  auto withNull = List::create();
  // An empty callback takes a place in the list. The walk logs it and goes on to the next entry.
  withNull->add(List::Callback());
  int called = 0;
  withNull->add([&](int, List&) { ++called; });
  Engine::invokeListeners2(withNull, 1);
  EXPECT_EQ(called, 1);
  EXPECT_NE(lines.back().find("Null Function Pointer"), std::string::npos);
  // The sink refers to the local `lines`, so it must be taken off before the test returns.
  platform::log::setSink(nullptr);
}

}  // namespace
}  // namespace kettrin
