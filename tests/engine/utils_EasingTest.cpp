/*
 * Pins down the numeric shape of the easing curves and the ways of reaching them by name. Curves
 * are shared static objects on Easing, found through Easing::get or through the class registry,
 * and evaluated with apply(t). The tests compare sampled values, behaviour outside 0..1, jumps
 * next to the ends and the peaks of overshooting curves. Two tests overwrite the static quadOut
 * and must put it back, since later lookups in the same process read the same pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/utils/motion/Easing.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Reflected.h"

using kettrin::utils::motion::Easing;
using kettrin::utils::motion::EasingFunction;

namespace {

// EXPECT_NE does not stop the test, so an unknown name must still return something. NAN fails the
// caller's comparison too, without dereferencing null.
double ease(const char* name, double t) {
  const EasingFunction* f = Easing::get(name);
  EXPECT_NE(f, nullptr) << name;
  return f ? f->apply(t) : NAN;
}

}  // namespace

TEST(Easing, EveryCurveIsReachableByItsNameAndEndsAtZeroAndOne) {
  // A changed number of curves stops the test here, so a curve added or removed has to be
  // reflected in this figure.
  ASSERT_EQ(Easing::count, 45);
  for (int i = 0; i < Easing::count; ++i) {
    const std::string name(Easing::names()[i]);
    const EasingFunction* f = Easing::get(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->apply(0), 0.0) << name;
    EXPECT_EQ(f->apply(1), 1.0) << name;
  }
  // Equality treats -0.0 and 0.0 as the same, so the loop above cannot see the sign; circInOut is
  // expected to give negative zero at its start.
  EXPECT_TRUE(std::signbit(Easing::circInOut->apply(0)));
  EXPECT_EQ(Easing::get("linear"), Easing::linear);
  EXPECT_EQ(Easing::get("bounceInOut"), Easing::bounceInOut);
  EXPECT_EQ(Easing::get("warpIn"), Easing::warpIn);
  EXPECT_EQ(Easing::get("warpOut"), Easing::warpOut);
}

// Lookup ignores neither case nor trailing blanks, and a method name such as apply is not a curve.
TEST(Easing, NamesAreMatchedExactly) {
  for (const char* name : {"WarpIn", "Linear", "LINEAR", "warpin", "linear ", "", "apply"}) {
    EXPECT_EQ(Easing::get(name), nullptr) << name;
  }
}

TEST(Easing, WritingByNameAcceptsOnlyTheCurvesOwnClass) {
  const auto* saved = Easing::quadOut;
  // The return value tells only whether the name exists, not whether the value was accepted. A
  // quadIn object offered to quadOut therefore returns true and leaves the static null, while the
  // misspelt QuadOut returns false.
  EXPECT_TRUE(Easing::set("quadOut", Easing::quadIn));
  EXPECT_EQ(Easing::quadOut, nullptr);
  EXPECT_TRUE(Easing::set("quadOut", saved));
  EXPECT_EQ(Easing::quadOut, saved);
  EXPECT_FALSE(Easing::set("QuadOut", saved));
}

// The base class is a constant 0, so it does not reach 1 at t = 1 as the named curves do.
TEST(Easing, BaseCurveGivesZero) {
  EasingFunction base;
  EXPECT_EQ(base.apply(0), 0.0);
  EXPECT_EQ(base.apply(1), 0.0);
}

// Values rounded to seven decimals.
TEST(Easing, SamplePoints) {
  struct Row {
    const char* name;
    double at25, at50, at75;
  };
  // The OutIn rows can be checked by hand: the first half is the Out curve at double speed and
  // half height, the second half the In curve above 0.5. For quadOutIn at 0.25, quadOut(0.5) / 2 =
  // 0.375; at 0.75, 0.5 + quadIn(0.5) / 2 = 0.625.
  const std::vector<Row> rows = {
      {"sineIn", 0.0761205, 0.2928932, 0.6173166},     {"sineOutIn", 0.3535534, 0.5, 0.6464466},
      {"quadOutIn", 0.375, 0.5, 0.625},                {"quartOutIn", 0.46875, 0.5, 0.53125},
      {"cubicOutIn", 0.4375, 0.5, 0.5625},             {"expoIn", 0.0055243, 0.03125, 0.1767767},
      {"expoOutIn", 0.484375, 0.5, 0.515625},          {"circIn", 0.0317542, 0.1339746, 0.3385622},
      {"circOutIn", 0.4330127, 0.5, 0.5669873},        {"bounceIn", 0.0273438, 0.234375, 0.5273438},
      {"bounceOut", 0.4726562, 0.765625, 0.9726562},   {"bounceInOut", 0.1171875, 0.5, 0.8828125},
      {"bounceOutIn", 0.3828125, 0.5, 0.6171875},      {"backIn", -0.0641366, -0.0876975, 0.1825903},
      {"backOut", 0.8174097, 1.0876975, 1.0641366},    {"backInOut", -0.0996818, 0.5, 1.0996818},
      {"backOutIn", 0.5438487, 0.5, 0.4561513},        {"elasticIn", -0.0055243, -0.015625, 0.0883883},
      {"elasticOut", 0.9116117, 1.015625, 1.0055243},  {"elasticInOut", -0.0078125, 0.5, 1.0078125},
      {"elasticOutIn", 0.5078125, 0.5, 0.4921875},
  };
  for (const Row& r : rows) {
    // Rounding to seven decimals can be off by 5e-8, and the tolerance sits just above that.
    EXPECT_NEAR(ease(r.name, 0.25), r.at25, 5.1e-8) << r.name;
    EXPECT_NEAR(ease(r.name, 0.5), r.at50, 5.1e-8) << r.name;
    EXPECT_NEAR(ease(r.name, 0.75), r.at75, 5.1e-8) << r.name;
  }
}

TEST(Easing, FixedValuesAndUnclampedFormulasOutsideZeroToOne) {
  struct Row {
    const char* name;
    double t, expected;
  };
  // The circ curves return fixed numbers where a quarter circle would need the root of a negative,
  // such as 1 - 2.25 for circIn at 1.5. Polynomial and sine curves simply run on: quintOutIn at 2
  // is 0.5 + 3^5 / 2 = 122. The warp curves are steps, so values right beside a step matter.
  const std::vector<Row> rows = {
      {"circIn", -2, 0},         {"circIn", 1.5, 0},      {"circOut", -0.1, 0},     {"circOut", 2.5, 0},
      {"circInOut", -0.6, 0.5},  {"circInOut", 1.6, 0.5}, {"circOutIn", -0.1, 0},   {"circOutIn", 1.1, 1},
      {"linear", 7, 7},          {"quadIn", 2, 4},        {"quintOutIn", 2, 122},   {"sineIn", 2, 2},
      {"warpOut", 0, 0},         {"warpOut", 1e-9, 1},    {"warpIn", 0.999, 0},     {"warpInOut", 0.4999, 0},
      {"warpInOut", 0.5, 1},     {"warpOutIn", 1e-9, 0.5}, {"warpOutIn", 0.999, 0.5}, {"expoOutIn", 0.5, 0.5},
  };
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(ease(r.name, r.t), r.expected) << r.name << " at " << r.t;
}

TEST(Easing, StepsBesideTheFixedEnds) {
  // The exponential term never reaches zero by itself: beside the exact end it is still 2^-10 =
  // 0.0009765625. In expoOutIn the halves are scaled by 0.5, so the gap on either side of the
  // middle is 2^-11.
  EXPECT_NEAR(Easing::expoIn->apply(1e-12), 0.0009765625, 1e-10);
  EXPECT_NEAR(Easing::expoOut->apply(1 - 1e-12), 1 - 0.0009765625, 1e-10);
  EXPECT_NEAR(Easing::expoOutIn->apply(0.5 - 1e-12), 0.49951171875, 1e-10);
  EXPECT_NEAR(Easing::expoOutIn->apply(0.5 + 1e-12), 0.50048828125, 1e-10);
}

TEST(Easing, BounceBaseBreakpoints) {
  // The curve consists of parabolas with joints at 1, 2 and 2.5 parts of 2.75, where it touches 1.
  // Between the joints it dips to 0.75, 0.9375 and 0.984375. In the first stretch 7.5625 * (0.5 /
  // 2.75)^2 = 0.25.
  const auto* b = Easing::bounceOut;
  EXPECT_DOUBLE_EQ(b->apply(0.5 / 2.75), 0.25);
  EXPECT_NEAR(b->apply(1 / 2.75), 1, 1e-15);
  EXPECT_NEAR(b->apply(2 / 2.75), 1, 1e-15);
  EXPECT_NEAR(b->apply(2.5 / 2.75), 1, 1e-15);
  EXPECT_DOUBLE_EQ(b->apply(1.5 / 2.75), 0.75);
  EXPECT_DOUBLE_EQ(b->apply(2.25 / 2.75), 0.9375);
  EXPECT_DOUBLE_EQ(b->apply(2.625 / 2.75), 0.984375);
}

TEST(Easing, OvershootExtremes) {
  struct Row {
    const char* name;
    double t, expected;
  };
  // These t values lie at the curves' turning points, where the slope is nearly zero, so four
  // decimals of t are enough. In and Out rows mirror each other: 0.4199 + 0.5801 = 1 and -0.1 +
  // 1.1 = 1.
  const std::vector<Row> rows = {{"backIn", 0.4199, -0.1}, {"backOut", 0.5801, 1.1},
                                 {"backInOut", 0.2406, -0.10015}, {"backInOut", 0.7594, 1.10015},
                                 {"elasticOut", 0.1347, 1.37310}, {"elasticIn", 0.8653, -0.37310}};
  for (const Row& r : rows) EXPECT_NEAR(ease(r.name, r.t), r.expected, 5e-5) << r.name;
}

TEST(Easing, CurvesByNameThroughTheClassRegistry) {
  const platform::ClassInfo* easing = platform::ClassRegistry::find("com.kettrin.utils.motion.Easing");
  ASSERT_NE(easing, nullptr);
  for (int i = 0; i < Easing::count; ++i) {
    const std::string name(Easing::names()[i]);
    platform::Value v = easing->getStatic(name);
    ASSERT_TRUE(v.isObject()) << name;
    // Both routes must hand out the very same object, not an equal copy.
    EXPECT_EQ(v.as<EasingFunction>(), Easing::get(name)) << name;
  }
  EXPECT_TRUE(easing->getStatic("WarpIn").isNull());
  EXPECT_EQ(easing->getStatic("warpIn").as<kettrin::utils::motion::WarpIn>(), Easing::warpIn);

  // "apply" by name converts its argument to a number; an absent one counts as 0.
  auto* quad = easing->getStatic("quadIn").as<platform::Reflected>();
  ASSERT_NE(quad, nullptr);
  const platform::Value half[] = {platform::Value(0.5)};
  EXPECT_EQ(quad->callMember("apply", half)->floatValue(), 0.25);
  // The string "2" is converted to the number 2 before squaring, hence 4.
  const platform::Value text[] = {platform::Value("2")};
  EXPECT_EQ(quad->callMember("apply", text)->floatValue(), 4);
  EXPECT_EQ(quad->callMember("apply", {})->floatValue(), 0);

  // Written by name, a static takes only an instance of its own curve class.
  const auto* saved = Easing::quadOut;
  // As with Easing::set, a curve of the wrong class is not ignored but clears the static, so saved
  // has to be written back afterwards.
  easing->setStatic("quadOut", easing->getStatic("quadIn"));
  EXPECT_EQ(Easing::quadOut, nullptr);
  easing->setStatic("quadOut", platform::Value(saved));
  EXPECT_EQ(Easing::quadOut, saved);
  EXPECT_EQ(platform::ClassRegistry::find("com.kettrin.utils.motion.BounceInOut")->name(),
            "com.kettrin.utils.motion.BounceInOut");
}
