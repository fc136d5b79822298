/*
 * Checks packed and floating-point colours, the 4 x 5 colour matrix and the simulation of colour
 * deficiencies against numbers worked out by hand. Tables of cases carry much of it: a case builds
 * a value or applies an operation to a new matrix, and the twenty entries are then flattened row
 * by row and compared. Some matrix operations multiply into what is already there and others
 * replace it, so the order of calls within a test is often the point. The last tests reach the
 * same operations by name, where arguments arrive as generic values and may be missing.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/utils/ARGB.h"
#include "engine/utils/ColorMatrix.h"
#include "engine/utils/RGB.h"
#include "platform/runtime/ClassRegistry.h"

using namespace kettrin::utils;

namespace {

// 1 / 255 cut to fifteen significant digits. A product with it can differ in the last bits from a
// division by 255, and the exact comparisons below depend on using the same constant.
constexpr double K = 0.00392156862745098;
// Colours with the top bit set do not fit a signed literal. The conversion keeps the bits, so
// 0xFF000000 becomes -16777216.
constexpr int32_t c32(uint32_t v) { return static_cast<int32_t>(v); }

using Rows = std::array<double, 20>;

// Entry (row, column), counted from 1, lands at index 5 * (row - 1) + (column - 1): m15 is at 4,
// m25 at 9 and m45 at 19.
Rows rowsOf(const ColorMatrix& m) {
  double v[20];
  m.values(v);
  Rows out;
  for (int i = 0; i < 20; ++i) out[i] = v[i];
  return out;
}

// A tolerance of 0 demands equal values, though 0 and -0 still count as equal. The message turns
// index 9 into row 2 column 5.
void expectRows(const ColorMatrix& m, const Rows& expected, double tolerance, const char* what) {
  const Rows got = rowsOf(m);
  for (int i = 0; i < 20; ++i)
    EXPECT_NEAR(got[i], expected[i], tolerance) << what << ": row " << i / 5 + 1 << " column " << i % 5 + 1;
}

// The fifth entry of each row is the offset added after the multiplication. Offsets are on the
// scale 0 to 255, not 0 to 1.
const Rows kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

}  // namespace

TEST(ColourValues, RGBBytesRoundHalfAwayAndSpillUnmasked) {
  // 0.5 * 255 = 127.5 rounds up to 128, which is 0x80.
  RGB c(1, 0.5, 0);
  EXPECT_EQ(c.get24(), 0xFF8000);
  EXPECT_EQ(c.getG8(), 128);
  RGB over(1.5, 0, 0);
  // 1.5 * 255 = 382.5 becomes 383, or 0x17F. It is neither clamped nor masked, so when packed its
  // ninth bit lands in bit 24, above the red byte.
  EXPECT_EQ(over.getR8(), 383);
  EXPECT_EQ(over.get24(), 0x17F0000);
  // -127.5 rounds away from zero to -128, and NaN turns into 0.
  RGB neg(-0.5, std::numeric_limits<double>::quiet_NaN(), 0);
  EXPECT_EQ(neg.getR8(), -128);
  EXPECT_EQ(neg.getG8(), 0);
  RGB s;
  // Whole-number input is masked to a byte before scaling: 300 & 255 = 44.
  s.set24(300, 0, 255);
  EXPECT_EQ(s.r, 44 * K);
  EXPECT_EQ(s.b, 255 * K);
  // multiplied by K, not divided by 255: 33 is the first byte where the two differ
  s.set24(33, 0, 0);
  EXPECT_EQ(s.r, 33 * K);
  EXPECT_NE(s.r, 33 / 255.0);
}

TEST(ColourValues, PackedStaticsTable) {
  struct Row {
    const char* what;
    int32_t got, expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The two classes treat large values differently. RGB masks whole numbers and clamps fractions,
  // so 2.0 gives 0xFF while -1 and NaN give 0. In ARGB, setR masks but setG, setB and setRGB do
  // not: green 0x1FF shifted by 8 is 0x1FF00, which reaches into red, and red 256 in setRGB lands
  // in the alpha byte. Alpha comes first in the ARGB argument lists.
  const std::vector<Row> rows = {
      {"RGB.setRf 2", RGB::setRf(0x123456, 2.0), 0xFF3456},
      {"RGB.setRf -1", RGB::setRf(0x123456, -1), 0x003456},
      {"RGB.setRf NaN", RGB::setRf(0x123456, nan), 0x003456},
      {"RGB.setRGBi masks", RGB::setRGBi(256, 0, 0), 0},
      {"RGB.setRGBf clamps", RGB::setRGBf(2, 0.5, -1), 0xFF8000},
      {"RGB.setG masks", RGB::setG(0, 0x1FF), 0xFF00},
      {"RGB.getR", RGB::getR(c32(0xFF804020u)), 0x80},
      {"ARGB.setRGB spills", ARGB::setRGB(0, 256, 0, 0), 0x01000000},
      {"ARGB.setG does not mask", ARGB::setG(0, 0x1FF), 0x0001FF00},
      {"ARGB.setB does not mask", ARGB::setB(0, 0x1FF), 0x1FF},
      {"ARGB.setR masks", ARGB::setR(0, 0x1FF), 0xFF0000},
      {"ARGB.getA white", ARGB::getA(ARGB::WHITE), 255},
      {"ARGB.setARGBi", ARGB::setARGBi(0x1FF, 0, 0, 0), c32(0xFF000000u)},
      {"ARGB.setARGBf", ARGB::setARGBf(1, 1, 0, 0.5), c32(0xFFFF0080u)},
      {"ARGB.setA", ARGB::setA(0x123456, 0x80), c32(0x80123456u)},
      {"ARGB.setAf", ARGB::setAf(c32(0xFF123456u), 0), 0x123456},
      {"ARGB.getRGB", ARGB::getRGB(c32(0x80123456u)), 0x123456},
      {"ARGB.WHITE", ARGB::WHITE, -1},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;
  // Exact equality holds because 255 times the constant rounds to 1.0. It stands apart from the
  // table, whose rows hold whole numbers.
  EXPECT_EQ(ARGB::getAf(ARGB::WHITE), 1.0);
}

TEST(ColourValues, ARGBConversionLerpAndCopy) {
  ARGB c = ARGB::toARGB(c32(0x80FF0000u));
  EXPECT_EQ(c.a, 128 * K);
  EXPECT_EQ(c.r, 1.0);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 0);
  // Unpacking and packing again must give the same bits: 0x80 is stored as 128 / 255 and rounds
  // back to 128.
  EXPECT_EQ(c.get32(), c32(0x80FF0000u));
  EXPECT_EQ(c.get24(), 0xFF0000);

  ARGB from(0.1, 0.2, 0.3, 0.4), to(1, 1, 1, 1), out;
  from.lerp(to, 0, out);
  EXPECT_EQ(out.a, 0.1);
  EXPECT_EQ(out.b, 0.4);
  // The first channel becomes 0.1 + (1 - 0.1) * 0.5 = 0.55. With the result written over the
  // source, each channel has to be read before it is replaced.
  from.lerp(to, 0.5, from);  // result may be this
  EXPECT_DOUBLE_EQ(from.a, 0.55);

  RGB a(0, 0, 0), b(1, 1, 1), r;
  // The argument order differs from the ARGB version: here the result comes before the factor. A
  // factor of 2 goes past the target, 0 + (1 - 0) * 2 = 2.
  a.lerp(b, r, 2);  // not clamped
  EXPECT_EQ(r.g, 2);

  ARGB target;
  // copy() writes into its argument and returns that same object, not the source.
  EXPECT_EQ(&to.copy(target), &target);
  EXPECT_EQ(target.a, 1);
  ARGB s;
  s.set32(0x1FF, 0, 0, 0);
  EXPECT_EQ(s.a, 255 * K);
}

TEST(ColourMatrix, CombiningOperationsOnANewMatrix) {
  const double Lr = ColorMatrix::LUMA_R, Lg = ColorMatrix::LUMA_G, Lb = ColorMatrix::LUMA_B;
  struct Row {
    const char* what;
    // A plain function pointer is enough since the lambdas capture nothing. The returned reference
    // is compared with the input to show that calls can be chained.
    ColorMatrix& (*build)(ColorMatrix&);
    Rows expected;
    // 0 where the entries must match exactly, a small margin where the expected digits are
    // shortened or sines and cosines add rounding.
    double tolerance;
  };
  // Some rows worked out: brightness 0.25 adds 0.25 * 255 = 63.75. Contrast 0.25 scales by 1.25
  // and adds -128 * 0.25 = -32, which keeps 128 in place. The bytes of 0x336699 are 0.2, 0.4 and
  // 0.6 of 255 and scale the three luma rows. Threshold 100 multiplies the luma by 256 and
  // subtracts 256 * 100 = 25600. In setChannels the bits 1, 2, 4 and 8 pick red, green, blue and
  // alpha, and the picked ones are averaged: 7 gives thirds, 15 quarters, 8 alpha alone and 0 an
  // empty row.
  const std::vector<Row> rows = {
      {"new", [](ColorMatrix& m) -> ColorMatrix& { return m; }, kIdentity, 0},
      {"brightness 0.25", [](ColorMatrix& m) -> ColorMatrix& { return m.adjustBrightness(0.25); },
       {1, 0, 0, 0, 63.75, 0, 1, 0, 0, 63.75, 0, 0, 1, 0, 63.75, 0, 0, 0, 1, 0}, 0},
      {"brightness then saturation 1 drops offsets",
       [](ColorMatrix& m) -> ColorMatrix& { return m.adjustBrightness(0.25).adjustSaturation(1); }, kIdentity, 0},
      {"contrast 0.25", [](ColorMatrix& m) -> ColorMatrix& { return m.adjustContrast(0.25); },
       {1.25, 0, 0, 0, -32, 0, 1.25, 0, 0, -32, 0, 0, 1.25, 0, -32, 0, 0, 0, 1, 0}, 0},
      {"saturation 0", [](ColorMatrix& m) -> ColorMatrix& { return m.adjustSaturation(0); },
       {Lr, Lg, Lb, 0, 0, Lr, Lg, Lb, 0, 0, Lr, Lg, Lb, 0, 0, 0, 0, 0, 1, 0}, 0},
      {"colorize 0x336699", [](ColorMatrix& m) -> ColorMatrix& { return m.colorize(0x336699, 1); },
       {0.0425342, 0.143032, 0.0144338, 0, 0, 0.4 * Lr, 0.4 * Lg, 0.4 * Lb, 0, 0, 0.6 * Lr, 0.6 * Lg,
        0.6 * Lb, 0, 0, 0, 0, 0, 1, 0},
       5e-7},
      {"colorize amount 0", [](ColorMatrix& m) -> ColorMatrix& { return m.colorize(0x336699, 0); }, kIdentity, 0},
      {"hue 0", [](ColorMatrix& m) -> ColorMatrix& { return m.adjustHue(0); }, kIdentity, 0},
      {"hue 180", [](ColorMatrix& m) -> ColorMatrix& { return m.adjustHue(180); },
       {2 * Lr - 1, 2 * Lg, 2 * Lb, 0, 0, 2 * Lr, 2 * Lg - 1, 2 * Lb, 0, 0, 2 * Lr, 2 * Lg, 2 * Lb - 1, 0, 0, 0, 0,
        0, 1, 0},
       1e-9},
      {"setChannels 7 0 15 8", [](ColorMatrix& m) -> ColorMatrix& { return m.setChannels(7, 0, 15, 8); },
       {1.0 / 3, 1.0 / 3, 1.0 / 3, 0, 0, 0, 0, 0, 0, 0, 0.25, 0.25, 0.25, 0.25, 0, 0, 0, 0, 1, 0}, 0},
      {"setChannels defaults", [](ColorMatrix& m) -> ColorMatrix& { return m.setChannels(); }, kIdentity, 0},
      {"threshold 100", [](ColorMatrix& m) -> ColorMatrix& { return m.threshold(100); },
       {54.443776, 183.08096, 18.475264, 0, -25600, 54.443776, 183.08096, 18.475264, 0, -25600, 54.443776,
        183.08096, 18.475264, 0, -25600, 0, 0, 0, 1, 0},
       1e-9},
      {"invert", [](ColorMatrix& m) -> ColorMatrix& { return m.invert(); },
       {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}, 0},
      {"luminance2Alpha", [](ColorMatrix& m) -> ColorMatrix& { return m.luminance2Alpha(); },
       {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, Lr, Lg, Lb, 0, 0}, 0},
      {"alpha contrast 0.5", [](ColorMatrix& m) -> ColorMatrix& { return m.adjustAlphaContrast(0.5); },
       {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1.5, -64}, 0},
      {"average", [](ColorMatrix& m) -> ColorMatrix& { return m.average(); },
       {0.33333333, 0.33333333, 0.33333333, 0, 0, 0.33333333, 0.33333333, 0.33333333, 0, 0, 0.33333333,
        0.33333333, 0.33333333, 0, 0, 0, 0, 0, 1, 0},
       0},
      {"desaturate", [](ColorMatrix& m) -> ColorMatrix& { return m.desaturate(); },
       {Lr, Lg, Lb, 0, 0, Lr, Lg, Lb, 0, 0, Lr, Lg, Lb, 0, 0, 0, 0, 0, 1, 0}, 0},
      {"multiplicators", [](ColorMatrix& m) -> ColorMatrix& { return m.setMultiplicators(2, 3, 4, 5); },
       {2, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 5, 0}, 0},
      {"thresholdAlpha 0.5", [](ColorMatrix& m) -> ColorMatrix& { return m.thresholdAlpha(0.5); },
       {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 256, -128}, 0},
      {"averageRGB2Alpha", [](ColorMatrix& m) -> ColorMatrix& { return m.averageRGB2Alpha(); },
       {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, ColorMatrix::INV3, ColorMatrix::INV3, ColorMatrix::INV3,
        0, 0},
       0},
      {"invertAlpha", [](ColorMatrix& m) -> ColorMatrix& { return m.invertAlpha(); },
       {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 255}, 0},
      {"rgb2Alpha", [](ColorMatrix& m) -> ColorMatrix& { return m.rgb2Alpha(0.1, 0.2, 0.3); },
       {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0.1, 0.2, 0.3, 0, 0}, 0},
      {"setAlpha", [](ColorMatrix& m) -> ColorMatrix& { return m.setAlpha(0.5); },
       {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5, 0}, 0},
  };
  for (const Row& r : rows) {
    // A new matrix for each row, because these operations multiply into the current contents and
    // would otherwise carry over from one case to the next.
    ColorMatrix m;
    EXPECT_EQ(&r.build(m), &m) << r.what;
    expectRows(m, r.expected, r.tolerance, r.what);
  }
}

TEST(ColourMatrix, ProductDropsOldOffsetsAndKeepsTheFourByFourPart) {
  ColorMatrix m;
  m.set({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  // Even a product with the identity is not neutral: the offsets 5, 10, 15 and 20 become 0 while
  // the other sixteen entries stay.
  m.mul({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
  expectRows(m, {1, 2, 3, 4, 0, 6, 7, 8, 9, 0, 11, 12, 13, 14, 0, 16, 17, 18, 19, 0}, 0, "mul identity");
  // The new offsets are M's 4x4 part applied to N's offsets; N acts first.
  m.mul({1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
  // The incoming offsets are (1, 0, 0, 0), so the new ones are the first column of the old matrix:
  // 1 and 6.
  EXPECT_EQ(m.m15, 1);
  EXPECT_EQ(m.m25, 6);
  ColorMatrix a, b;
  a.set({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  b.adjustBrightness(1);
  ColorMatrix expected;
  ColorMatrix::mulMatrixMatrix(a, b, expected);
  // The result may be one of the inputs, so the product must not read entries it has already
  // overwritten. The separate result computed just before serves as the reference.
  ColorMatrix::mulMatrixMatrix(a, b, b);  // result aliasing b
  EXPECT_EQ(rowsOf(b), rowsOf(expected));
  // Brightness 1 brings offsets of 255 for the three colours, so the first row gives (1 + 2 + 3) *
  // 255 = 1530. The 5 that was its own offset is not added.
  EXPECT_EQ(expected.m15, 1 * 255 + 2 * 255 + 3 * 255 + 0.0);
  ColorMatrix third;
  // Computed before the next call, which overwrites its left input and with it the means of
  // getting this reference.
  ColorMatrix::mulMatrixMatrix(a, expected, third);
  ColorMatrix::mulMatrixMatrix(a, expected, a);  // result aliasing a
  EXPECT_EQ(rowsOf(a), rowsOf(third));

  ColorMatrix blend;
  ColorMatrix::blendMatrixMatrix(ColorMatrix(), expected, blend, 0.5);
  // A factor of 0.5 weighs both matrices equally, entry by entry; the 1 is the identity's first
  // entry.
  EXPECT_EQ(blend.m11, (1 + expected.m11) * 0.5);
}

TEST(ColourMatrix, ReplacingAndDirectOperations) {
  ColorMatrix m;
  // A rotation about one channel's axis replaces the whole matrix instead of multiplying into it,
  // so the contrast set just before is gone.
  m.adjustContrast(3).rotateRed(0);
  expectRows(m, kIdentity, 0, "rotateRed(0)");
  m.rotateBlue(90);
  // The cosine of 90 degrees comes out as a tiny number instead of 0, so it needs a margin, while
  // the sine is exactly 1.
  EXPECT_NEAR(m.m11, 0, 1e-13);
  EXPECT_EQ(m.m12, -1);
  EXPECT_EQ(m.m21, 1);
  // The shear also replaces: nothing of the rotation by 90 degrees is left in the expected rows.
  m.shearGreen(0.5, 0.25);
  expectRows(m, {1, 0, 0, 0, 0, 0.5, 1, 0.25, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, 0, "shearGreen");

  // Brightness multiplies into the shear, so the second row's offset is (0.5 + 1 + 0.25) * 127.5 =
  // 223.125. Clearing red then empties the first row, its offset of 127.5 included, and leaves the
  // other rows alone.
  m.adjustBrightness(0.5);
  m.clearChannels(true);
  expectRows(m, {0, 0, 0, 0, 0, 0.5, 1, 0.25, 0, 223.125, 0, 0, 1, 0, 127.5, 0, 0, 0, 1, 0}, 0, "clearChannels");

  ColorMatrix t;
  t.adjustBrightnessRGB(0.1, 0.2, 0.3);
  std::vector<double> empty;
  // A short vector grows to four entries with the missing ones taken as 0, so what comes out is
  // the offsets alone: 0.1 * 255 = 25.5 and 0.2 * 255 = 51.
  t.transformVector(empty);
  ASSERT_EQ(empty.size(), 4u);
  EXPECT_DOUBLE_EQ(empty[0], 25.5);
  EXPECT_DOUBLE_EQ(empty[1], 51);
  EXPECT_DOUBLE_EQ(empty[3], 0);
  std::vector<double> longer = {1, 2, 3, 4, 99};
  // Four entries are transformed, the first to 1 + 25.5 = 26.5; the fifth is left as it was.
  t.transformVector(longer);
  EXPECT_EQ(longer[4], 99);
  EXPECT_DOUBLE_EQ(longer[0], 26.5);

  // Two entries longer than the matrix, to show that writing stops after index 19.
  std::vector<double> array(22, 7.0);
  t.toArray(array);
  EXPECT_EQ(array[4], t.m15);
  EXPECT_EQ(array[19], 0);
  EXPECT_EQ(array[20], 7.0);
}

TEST(ColourMatrix, ApplyMatrixRoundsTruncatesAndClamps) {
  struct Row {
    double offset, expected;
  };
  for (const Row& r : std::vector<Row>{{-0.6, 0}, {72.5, 73}, {325, 255}, {-1000, 0}, {0, 0}, {254.4, 254}}) {
    ColorMatrix m;
    // The red multiplier is 0, so the red that comes out is the offset alone, rounded and then
    // held within 0 to 255: 72.5 gives 73, 325 gives 255.
    m.setMultiplicators(0, 1, 1, 1);
    m.m15 = r.offset;
    // These channels are on the scale 0 to 255, unlike the fractions used in the colour tests
    // above, and alpha is the first argument.
    ARGB c(10, 0, 20, 30);
    m.applyMatrix(c, c);  // target may be the source
    EXPECT_EQ(c.r, r.expected) << r.offset;
    EXPECT_EQ(c.g, 20);
    EXPECT_EQ(c.a, 10);
  }
}

TEST(ColourMatrix, HueRotationKeepsGreyAndZeroIsIdentity) {
  ColorMatrix m;
  // Turning the hue multiplies through the two auxiliary matrices even for 0 degrees, so the
  // identity comes back with rounding errors. adjustHue(0) in the table above matches exactly.
  m.rotateHue(0);
  EXPECT_TRUE(m.hueInitialized);
  ASSERT_NE(m.preHue, nullptr);
  ASSERT_NE(m.postHue, nullptr);
  expectRows(m, kIdentity, 1e-9, "rotateHue(0)");
  // The auxiliary matrices are built once and undo each other.
  const ColorMatrix* pre = m.preHue.get();
  // A second call must leave the matrices in place, as the unchanged address shows.
  m.initHue();
  EXPECT_EQ(m.preHue.get(), pre);
  ColorMatrix roundTrip;
  ColorMatrix::mulMatrixMatrix(*m.postHue, *m.preHue, roundTrip);
  expectRows(roundTrip, kIdentity, 1e-12, "postHue x preHue");
  // Turning by 120 degrees three times comes back to the start.
  ColorMatrix r;
  // The turns accumulate: 3 * 120 = 360 degrees, a full circle. If a turn replaced the matrix, the
  // result would be a single turn of 120.
  r.rotateHue(120).rotateHue(120).rotateHue(120);
  expectRows(r, kIdentity, 1e-9, "three turns of 120");
  // The flag written by name before any turn: the turn still has its two matrices and turns as
  // a fresh matrix does.
  ColorMatrix flagged;
  flagged.setField("hueInitialized", platform::Value(true));
  flagged.callMember("rotateHue", std::vector<platform::Value>{platform::Value(120)});
  ASSERT_NE(flagged.preHue, nullptr);
  ColorMatrix fresh;
  fresh.rotateHue(120);
  expectRows(flagged, rowsOf(fresh), 1e-12, "flag set by name, then a turn of 120");
}

TEST(ColourDeficiency, SimulationMatricesByMember) {
  struct Row {
    ColorDeficiencyTypes type;
    const char* name;
    Rows expected;
  };
  // The rows follow the numeric order of the enumeration, which the loop checks. A colour row sums
  // to 1, which keeps white white, except for the third row of the last entry: 0.163 + 0.32 +
  // 0.516 = 0.999.
  const std::vector<Row> rows = {
      {ColorDeficiencyTypes::Protanopia, "Protanopia",
       {0.567, 0.433, 0, 0, 0, 0.558, 0.442, 0, 0, 0, 0, 0.242, 0.758, 0, 0, 0, 0, 0, 1, 0}},
      {ColorDeficiencyTypes::Protanomaly, "Protanomaly",
       {0.817, 0.183, 0, 0, 0, 0.333, 0.667, 0, 0, 0, 0, 0.125, 0.875, 0, 0, 0, 0, 0, 1, 0}},
      {ColorDeficiencyTypes::Deuteranopia, "Deuteranopia",
       {0.625, 0.375, 0, 0, 0, 0.7, 0.3, 0, 0, 0, 0, 0.3, 0.7, 0, 0, 0, 0, 0, 1, 0}},
      {ColorDeficiencyTypes::Deuteranomaly, "Deuteranomaly",
       {0.8, 0.2, 0, 0, 0, 0.258, 0.742, 0, 0, 0, 0, 0.142, 0.858, 0, 0, 0, 0, 0, 1, 0}},
      {ColorDeficiencyTypes::Tritanopia, "Tritanopia",
       {0.95, 0.05, 0, 0, 0, 0, 0.433, 0.567, 0, 0, 0, 0.475, 0.525, 0, 0, 0, 0, 0, 1, 0}},
      {ColorDeficiencyTypes::Tritanomaly, "Tritanomaly",
       {0.967, 0.033, 0, 0, 0, 0, 0.733, 0.267, 0, 0, 0, 0.183, 0.817, 0, 0, 0, 0, 0, 1, 0}},
      {ColorDeficiencyTypes::Achromatopsia, "Achromatopsia",
       {0.299, 0.587, 0.114, 0, 0, 0.299, 0.587, 0.114, 0, 0, 0.299, 0.587, 0.114, 0, 0, 0, 0, 0, 1, 0}},
      {ColorDeficiencyTypes::Achromatomaly, "Achromatomaly",
       {0.618, 0.32, 0.062, 0, 0, 0.163, 0.775, 0.062, 0, 0, 0.163, 0.32, 0.516, 0, 0, 0, 0, 0, 1, 0}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(static_cast<std::size_t>(r.type), i);
    EXPECT_EQ(colorDeficiencyTypeByName(r.name), r.type);
    EXPECT_EQ(colorDeficiencyTypeName(r.type), r.name);
    ColorMatrix m;
    m.applyColorDeficiency(r.type);
    expectRows(m, r.expected, 0, r.name);
    ColorMatrix bright;
    // The simulation is multiplied in like the other combining operations, so the earlier
    // brightness offset of 127.5 is lost.
    bright.adjustBrightness(0.5).applyColorDeficiency(r.type);
    EXPECT_EQ(bright.m15, 0) << r.name;
    EXPECT_EQ(bright.m25, 0) << r.name;
    EXPECT_EQ(bright.m35, 0) << r.name;
  }
  // Names are matched with their case, and an unknown one gives an empty result.
  EXPECT_FALSE(colorDeficiencyTypeByName("protanopia").has_value());
  ColorMatrix unchanged;
  // 8 is one past the last member. The matrix is not touched at all: a product with any matrix
  // lacking offsets would have cleared the 127.5.
  unchanged.adjustBrightness(0.5).applyColorDeficiency(static_cast<ColorDeficiencyTypes>(8));
  EXPECT_EQ(unchanged.m15, 127.5);
}

TEST(ColourDeficiency, ComposesAndKeepsWhite) {
  ColorMatrix twice;
  // Applied twice, the matrix is multiplied by itself: 0.567 * 0.567 + 0.433 * 0.558 = 0.563103.
  // Replacing it instead would leave 0.567.
  twice.applyColorDeficiency(ColorDeficiencyTypes::Protanopia).applyColorDeficiency(ColorDeficiencyTypes::Protanopia);
  EXPECT_DOUBLE_EQ(twice.m11, 0.567 * 0.567 + 0.433 * 0.558);
  EXPECT_DOUBLE_EQ(twice.m12, 0.567 * 0.433 + 0.433 * 0.442);
  EXPECT_EQ(twice.m13, 0);

  ColorMatrix m;
  // The entry whose third row sums to 0.999 is the hard case: 0.999 * 255 = 254.745, which still
  // rounds to 255.
  m.applyColorDeficiency(ColorDeficiencyTypes::Achromatomaly);
  ARGB white(255, 255, 255, 255), out;
  m.applyMatrix(white, out);
  EXPECT_EQ(out.r, 255);
  EXPECT_EQ(out.g, 255);
  EXPECT_EQ(out.b, 255);
}

TEST(ColourMatrix, OperationsByNameTakeTheirDefaults) {
  ColorMatrix m;
  const platform::Value rgb[] = {platform::Value(0x336699)};
  // The value handed back refers to the matrix itself and not to a copy, so calls made by name can
  // be chained as well.
  platform::Value self = *m.callMember("colorize", rgb);  // amount missing: 1
  EXPECT_EQ(self.as<ColorMatrix>(), &m);
  EXPECT_NEAR(m.m11, 0.0425342, 5e-7);
  ColorMatrix t;
  t.callMember("threshold", std::vector<platform::Value>{platform::Value(100)});
  EXPECT_NEAR(t.m11, 54.443776, 1e-9);
  ColorMatrix c;
  c.callMember("setChannels", {});
  expectRows(c, kIdentity, 0, "setChannels by name");
  // The enumeration argument may be given as its member's name.
  c.callMember("applyColorDeficiency", std::vector<platform::Value>{platform::Value("Tritanopia")});
  EXPECT_EQ(c.m11, 0.95);
  // Missing numbers become 0 and not the identity's entries, so the second row's 1 is gone as
  // well.
  c.callMember("set", std::vector<platform::Value>{platform::Value(2)});  // the missing 19 count as 0
  EXPECT_EQ(c.m11, 2);
  EXPECT_EQ(c.m22, 0);
  c.setField("m45", platform::Value(7));
  EXPECT_EQ(c.m45, 7);
  // The list starts empty and is filled to twenty entries through the shared pointer, so the
  // caller sees the result in its own list.
  auto list = std::make_shared<platform::ValueList>();
  c.callMember("toArray", std::vector<platform::Value>{platform::Value(list)});
  ASSERT_EQ(list->size(), 20u);
  EXPECT_EQ((*list)[19].floatValue(), 7);
  const platform::ClassInfo* maths = platform::ClassRegistry::find("com.kettrin.utils.Mathematics");
  ASSERT_NE(maths, nullptr);
  // Halves round away from zero for negative numbers too: -2.5 gives -3, where rounding half up
  // would give -2.
  EXPECT_EQ(maths->getStatic("round").call(std::vector<platform::Value>{platform::Value(-2.5)}).intValue(), -3);
}

TEST(ColourValues, ByNameMissingNumbersCountAsZero) {
  auto made = platform::ClassRegistry::create("com.kettrin.utils.RGB", std::vector<platform::Value>{platform::Value(1)});
  // A plain pointer into the object that made owns, valid as long as made is.
  auto* rgb = dynamic_cast<RGB*>(made.get());
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->r, 1);
  EXPECT_EQ(rgb->g, 0);
  EXPECT_EQ(rgb->callMember("get24", {})->intValue(), 0xFF0000);
  const platform::ClassInfo* argb = platform::ClassRegistry::find("com.kettrin.utils.ARGB");
  ASSERT_NE(argb, nullptr);
  // Alpha 0x1FF is masked to 0xFF, and the three missing colours count as 0.
  EXPECT_EQ(argb->getStatic("setARGBi").call(std::vector<platform::Value>{platform::Value(0x1FF)}).intValue(),
            c32(0xFF000000u));
  ARGB source(255, 10, 20, 30), target;
  ColorMatrix m;
  m.invert();
  // Both colours are passed as pointers and the target is written in place. Inverting gives 255 -
  // 10 = 245, while alpha has its own untouched row and stays 255.
  m.callMember("applyMatrix", std::vector<platform::Value>{platform::Value(&source), platform::Value(&target)});
  EXPECT_EQ(target.r, 245);
  EXPECT_EQ(target.a, 255);
  RGB other(1, 1, 1), result;
  // A method without a result still answers the call, with a null value, which is different from
  // the empty answer that could not be dereferenced here. The blend itself goes into the second
  // argument: green is 0 + (1 - 0) * 0.5 = 0.5.
  EXPECT_TRUE(rgb->callMember("lerp", std::vector<platform::Value>{platform::Value(&other), platform::Value(&result),
                                                                    platform::Value(0.5)})
                  ->isNull());
  EXPECT_EQ(result.r, 1);
  EXPECT_EQ(result.g, 0.5);
}
