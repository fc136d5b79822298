/*
 * Checks the save helpers of Utils against a LocalStore on disk, then its array, map, clone and
 * option-stepping helpers on plain values. The save tests run in a fixture that points the store
 * at a fresh directory and collects log lines. A flush is answered in a later frame, so those
 * tests flush, step a frame and then look at the recorded outcomes, while loadMap answers its
 * callback before it returns. Many checks compare the list or map behind two values by identity,
 * which tells sharing from copying where equal contents could not.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/utils/Utils.h"
#include "platform/store/LocalStore.h"
#include "platform/runtime/Log.h"

using kettrin::utils::Utils;
using platform::LocalStore;
using platform::Value;
namespace fs = std::filesystem;

namespace {

class SavedValues : public ::testing::Test {
 protected:
  // Has to run before a test opens a store, since the store's files are expected below the
  // directory that XDG_DATA_HOME names here.
  void SetUp() override {
    const char* base = std::getenv("BRELLOW_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep test processes running side by side out of one
    // another's directories.
    root_ = fs::path(base ? base : "/tmp") / ("saved-values-" + std::to_string(::getpid())) / info->name();
    // Clears what an earlier process with the same id may have left; a missing directory is no
    // error here.
    fs::remove_all(root_);
    fs::create_directories(root_);
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    platform::log::setSink([this](const std::string& l, bool) { log_.push_back(l); });
  }
  // The sink captures the fixture, so it must be taken out before the fixture and its log_ are
  // destroyed.
  void TearDown() override { platform::log::setSink({}); }

  // Records every call of a flush or load callback.
  struct Calls {
    // Holds one entry per call in call order, so comparing the whole vector checks the outcomes
    // and also that no callback ran twice.
    std::vector<bool> seen;
    Utils::FlushCallback callback() {
      // Captures this object's address: a Calls must stay in place until the callbacks it handed
      // out have been answered.
      return [this](bool ok) { seen.push_back(ok); };
    }
  };

  // The frame after the writes: the writer has ended them and their outcomes come back.
  static void nextFrame() {
    // Finishing comes first, so that the outcomes exist by the time they are delivered.
    LocalStore::finishWrites();
    LocalStore::deliverWritten();
  }

  fs::path root_;
  std::vector<std::string> log_;
};

}  // namespace

TEST_F(SavedValues, RoundTripCopiesOnBothSidesAndKeepsIntApartFromFloat) {
  LocalStore& store = LocalStore::open("roundTrip");
  EXPECT_TRUE(Utils::loadFromSharedObject(store, "never saved").isNull());

  Value list = Value::list({Value(1), Value(2.0)});
  Utils::saveToSharedObject(store, "list", list);
  Utils::saveToSharedObject(store, "int", Value(3));
  Utils::saveToSharedObject(store, "float", Value(3.0));
  // Changes the original after the save; had the store kept this same list, the size read back
  // below would be 3.
  list.list()->push_back(Value("late"));

  Value first = Utils::loadFromSharedObject(store, "list");
  Value second = Utils::loadFromSharedObject(store, "list");
  ASSERT_TRUE(first.isList());
  EXPECT_EQ(first.list()->size(), 2u);
  EXPECT_NE(first.list(), second.list());
  // The mirror case on the loading side: emptying a loaded list must leave the stored one at 2
  // items.
  first.list()->clear();
  EXPECT_EQ(Utils::loadFromSharedObject(store, "list").list()->size(), 2u);
  // 3 and 3.0 are equal as numbers, so the check is on the type of the value.
  EXPECT_TRUE(Utils::loadFromSharedObject(store, "int").isInt());
  EXPECT_TRUE(Utils::loadFromSharedObject(store, "float").isFloat());

  Calls calls;
  Utils::flushSharedObject(store, calls.callback());
  EXPECT_TRUE(calls.seen.empty());  // answered in a later frame
  nextFrame();
  EXPECT_EQ(calls.seen, (std::vector<bool>{true}));
  // Decodes the file itself, because the open store would answer from memory and say nothing about
  // what was written.
  auto onDisk = LocalStore::decode([&] {
    std::ifstream in(root_ / "brellow" / "roundTrip.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  ASSERT_TRUE(onDisk.has_value());
  EXPECT_TRUE(onDisk->find("int")->isInt());
  EXPECT_TRUE(onDisk->find("float")->isFloat());
  EXPECT_EQ(onDisk->find("list")->list()->size(), 2u);
}

TEST_F(SavedValues, FlushReportsFailureAndAnEmptyStoreAsWritten) {
  Calls calls;
  // Nothing is saved into this store, and its flush still has to answer true.
  LocalStore& empty = LocalStore::open("emptyFlush");
  Utils::flushSharedObject(empty, calls.callback());
  nextFrame();
  EXPECT_EQ(calls.seen, (std::vector<bool>{true}));

  // The slash in the name makes the flush fail. Opening the store and saving into it still go
  // through; the failure shows up in the callback and the log.
  LocalStore& bad = LocalStore::open("bad/name");
  Utils::saveToSharedObject(bad, "k", Value(1));
  Utils::flushSharedObject(bad, calls.callback());
  nextFrame();
  EXPECT_EQ(calls.seen, (std::vector<bool>{true, false}));
  // Counts over the whole log of the test, so the second failed flush brings the total to 2, not
  // to 1 again.
  auto failures = [this] {
    int n = 0;
    for (const auto& l : log_) n += l.find("Error: Failed to flush save file: ") != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(failures(), 1);
  Utils::flushSharedObject(bad, nullptr);  // silent without a callback, still logged
  nextFrame();
  EXPECT_EQ(failures(), 2);
}

TEST_F(SavedValues, SaveMapAndLoadMapShareValuesAndKeepOtherEntries) {
  auto map = std::make_shared<platform::ValueMap>();
  Value shared = Value::list({Value(1)});
  map->set("up", Value(38));
  map->set("list", shared);
  Calls calls;
  // saveMap flushes by itself: its callback is answered after the next frame with no separate
  // flush call.
  Utils::saveMap(map, "_jc-test", calls.callback());
  nextFrame();
  EXPECT_EQ(calls.seen, (std::vector<bool>{true}));
  LocalStore& store = LocalStore::open("_jc-test");
  // Unlike saveToSharedObject, which copies, saveMap puts the caller's own list into the store.
  EXPECT_EQ(store.data().find("list")->list(), shared.list());  // not copied

  // an empty map writes the earlier fields again
  Utils::saveMap(std::make_shared<platform::ValueMap>(), "_jc-test", calls.callback());
  nextFrame();
  EXPECT_EQ(calls.seen, (std::vector<bool>{true, true}));
  EXPECT_EQ(store.data().size(), 2u);

  auto into = std::make_shared<platform::ValueMap>();
  // The key "up" is in both maps and takes the stored 38 in place of 1, while "mine" is missing
  // from the store and has to survive.
  into->set("up", Value(1));
  into->set("mine", Value("kept"));
  Utils::loadMap(into, "_jc-test", calls.callback());
  EXPECT_EQ(calls.seen.back(), true);
  EXPECT_EQ(into->find("up")->intValue(), 38);
  EXPECT_EQ(into->find("mine")->text(), "kept");
  EXPECT_EQ(into->find("list")->list(), shared.list());
}

TEST_F(SavedValues, LoadingAStoreThatDoesNotExistReportsFalse) {
  auto into = std::make_shared<platform::ValueMap>();
  Calls calls;
  Utils::loadMap(into, "neverWritten", calls.callback());
  // Answered inside loadMap, with no frame in between, and the target map is left as it was.
  EXPECT_EQ(calls.seen, (std::vector<bool>{false}));
  EXPECT_TRUE(into->empty());
  Utils::loadMap(into, "neverWritten", nullptr);
}

TEST_F(SavedValues, LegacyConversionChangesNothing) {
  LocalStore& store = LocalStore::open("legacy");
  Utils::saveToSharedObject(store, "a", Value(1));
  Utils::convertLegacySharedObject(store, "a");
  EXPECT_EQ(store.data().size(), 1u);
  EXPECT_EQ(store.data().find("a")->intValue(), 1);
}

TEST(UtilsArrays, ContainsIndexOfRemoveAndClear) {
  Value a("a"), b("b");
  auto arr = Value::list({Value(1), Value("t")}).list();
  // A null array counts as holding nothing, and an empty one does not hold the null value either.
  EXPECT_FALSE(Utils::contains(nullptr, Value(1)));
  EXPECT_FALSE(Utils::contains(std::make_shared<platform::ValueList>(), Value()));
  // Numbers match across int and float, and strings match by content.
  EXPECT_TRUE(Utils::contains(arr, Value(1.0)));
  EXPECT_TRUE(Utils::contains(arr, Value(std::string("t"))));
  auto holder = Value::list({Value::list({Value(1)})}).list();
  // Lists match by identity: an equal list built separately is not found, the element itself is.
  EXPECT_FALSE(Utils::contains(holder, Value::list({Value(1)})));
  EXPECT_TRUE(Utils::contains(holder, (*holder)[0]));

  // "a" stands at 0 and 2, so the result 0 shows that the first match is the one returned.
  auto aba = Value::list({a, b, Value("a")}).list();
  EXPECT_EQ(Utils::indexOf(aba, Value(std::string("a"))), 0);
  EXPECT_EQ(Utils::indexOf(aba, Value("zz")), -1);
  EXPECT_EQ(Utils::indexOf(std::make_shared<platform::ValueList>(), Value(1)), -1);

  auto nums = Value::list({Value(1), Value(2), Value(1.0), Value(3), Value(1)}).list();
  // A second handle on the same list; reading the result through it proves that the removal
  // happens in place.
  auto same = nums;
  // Takes out 1, 1.0 and the last 1, leaving 2 and 3 in their old order.
  Utils::removeValueFromArray(nums, Value(1));
  ASSERT_EQ(same->size(), 2u);
  EXPECT_EQ((*same)[0].intValue(), 2);
  EXPECT_EQ((*same)[1].intValue(), 3);

  Utils::clear(same);
  EXPECT_TRUE(nums->empty());
}

TEST(UtilsMaps, CountListCopyAndDeepClone) {
  auto map = std::make_shared<platform::ValueMap>();
  Value inner = Value::list({Value(1)});
  // "b" goes in before "a", so finding "b" first below shows insertion order, not sorted order.
  map->set("b", inner);
  map->set("a", Value(2));
  EXPECT_EQ(Utils::mapCount(map), 2);
  EXPECT_TRUE(Utils::mapContainsValue(map, Value(2.0)));
  EXPECT_FALSE(Utils::mapContainsValue(map, Value(3)));
  auto keys = Utils::mapToList(map, "keys");
  ASSERT_EQ(keys->size(), 2u);
  EXPECT_EQ((*keys)[0].text(), "b");
  // The kind is matched by exact case: "Keys" yields the values, not the keys.
  for (const char* kind : {"Keys", "values", ""}) {
    auto values = Utils::mapToList(map, kind);
    ASSERT_EQ(values->size(), 2u) << kind;
    EXPECT_EQ((*values)[0].list(), inner.list()) << kind;
  }
  auto copy = Utils::copyMap(map);
  // copyMap is shallow: the 5 pushed through the copy arrives in the original list, but a key
  // added to the copy stays there.
  copy->find("b")->list()->push_back(Value(5));
  EXPECT_EQ(inner.list()->size(), 2u);
  copy->set("c", Value(1));
  EXPECT_FALSE(map->contains("c"));

  Value deep = Value(map);
  Value cloned = Utils::clone(deep);
  EXPECT_NE(cloned.map(), map);
  // clone goes deeper than copyMap and gives the nested list a copy of its own.
  EXPECT_NE(cloned.map()->find("b")->list(), inner.list());
  EXPECT_EQ(cloned.map()->keys(), map->keys());
  EXPECT_TRUE(Utils::clone(Value()).isNull());
  EXPECT_TRUE(Utils::clone(Value(3)).isInt());

  // A list met twice stays one list in the copy, and a cycle is copied as a cycle.
  Value twice = Value::list({inner, inner});
  // Both places must lead to one new list, so clone has to remember what it has already copied.
  // The same memory is what ends the walk on the cycle below.
  Value c2 = Utils::clone(twice);
  EXPECT_EQ((*c2.list())[0].list(), (*c2.list())[1].list());
  Value cyc = Value::newList();
  cyc.list()->push_back(cyc);
  Value c3 = Utils::clone(cyc);
  EXPECT_EQ((*c3.list())[0].list(), c3.list());
  // A list that contains itself keeps itself alive; emptying both breaks the loops so that their
  // memory can be released.
  cyc.list()->clear();
  c3.list()->clear();
}

TEST(UtilsOptions, NextPrevAndSwap) {
  Value a("a"), b("b"), c("c"), x("x");
  auto opts = Value::list({a, b, c}).list();
  struct Row {
    const char* what;
    Value got, expected;
  };
  // Looping wraps at the ends, and without it the end option is returned again. An absent option
  // has index -1: one forward is 0, so a; one back is -2, which wrapped by the length 3 is 1, so
  // b. swap returns its second argument for a value that equals neither.
  const std::vector<Row> rows = {
      {"next c", Utils::next(c, opts), a},
      {"next c no loop", Utils::next(c, opts, false), c},
      {"next a no loop", Utils::next(a, opts, false), b},
      {"next absent", Utils::next(x, opts), a},
      {"prev a", Utils::prev(a, opts), c},
      {"prev a no loop", Utils::prev(a, opts, false), a},
      {"prev absent", Utils::prev(x, opts), b},
      {"swap a", Utils::swap(a, a, b), b},
      {"swap other", Utils::swap(x, a, b), a},
  };
  for (const Row& r : rows) EXPECT_TRUE(platform::sameAs(r.got, r.expected)) << r.what << ": " << r.got.toString();
  // With no options there is nothing to step to, so null comes back whether looping or not.
  auto none = std::make_shared<platform::ValueList>();
  for (bool loop : {true, false}) {
    EXPECT_TRUE(Utils::next(a, none, loop).isNull());
    EXPECT_TRUE(Utils::prev(a, none, loop).isNull());
  }
}
