/*
 * Pins down how the runtime's dynamic value behaves: the kind each constructor gives, its text
 * form, equality, conversion, ordering, and the lifetime of what it refers to. Conversions and
 * comparisons are tables of rows run through one loop. Lists and maps are shared by the values
 * copied from one another, while an object is reached through a handle that reads as null once the
 * object is freed or renews it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <span>
#include <thread>

#include "platform/runtime/Errors.h"
#include "platform/runtime/Value.h"

using namespace platform;

namespace {

// Its fixed text shows that Value::toString asks the object itself, as the last row of TextForm
// expects.
struct Thing : Object {
  std::string toText() const override { return "Thing"; }
};
// A sibling of Thing, there only as the wrong class for a cast.
struct Other : Object {};

// An input in the text and equality tables; in AsNumber it also marks rows whose result must be
// NaN.
const double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(Value, KindsStayApart) {
  EXPECT_EQ(Value().kind(), Value::Kind::Null);
  EXPECT_EQ(Value(nullptr).kind(), Value::Kind::Null);
  // A null C string gives Null, not empty text, and so does the empty list pointer below.
  EXPECT_EQ(Value(static_cast<const char*>(nullptr)).kind(), Value::Kind::Null);
  EXPECT_EQ(Value(true).kind(), Value::Kind::Bool);
  EXPECT_EQ(Value(3).kind(), Value::Kind::Int);
  EXPECT_EQ(Value(3.0).kind(), Value::Kind::Float);
  EXPECT_EQ(Value("x").kind(), Value::Kind::Text);
  EXPECT_EQ(Value::newList().kind(), Value::Kind::List);
  EXPECT_EQ(Value::newMap().kind(), Value::Kind::Map);
  EXPECT_EQ(Value(ListPtr()).kind(), Value::Kind::Null);
  // The typed readers do not convert: even the whole number 3.0 is refused as an int. Only
  // number() takes both numeric kinds.
  EXPECT_THROW(Value(3.0).intValue(), Error);
  EXPECT_THROW(Value(3).floatValue(), Error);
  EXPECT_THROW(Value(1).text(), Error);
  EXPECT_THROW(Value("f").call({}), Error);
  EXPECT_EQ(Value(3).number(), 3.0);
  EXPECT_EQ(Value(2.5).number(), 2.5);
}

TEST(Value, TextForm) {
  Thing t;
  Value nested = Value::list({1, 2.5, "a", Value(), Value::list({true})});
  Value map = Value::newMap();
  // "b" goes in before "a", so the expected "{b => 1, a => x}" shows insertion order rather than
  // sorted keys.
  map.map()->set("b", 1);
  map.map()->set("a", "x");
  struct Row { Value v; const char* text; };
  // Whole floats print without a fraction (1.0 as "1"), and text inside a container is not quoted.
  const Row rows[] = {
      {Value(), "null"}, {true, "true"}, {false, "false"}, {-7, "-7"}, {1.0, "1"}, {0.5, "0.5"},
      {1e21, "1e+21"}, {kQuietNaN, "NaN"}, {"text", "text"}, {Value::newList(), "[]"},
      {nested, "[1,2.5,a,null,[true]]"}, {map, "{b => 1, a => x}"}, {Value(&t), "Thing"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.v.toString(), r.text);
}

TEST(Value, ContainerHoldingItselfHasAFiniteTextForm) {
  Value list = Value::list({1});
  list.list()->push_back(list);
  Value map = Value::newMap();
  map.map()->set("self", map);
  // Reached from the map, the list is printed in full once, and only its reference to itself
  // becomes "...".
  map.map()->set("list", list);
  EXPECT_EQ(list.toString(), "[1,...]");
  EXPECT_EQ(map.toString(), "{self => ..., list => [1,...]}");
  // The same list twice side by side is no cycle.
  Value inner = Value::list({2});
  EXPECT_EQ(Value::list({inner, inner}).toString(), "[[2],[2]]");
  list.list()->clear();  // break the cycles so the test does not leak
  map.map()->clear();
}

TEST(Value, EqualityOfEveryKind) {
  Thing t1, t2;
  Value list = Value::list({1});
  Value fn = Value::function([](std::span<const Value>) { return Value(); });
  struct Row { Value a, b; bool equal; };
  // Booleans compare with numbers by value, so true equals 1 and 1.0 but not 2. Text never equals
  // a number here, null equals neither 0, "" nor false, and containers, objects and functions are
  // equal only to themselves, whatever they contain.
  const Row rows[] = {
      {Value(), Value(), true},       {Value(), 0, false},          {Value(), "", false},
      {Value(), false, false},        {true, 1, true},              {true, 1.0, true},
      {false, 0, true},               {1, 1.0, true},               {2, true, false},
      {"1", 1, false},                {"true", true, false},        {"a", "a", true},
      {"a", "A", false},              {kQuietNaN, kQuietNaN, false},          {list, list, true},
      {list, Value::list({1}), false}, {Value::newMap(), Value::newMap(), false},
      {Value(&t1), Value(&t1), true}, {Value(&t1), Value(&t2), false}, {fn, fn, true},
      {fn, Value::function([](std::span<const Value>) { return Value(); }), false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(sameAs(r.a, r.b), r.equal) << r.a.toString() << " vs " << r.b.toString();
    // The swapped operands must agree, since the kinds in a row often differ.
    EXPECT_EQ(sameAs(r.b, r.a), r.equal) << r.b.toString() << " vs " << r.a.toString();
  }
}

TEST(Value, ListsAndMapsAreShared) {
  Value a = Value::newList();
  Value b = a;
  b.list()->push_back(5);
  EXPECT_EQ(a.list()->size(), 1u);
  Value m = Value::newMap();
  Value m2 = m;
  m2.map()->set("k", 1);
  // Stops the test here if the key is missing, because the next line dereferences the result.
  ASSERT_NE(m.map()->find("k"), nullptr);
  EXPECT_EQ(m.map()->find("k")->intValue(), 1);
}

// A list's storage is reused by lists made after it is gone: each still holds only its own
// values, and the values of a list gone are released with it.
TEST(Value, ListsMadeAfterOthersAreGoneHoldOnlyTheirOwnValues) {
  // The function stored below captures a copy, so the use count tells whether that function is
  // still alive.
  auto token = std::make_shared<int>(1);
  {
    Value inner = Value::list({Value::function([token](std::span<const Value>) { return Value(); })});
    Value outer = Value::list({inner, Value(2), Value(3)});
    // Only "more than one" is required, as the number of copies made while storing the function
    // does not matter.
    EXPECT_GT(token.use_count(), 1);
  }
  EXPECT_EQ(token.use_count(), 1) << "a list gone, and the list it held, release their values";

  // Each round's lists end with the loop body, so the next round builds its lists after others are
  // gone.
  for (int round = 0; round < 3; ++round) {
    Value a = Value::list({Value(1), Value(2), Value(3)});
    Value b = Value::list({Value(4), Value(5)});
    ASSERT_EQ(a.list()->size(), 3u);
    ASSERT_EQ(b.list()->size(), 2u);
    EXPECT_EQ((*a.list())[2], Value(3));
    EXPECT_EQ((*b.list())[0], Value(4));
    EXPECT_EQ((*b.list())[1], Value(5));
    EXPECT_TRUE(Value::newList().list()->empty());
  }

  Value from = Value::list({Value("x"), Value(7)});
  Value copy = Value::listCopy(*from.list());
  // Compares the pointers, while the next check compares the contents: equal items in separate
  // lists.
  EXPECT_NE(copy.list(), from.list());
  EXPECT_EQ(*copy.list(), *from.list());
  copy.list()->push_back(Value(8));
  (*copy.list())[0] = Value("y");
  EXPECT_EQ(from.list()->size(), 2u) << "a copy is a list of its own";
  EXPECT_EQ((*from.list())[0], Value("x"));
}

TEST(Value, AsNumber) {
  Thing t;
  struct Row { Value in; double out; };
  // Text is read as far as it forms a number: " 3.5ab" skips the blank and stops at "a", giving
  // 3.5. Null is 0, yet empty or blank text is NaN.
  const Row rows[] = {
      {Value(), 0}, {true, 1}, {false, 0}, {7, 7}, {2.5, 2.5}, {" 3.5ab", 3.5}, {"12px", 12},
      {"0x10", 16}, {"-4e1", -40}, {Value::list({8}), kQuietNaN} /* "[8]" */, {Value("abc"), kQuietNaN},
      {Value(""), kQuietNaN}, {Value(" "), kQuietNaN}, {Value(&t), kQuietNaN},
  };
  for (const Row& r : rows) {
    double got = asNumber(r.in);
    // NaN is not equal to itself, so EXPECT_EQ would fail on these rows even when the result is
    // right.
    if (std::isnan(r.out)) { EXPECT_TRUE(std::isnan(got)) << r.in.toString(); }
    else EXPECT_EQ(got, r.out) << r.in.toString();
  }
}

