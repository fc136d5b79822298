// The scripting interface's random numbers, texts for the bitmap fonts, colour filters and
// the outside services that this platform lacks.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "engine/behavior/Script.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/system/Random.h"

using kettrin::behavior::Script;
using platform::Value;

namespace {

TEST(ScriptRandom, BoundsInEitherOrder) {
  platform::Random::setSeed(7);
  std::set<int32_t> seen;
  for (int i = 0; i < 400; ++i) {
    int32_t r = Script::randomInt(6, 1);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 6);
    seen.insert(r);
    double f = Script::randomFloatBetween(3, -1);
    ASSERT_GE(f, -1);
    ASSERT_LT(f, 3);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(Script::randomInt(5, 5), 5);
  EXPECT_EQ(Script::randomFloatBetween(2, 2), 2);
  // The extremes of the Int range do not overflow.
  int32_t wide = Script::randomInt(INT32_MIN, INT32_MAX);
  EXPECT_GE(wide, INT32_MIN);
}

TEST(ScriptText, PseudoUnicodeEscapes) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {Case{"abc", "abc"}, Case{"caf\xC3\xA9", "caf~x00E9"}, Case{"\xE2\x82\xAC", "~x20AC"},
                        Case{"\xF0\x9F\x98\x80!", "~x1F600!"},
                        // A broken sequence leaves the text as it is.
                        Case{"a\xC3", "a\xC3"}, Case{"\xE2\x28\xA1", "\xE2\x28\xA1"}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Script::convertToPseudoUnicode(c.in), c.out);
  }
}

std::array<double, 20> matrixOf(const Script::Filter& f) { return f->matrix(); }

TEST(ScriptFilters, FixedMatricesAndAdjustments) {
  auto gray = matrixOf(Script::createGrayscaleFilter());
  EXPECT_EQ(gray[0], 0.5);
  EXPECT_EQ(gray[4], 0);
  EXPECT_EQ(gray[18], 1);
  auto sepia = matrixOf(Script::createSepiaFilter());
  EXPECT_EQ(sepia[4], 30);
  EXPECT_EQ(sepia[9], 20);
  EXPECT_EQ(sepia[14], 0);
  auto negative = matrixOf(Script::createNegativeFilter());
  EXPECT_EQ(negative[0], -1);
  EXPECT_EQ(negative[4], 255);
  auto bright = matrixOf(Script::createBrightnessFilter(50));
  EXPECT_DOUBLE_EQ(bright[4], 127.5);
  EXPECT_DOUBLE_EQ(bright[9], 127.5);
  EXPECT_DOUBLE_EQ(bright[14], 127.5);
  EXPECT_DOUBLE_EQ(bright[0], 1);
  // Full saturation and a hue turn of 0 leave colours as they are.
  for (auto m : {matrixOf(Script::createSaturationFilter(100)), matrixOf(Script::createHueFilter(0))}) {
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 5; ++col) EXPECT_NEAR(m[row * 5 + col], row == col ? 1 : 0, 1e-9) << row << "," << col;
    }
  }
  // A white tint at full amount makes each channel the pixel's luminance.
  auto tint = matrixOf(Script::createTintFilter(0xFFFFFF));
  EXPECT_NEAR(tint[0], 0.212671, 1e-9);
  EXPECT_NEAR(tint[1], 0.71516, 1e-9);
}

TEST(ScriptServices, FixedAnswersByName) {
  const platform::ClassInfo& cls = Script::staticClass();
  auto call = [&](const char* name) { return cls.getStatic(name).call({}); };
  EXPECT_EQ(call("kongregateGetUsername").text(), "Guest");
  EXPECT_TRUE(call("kongregateIsGuest").boolValue());
  EXPECT_EQ(call("kongregateGetUserID").intValue(), 0);
  EXPECT_EQ(call("gameCenterGetPlayerName").text(), "None");
  EXPECT_EQ(call("gameCenterGetPlayerID").text(), "None");
  EXPECT_FALSE(call("gameCenterIsAuthenticated").boolValue());
  EXPECT_FALSE(call("getGPGConnectionInfo").boolValue());
  EXPECT_TRUE(call("getCompletedGPGQuests").list()->empty());
  EXPECT_EQ(call("gameURL").text(), "");
  EXPECT_TRUE(call("vibrate").isNull());
}

}  // namespace
