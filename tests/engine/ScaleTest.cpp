// Scale modes and asset scales: names, fall-backs and the identity of the shared scales.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/Scale.h"
#include "engine/graphics/ScaleMode.h"

using kettrin::graphics::Scale;
using kettrin::graphics::ScaleMode;

// Modes are plain integers, so nothing stops a caller from passing a number outside 0 to 5. Both
// directions answer such input with NO_SCALING instead of failing.
TEST(ScaleModeTest, NamesConvertBothWaysAndUnknownsFallBack) {
  struct Row {
    std::string name;
    int value;
  };
  const Row exact[] = {{"NO_SCALING", 0},
                       {"FULLSCREEN", 1},
                       {"STRETCH_TO_FIT", 2},
                       {"SCALE_TO_FIT_LETTERBOX", 3},
                       {"SCALE_TO_FIT_FILL", 4},
                       {"SCALE_TO_FIT_FULLSCREEN", 5}};
  for (const Row& r : exact) {
    EXPECT_EQ(ScaleMode::fromString(r.name), r.value) << r.name;
    EXPECT_EQ(ScaleMode::toString(r.value), r.name) << r.value;
  }
  // Names are matched exactly: case, blanks and prefixes all miss.
  for (const char* miss : {"scale_to_fit_letterbox", "", " FULLSCREEN", "FULLSCREEN ", "SCALE_TO_FIT", "5"}) {
    EXPECT_EQ(ScaleMode::fromString(miss), ScaleMode::NO_SCALING) << '"' << miss << '"';
  }
  // The last value is the smallest 32-bit integer, written as a subtraction because 2147483648
  // does not fit an int before the minus is applied.
  for (int outside : {6, -1, 100, -2147483647 - 1}) {
    EXPECT_EQ(ScaleMode::toString(outside), "NO_SCALING") << outside;
  }
  EXPECT_EQ(ScaleMode::_new(4), 4);
}

// Addresses are compared as well as values, since fromString returns a reference to a shared
// object and callers may rely on its identity.
TEST(ScaleTest, FromStringGivesTheSharedInstancesByIdentity) {
  struct Row {
    std::string text;
    const Scale* shared;
    double value;
  };
  const Row rows[] = {{"1x", &Scale::_1X, 1.0},
                      {"1.5x", &Scale::_1_5X, 1.5},
                      {"2x", &Scale::_2X, 2.0},
                      {"3x", &Scale::_3X, 3.0},
                      {"4x", &Scale::_4X, 4.0}};
  for (const Row& r : rows) {
    const Scale& first = Scale::fromString(r.text);
    EXPECT_EQ(&first, r.shared) << r.text;
    EXPECT_EQ(&Scale::fromString(r.text), &first) << "same object on every call: " << r.text;
    EXPECT_EQ(first.value, r.value);
    EXPECT_EQ(first.toString(), r.text);
  }
  // The text is matched, not parsed as a number: "1.50x" misses although it equals 1.5. A miss
  // returns the shared 1x object itself, not an equal copy.
  for (const char* miss : {"2X", "1.50x", "", "x", "2", "4x ", "0.5x"}) {
    EXPECT_EQ(&Scale::fromString(miss), &Scale::_1X) << '"' << miss << '"';
  }
}

TEST(ScaleTest, MadeScalesAreSeparateObjectsWrittenByFactor) {
  const Scale two(2.0);
  EXPECT_NE(&two, &Scale::_2X);
  EXPECT_EQ(two.toString(), "2x");
  struct Row {
    double value;
    std::string text;
  };
  // The factor is compared without tolerance: 1.5 is written "1.5x", but 1.5000000001 is not.
  const Row rows[] = {{2.5, ""}, {0.0, ""}, {1.5000000001, ""}, {-1.0, ""}, {1.5, "1.5x"}, {4.0, "4x"}};
  for (const Row& r : rows) {
    EXPECT_EQ(Scale(r.value).toString(), r.text) << r.value;
  }
}