TEST(Value, AsBoolean) {
  struct Row { Value in; bool out; };
  // Only true, a number equal to 1 and the exact text "true" count as true; 2 and the text "1" do
  // not.
  const Row rows[] = {
      {true, true}, {1, true}, {1.0, true}, {"true", true}, {false, false}, {0, false}, {2, false},
      {"True", false}, {"TRUE", false}, {"1", false}, {Value(), false}, {Value::list({true}), false},
  };
  for (const Row& r : rows) EXPECT_EQ(asBoolean(r.in), r.out) << r.in.toString();
}

TEST(Value, StrCompareIsByteOrder) {
  struct Row { Value one, two; bool before, after; };
  // Bytes compare as unsigned: 0xC3 is 195 and follows "a" (97), whereas as a signed char it would
  // be -61 and come first. Null sorts before empty text.
  const Row rows[] = {
      {"apple", "banana", true, false}, {"b", "a", false, true}, {"same", "same", false, false},
      {"ab", "abc", true, false},       {"Z", "a", true, false}, {"a", "\xC3\xA9", true, false},  // é's first byte 0xC3
      {Value(), "", true, false},       {"", Value(), false, true}, {Value(), Value(), false, false},
  };
  for (const Row& r : rows) {
    // Mode -1 asks whether the first sorts before the second; 0 and 1 both ask whether it sorts
    // after. Equal operands give false in all three.
    EXPECT_EQ(strCompare(r.one, r.two, -1), r.before) << r.one.toString() << " / " << r.two.toString();
    EXPECT_EQ(strCompare(r.one, r.two, 0), r.after) << r.one.toString() << " / " << r.two.toString();
    EXPECT_EQ(strCompare(r.one, r.two, 1), r.after);
  }
}

