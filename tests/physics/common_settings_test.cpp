/*
 * Pins down the numeric behaviour of the shared physics settings and the colour type: how friction
 * and restitution are mixed, the derived angular limits, the throwing assertion, and fractions
 * becoming bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "physics/common/KpColor.h"
#include "physics/common/KpSettings.h"

namespace physics {
namespace {

TEST(KpSettingsTest, MixingRules) {
  // Friction mixes as a geometric mean: sqrt(0.25 * 0.49) = 0.35. One frictionless side gives 0,
  // and a negative product gives NaN.
  EXPECT_DOUBLE_EQ(KpSettings::kpMixFriction(0.25, 0.49), 0.35);
  EXPECT_EQ(KpSettings::kpMixFriction(0.0, 3.0), 0.0);
  EXPECT_TRUE(std::isnan(KpSettings::kpMixFriction(-1.0, 3.0)));
  struct Row {
    double a, b, expected;
  };
  const Row rows[] = {{0.3, 0.3, 0.3}, {0.8, 0.1, 0.8}, {0.1, 0.8, 0.8}};
  for (const Row& r : rows) EXPECT_EQ(KpSettings::kpMixRestitution(r.a, r.b), r.expected);
  // The larger restitution wins, but NaN must propagate, which a plain greater-than choice might
  // lose.
  EXPECT_TRUE(std::isnan(KpSettings::kpMixRestitution(0.5, NAN)));
}

TEST(KpSettingsTest, DerivedConstantsAndAssertion) {
  EXPECT_EQ(KpSettings::kp_angularSlop, 0.03490658503988659);
  EXPECT_EQ(KpSettings::kp_angularSlop, KpSettings::kp_angularSleepTolerance);
  EXPECT_EQ(KpSettings::kp_maxAngularCorrection, 0.13962634015954636);
  EXPECT_EQ(KpSettings::kp_maxRotationSquared, 2.4674011002723395);
  EXPECT_NO_THROW(KpSettings::kpAssert(true));
  try {
    KpSettings::kpAssert(false);
    FAIL() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Assertion Failed");
  }
}

TEST(KpColorTest, ComponentsTruncateAfterClamping) {
  EXPECT_EQ(KpColor(0.5, 0.9, 0.5).get_color(), 0x7FE57F);
  KpColor c(0, 0, 0);
  c.set(0.9, 0.7, 0.7);
  EXPECT_EQ(c.get_color(), 0xE5B2B2);
  EXPECT_EQ(KpColor(1, 1, 1).get_color(), 0xFFFFFF);
  struct Row {
    double fraction;
    int32_t stored;
  };
  // Fractions are clamped to 0..1, scaled by 255 and truncated: 0.25 gives 63.75, stored as 63.
  // NaN is stored as 0.
  const Row rows[] = {{-0.2, 0}, {1.7, 255}, {0.25, 63}, {0.3, 76}, {NAN, 0}};
  for (const Row& r : rows) {
    KpColor k(0, 0, 0);
    EXPECT_EQ(k.set_r(r.fraction), r.stored) << r.fraction;
    EXPECT_EQ(k._r, r.stored);
  }
  KpColor k(0.5, 0.5, 0.5);
  EXPECT_EQ(k.set_g(0.6), 153.0);
  EXPECT_EQ(k._r, 127);
  EXPECT_EQ(k._b, 127);
}

}  // namespace
}  // namespace physics
