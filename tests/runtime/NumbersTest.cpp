/*
 * Pins down the edge cases of number and text conversion: truncating, rounding and wrapping to 32
 * bits, the text form of floats, parsing of number prefixes, and URL escapes. The tests are
 * independent and share only the NaN and infinity constants.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/Numbers.h"

using namespace platform;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(Numbers, ToIntTruncatesAndWraps) {
  struct Row { double in; int32_t out; };
  const Row rows[] = {
      {2.9, 2}, {-2.9, -2}, {-0.5, 0}, {kNaN, 0}, {kInf, 0}, {-kInf, 0},
      {2147483647.0, 2147483647}, {-2147483648.0, INT32_MIN},
      {2147483648.0, INT32_MIN},            // 2^31 wraps
      {4294967296.0 + 5.7, 5},              // 2^32 + 5
      {-4294967297.0, -1},                  // -(2^32 + 1)
      {1e20, static_cast<int32_t>(1661992960u)},  // 1e20 mod 2^32
  };
  for (const Row& r : rows) EXPECT_EQ(toInt(r.in), r.out) << r.in;
}

// Halves go up, not away from zero: -10.5 gives floor(-10) = -10, and -0.51 gives floor(-0.01) =
// -1.
TEST(Numbers, RoundHalfUpIsFloorOfXPlusHalf) {
  struct Row { double in; int32_t out; };
  const Row rows[] = {{-10.5, -10}, {10.5, 11}, {-0.5, 0}, {-0.51, -1}, {2.4999, 2}, {kNaN, 0}};
  for (const Row& r : rows) EXPECT_EQ(roundHalfUp(r.in), r.out) << r.in;
}

TEST(Numbers, Wrap32AndUnsignedShift) {
  EXPECT_EQ(wrap32(0x100000001LL), 1);
  EXPECT_EQ(wrap32(0xFFFFFFFFLL), -1);
  EXPECT_EQ(wrap32(-0x80000001LL), INT32_MAX);
  // Zeros come in from the left: 0xFFFFFFFF >> 28 leaves 0xF.
  EXPECT_EQ(ushr(-1, 28), 15);
  EXPECT_EQ(ushr(-1, 0), -1);
  EXPECT_EQ(ushr(-16, 32), -16);  // the count is taken & 31
  EXPECT_EQ(ushr(INT32_MIN, 31), 1);
  // 36 & 31 is 4, and 256 >> 4 is 16.
  EXPECT_EQ(ushr(256, 36), 16);
}

// At most 15 significant digits are kept, which is why 0.1 + 0.2 reads "0.3".
TEST(Numbers, FloatTextForm) {
  struct Row { double in; const char* out; };
  const Row rows[] = {
      {1.0, "1"}, {0.5, "0.5"}, {-2.0, "-2"}, {0.1 + 0.2, "0.3"}, {1.0 / 3.0, "0.333333333333333"},
      {123456789012345678.0, "1.23456789012346e+17"}, {1e21, "1e+21"}, {1e-7, "1e-07"},
      {kNaN, "NaN"}, {kInf, "Infinity"}, {-kInf, "-Infinity"}, {0.0, "0"}, {3.14159, "3.14159"},
  };
  for (const Row& r : rows) EXPECT_EQ(floatToText(r.in), r.out);
}

// Reading stops where the number does: "1e" has no exponent digits and gives 1. NaN results need
// isnan, since NaN compares unequal to itself.
TEST(Numbers, ParseFloatReadsAPrefix) {
  struct Row { const char* in; double out; };
  const Row rows[] = {
      {"12px", 12}, {" 3.5ab", 3.5}, {"-1e3x", -1000}, {"+.5", 0.5}, {"0x1A", 26}, {"0x", 0},
      {"\t\n7", 7}, {"1e", 1}, {"5.", 5}, {"inf", kInf}, {"-Infinity", -kInf},
  };
  for (const Row& r : rows) EXPECT_EQ(parseFloat(r.in), r.out) << r.in;
  for (const char* none : {"", " ", "abc", "-", ".", "e5", "x1"}) EXPECT_TRUE(std::isnan(parseFloat(none))) << none;
  EXPECT_TRUE(std::isnan(parseFloat("NaN")));
  EXPECT_TRUE(std::isnan(parseFloat("nan")));
}

// Text without a leading number gives an empty result, not 0. Large values wrap, so "0xFFFFFFFF"
// is -1.
TEST(Numbers, ParseIntReadsDecimalOrHexPrefix) {
  struct Row { const char* in; int32_t out; };
  const Row rows[] = {
      {"12px", 12}, {"  -42", -42}, {"+7", 7}, {"0x1F", 31}, {"0XfF", 255}, {"0xFFFFFFFF", -1},
      {"-0x10", -16}, {"0x", 0}, {"0xg", 0}, {"3.9", 3}, {"2147483648", INT32_MIN}, {"007", 7},
  };
  for (const Row& r : rows) {
    auto v = parseInt(r.in);
    ASSERT_TRUE(v.has_value()) << r.in;
    EXPECT_EQ(*v, r.out) << r.in;
  }
  for (const char* none : {"", "  ", "abc", "-", "+-1", " x12", ".5"}) EXPECT_FALSE(parseInt(none).has_value()) << none;
}

TEST(Numbers, UrlEncodingRoundTrips) {
  EXPECT_EQ(urlEncode("A-z_0.9!~*'()"), "A-z_0.9!~*'()");
  EXPECT_EQ(urlEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
  // A plus decodes to a space, although encoding writes a space as %20.
  EXPECT_EQ(urlDecode("a%20b+c%2f%C3%A9"), "a b c/é");
  // A broken escape is kept as it stands.
  EXPECT_EQ(urlDecode("100%"), "100%");
  EXPECT_EQ(urlDecode("%zz%4"), "%zz%4");
  // Covers each byte value, including 0 and those above 127.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(urlDecode(urlEncode(all)), all);
}
