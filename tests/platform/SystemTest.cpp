/*
 * Checks that the clock reads from an installed source and that a seed makes the generator repeat
 * a known sequence.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/system/Clock.h"
#include "platform/system/Random.h"

using namespace platform;

TEST(Clock, TimeSourceCanBeReplaced) {
  int32_t now = 1000;
  setTimeSource([&] { return now; });
  EXPECT_EQ(getTimer(), 1000);
  now += 16;
  EXPECT_EQ(getTimer(), 1016);
  setTimeSource(nullptr);
  int32_t a = getTimer();
  int32_t b = getTimer();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
}

TEST(Random, SeedReplaysTheStandardSequence) {
  Random::setSeed(42);
  std::vector<double> first;
  for (int i = 0; i < 5; ++i) first.push_back(Random::next());
  Random::setSeed(42);
  std::mt19937_64 reference(42);
  for (int i = 0; i < 5; ++i) {
    double r = Random::next();
    EXPECT_EQ(r, first[static_cast<std::size_t>(i)]);
    // The top 53 bits over 2^53 fit a double without rounding, so even the largest draw stays
    // below 1.
    EXPECT_EQ(r, static_cast<double>(reference() >> 11) / 9007199254740992.0);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}
