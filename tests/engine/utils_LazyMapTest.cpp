/*
 * Exercises maps that create a missing value by calling an initializer on the first get. Querying
 * functions never create anything, set bypasses the initializer, and remove makes the next get
 * build again. The later tests cover an initializer that re-enters its own map, directly or
 * through a second one, and one that throws or is absent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/utils/LazyIntMap.h"
#include "engine/utils/LazyStringMap.h"
#include "platform/runtime/Log.h"

using kettrin::utils::LazyIntMap;
using kettrin::utils::LazyStringMap;

namespace {

using Item = std::shared_ptr<std::string>;

// Records each initializer call, so tests can tell a stored value from a rebuilt one; key 9 stands
// for a build that yields null. The lambda holds this, so a Counting must stay where it was
// constructed.
struct Counting {
  std::vector<int> calls;
  LazyIntMap<Item> map{{}, [this](const int& key) -> Item {
                         calls.push_back(key);
                         if (key == 9) return nullptr;
                         return std::make_shared<std::string>("item" + std::to_string(key));
                       }};
};

struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    platform::log::setSink([this](const std::string& l, bool) { lines.push_back(l); });
  }
  // Restoring the sink in the destructor covers the early return of a failed ASSERT as well; the
  // sink would otherwise keep pointing at a destroyed object.
  ~LogCapture() { platform::log::setSink({}); }
};

}  // namespace

TEST(LazyMaps, BuildsOnFirstGetAndKeeps) {
  Counting c;
  EXPECT_FALSE(c.map.exists(3));
  EXPECT_TRUE(c.map.keys().empty());
  EXPECT_TRUE(c.map.iterator().empty());
  Item first = c.map.get(3);
  Item again = c.map.get(3);
  // Comparing the shared pointers proves the same object came back, not just equal text.
  EXPECT_EQ(first, again);
  EXPECT_EQ(*first, "item3");
  c.map.get(7);
  EXPECT_EQ(c.calls, (std::vector<int>{3, 7}));
  EXPECT_EQ(c.map.keys(), (std::vector<int>{3, 7}));
  EXPECT_EQ(c.map.iterator().size(), 2u);
}

TEST(LazyMaps, SetRemoveAndStoredNull) {
  Counting c;
  auto v = std::make_shared<std::string>("mine");
  c.map.set(5, v);
  EXPECT_EQ(c.map.get(5), v);
  EXPECT_TRUE(c.calls.empty());

  c.map.get(3);
  EXPECT_TRUE(c.map.remove(3));
  EXPECT_FALSE(c.map.exists(3));
  EXPECT_FALSE(c.map.remove(3));
  EXPECT_FALSE(c.map.remove(42));
  c.map.get(3);
  EXPECT_EQ(c.calls, (std::vector<int>{3, 3}));

  EXPECT_EQ(c.map.get(9), nullptr);
  // A null result is stored and counts as existing, yet it is not taken as built: every get of key
  // 9 runs the initializer again, giving two calls.
  EXPECT_TRUE(c.map.exists(9));
  c.map.get(9);
  EXPECT_EQ(std::count(c.calls.begin(), c.calls.end(), 9), 2);
}

TEST(LazyMaps, InitializerMayBuildOtherKeysAndFileEntries) {
  LazyStringMap<Item> map({}, nullptr);
  // The initializer changes the map while get("actor") is still running, so get cannot rely on a
  // position found before the call. The returned value is stored last and overwrites the "actor"
  // entry filed here.
  map.initializer = [&map](const std::string& key) -> Item {
    if (key == "actor") {
      map.get("sprite");
      map.map["alias"] = std::make_shared<std::string>("filed");
      map.map["actor"] = std::make_shared<std::string>("replaced by get");
    }
    return std::make_shared<std::string>(key);
  };
  EXPECT_EQ(*map.get("actor"), "actor");
  EXPECT_TRUE(map.exists("sprite"));
  EXPECT_TRUE(map.exists("alias"));
}

TEST(LazyMaps, InitializerAskingForItsOwnKeyGetsNullInsteadOfRecursing) {
  LogCapture log;
  LazyIntMap<Item> map({}, nullptr);
  int calls = 0;
  map.initializer = [&](const int& key) -> Item {
    ++calls;
    // Key 1 is already being built, so this inner get returns null and logs one line instead of
    // calling the initializer again. The outer get still stores "built".
    Item self = map.get(key);  // directly
    EXPECT_EQ(self, nullptr);
    return std::make_shared<std::string>("built");
  };
  EXPECT_EQ(*map.get(1), "built");
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("key 1 depends on itself"), std::string::npos) << log.lines[0];

  // indirectly, through a second map
  LazyIntMap<Item> other({}, [&](const int& key) { return map.get(key + 100); });
  // Starting from a non-null value shows that the null seen later really came from other.get(0).
  Item seenThroughOther = std::make_shared<std::string>("unset");
  map.initializer = [&](const int& key) -> Item {
    if (key == 100) seenThroughOther = other.get(0);
    return std::make_shared<std::string>("x");
  };
  EXPECT_NE(map.get(100), nullptr);
  EXPECT_EQ(seenThroughOther, nullptr);
  // During the first build, other kept null for key 0 because key 100 was in progress. A stored
  // null is retried, so this get now receives "x".
  EXPECT_EQ(*other.get(0), "x");  // built now that key 100 exists
}

TEST(LazyMaps, FailingOrMissingInitializerStoresNothing) {
  LazyIntMap<Item> map({}, [](const int&) -> Item { throw std::runtime_error("bad record"); });
  // The exception reaches the caller, no entry is left behind, and the in-progress mark is
  // cleared; a mark left set would make the retry below return null.
  EXPECT_THROW(map.get(1), std::runtime_error);
  EXPECT_FALSE(map.exists(1));
  // the failed key is not left marked as in progress
  map.initializer = [](const int&) { return std::make_shared<std::string>("ok"); };
  EXPECT_EQ(*map.get(1), "ok");

  LazyIntMap<Item> none({}, nullptr);
  EXPECT_THROW(none.get(2), std::runtime_error);
  EXPECT_FALSE(none.exists(2));
}
