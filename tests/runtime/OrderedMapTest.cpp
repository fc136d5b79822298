#include <gtest/gtest.h>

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