TEST(Value, ObjectHandlesReadAsGoneAfterFreeOrRenew) {
  auto t = std::make_unique<Thing>();
  Value v(t.get());
  EXPECT_EQ(v.object(), t.get());
  EXPECT_EQ(v.as<Thing>(), t.get());
  EXPECT_EQ(v.as<Other>(), nullptr);  // another class casts to null

  // Recycled: the same object renews its handle; the old value no longer reaches it.
  t->renewHandle();
  EXPECT_TRUE(v.isNull());
  EXPECT_EQ(v.object(), nullptr);
  EXPECT_EQ(v.toString(), "null");
  EXPECT_TRUE(sameAs(v, Value()));
  // A value made after the renewal takes the new handle and reaches the object again.
  Value fresh(t.get());
  EXPECT_EQ(fresh.as<Thing>(), t.get());

  // Freed, and the slot taken by a new object: the handle still reads as gone.
  Thing* old = t.get();
  t.reset();
  auto reuse = std::make_unique<Thing>();
  EXPECT_TRUE(fresh.isNull());
  EXPECT_EQ(fresh.object(), nullptr);
  EXPECT_FALSE(sameAs(fresh, Value(reuse.get())));
  (void)old;
}

TEST(Value, CopiedObjectHasItsOwnHandle) {
  Thing a;
  Thing b = a;
  // Had the copy taken over the handle of a, both values would lead to the same object.
  EXPECT_NE(Value(&a).object(), Value(&b).object());
  EXPECT_EQ(Value(&b).object(), &b);
}

TEST(Value, FunctionsCallWithTheirArguments) {
  Value add = Value::function([](std::span<const Value> args) { return Value(args[0].intValue() + args[1].intValue()); });
  Value args[] = {2, 3};
  EXPECT_EQ(add.call(args).intValue(), 5);
}

TEST(Value, ObjectsMadeOnSeveralThreadsKeepDistinctHandles) {
  // Loader threads may make engine objects while the main thread reads handles.
  std::vector<std::thread> threads;
  // Sized before the threads start, so the outer vector never moves and each thread touches only
  // its own inner one.
  std::vector<std::vector<std::unique_ptr<Thing>>> made(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&made, t] {
      for (int i = 0; i < 2000; ++i) {
        made[t].push_back(std::make_unique<Thing>());
        // Frees the oldest object on every third pass, so handles are given back while other
        // threads take new ones. Of 2000 objects, 667 go and 1333 stay per thread.
        if (i % 3 == 0) made[t].erase(made[t].begin());
      }
    });
  }
  for (auto& th : threads) th.join();
  // Holds the slots of live objects across all threads; an insert that fails means two of them
  // share one.
  std::set<uint32_t> slots;
  for (auto& list : made) {
    for (auto& obj : list) {
      EXPECT_EQ(Value(obj.get()).object(), obj.get());
      EXPECT_TRUE(slots.insert(obj->handle().slot()).second);
    }
  }
}
