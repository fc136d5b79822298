#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/OrderedMap.h"

using platform::OrderedMap;

TEST(OrderedMap, KeepsInsertionOrderThroughReplaceAndRemove) {
  OrderedMap<int> m;
  m.set("c", 1);
  m.set("a", 2);
  m.set("b", 3);
  m.set("a", 20);  // replacing keeps the place
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_TRUE(m.remove("c"));
  EXPECT_FALSE(m.remove("c"));
  m["d"] = 4;
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"a", "b", "d"}));
  // Lookups still find the entries that moved up.
  ASSERT_NE(m.find("a"), nullptr);
  EXPECT_EQ(*m.find("a"), 20);
  EXPECT_EQ(*m.find("b"), 3);
  EXPECT_EQ(*m.find("d"), 4);
  EXPECT_EQ(m.find("c"), nullptr);
  int sum = 0;
  for (const auto& [k, v] : m) sum += v;
  EXPECT_EQ(sum, 27);
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_FALSE(m.contains("a"));
}

// A map that grows from a handful of keys to many, and shrinks again, keeps every key findable
// and its order, whatever the size (small maps are walked, large ones indexed).
TEST(OrderedMap, FindsEveryKeyWhileGrowingAndShrinking) {
  for (const int count : {1, 5, 11, 12, 13, 40}) {
    SCOPED_TRACE(count);
    OrderedMap<int> m;
    std::vector<std::string> expected;
    for (int i = count - 1; i >= 0; --i) {
      m.set("k" + std::to_string(i), i);
      expected.push_back("k" + std::to_string(i));
    }
    m["k0"] = 100;  // an existing key: no new entry
    EXPECT_EQ(m.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(m.keys(), expected);
    for (int i = 0; i < count; ++i) {
      const int* v = m.find("k" + std::to_string(i));
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(*v, i == 0 ? 100 : i);
    }
    EXPECT_EQ(m.find("k" + std::to_string(count)), nullptr);
    // Every other key removed, from the front: the rest move up and are still found.
    for (int i = count - 1; i >= 0; i -= 2) {
      EXPECT_TRUE(m.remove("k" + std::to_string(i)));
      expected.erase(std::find(expected.begin(), expected.end(), "k" + std::to_string(i)));
    }
    EXPECT_EQ(m.keys(), expected);
    for (int i = 0; i < count; ++i) {
      const bool kept = (count - 1 - i) % 2 == 1;
      EXPECT_EQ(m.contains("k" + std::to_string(i)), kept) << i;
      if (kept) {
        ASSERT_NE(m.find("k" + std::to_string(i)), nullptr);
        EXPECT_EQ(*m.find("k" + std::to_string(i)), i == 0 ? 100 : i);
      }
    }
    // A key added after the removals goes last and is found.
    m.set("new", -1);
    expected.push_back("new");
    EXPECT_EQ(m.keys(), expected);
    EXPECT_EQ(*m.find("new"), -1);
    m.clear();
    EXPECT_EQ(m.find("new"), nullptr);
    m.set("again", 7);
    EXPECT_EQ(*m.find("again"), 7);
  }
}
