/*
 * Checks numeric, geometric, colour, frame-list and file helpers against worked values, first as
 * direct C++ calls and then by name through the class registry. The geometry tests move small
 * local point types, one with plain fields and one with accessors, so both ways of reaching
 * coordinates are exercised. The file tests share one temporary folder and write what they read
 * there. The by-name test changes static fields of the real class, so it ends by resetting them
 * for whatever runs next in the same process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/utils/Mathematics.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Embedded.h"
#include "platform/runtime/Errors.h"

using kettrin::utils::Mathematics;
using kettrin::utils::Utils;

namespace {

struct PointXY {
  double x = 0, y = 0;
};

// Keeps its coordinates private, so a helper that takes this type has to go through getX/getY and
// setX/setY. Together with PointXY it covers both kinds of object the moving helpers accept.
class Accessed {
 public:
  double getX() const { return x_; }
  double getY() const { return y_; }
  void setX(double v) { x_ = v; ++writes; }
  void setY(double v) { y_ = v; ++writes; }
  int writes = 0;

 private:
  double x_ = 0, y_ = 0;
};

// Colours with the top bit set do not fit a signed 32-bit literal. The cast keeps the bit pattern,
// so 0xFFFF0000 becomes -65536.
constexpr int32_t argb(uint32_t v) { return static_cast<int32_t>(v); }

std::filesystem::path tempDir() {
  const char* base = std::getenv("BRELLOW_TEST_TMP");
  // getenv returns null when the variable is unset, and a path must not be built from null, hence
  // the fallback.
  std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "utils-files";
  // Succeeds when the folder already exists, so files of an earlier run may still be there and
  // each test writes its own afresh.
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

TEST(UtilsNumbers, SignApproachLerpClampScale) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Negative zero and NaN are neither above nor below zero, so both give 0.
  EXPECT_EQ(Utils::sign(-0.0), 0);
  EXPECT_EQ(Utils::sign(nan), 0);
  EXPECT_EQ(Utils::sign(-3), -1);
  EXPECT_EQ(Utils::sign(0.1), 1);

  struct Row {
    double from, to, amount, expected;
  };
  // The step is capped at the distance left: 5 towards 6 by 2 stops at 6 rather than 7. The amount
  // is positive in both directions, so 5 towards 0 by 2 gives 3.
  for (const Row& r : std::vector<Row>{{5, 10, 2, 7}, {5, 6, 2, 6}, {5, 0, 2, 3}, {5, 5, 2, 5}})
    EXPECT_EQ(Utils::approach(r.from, r.to, r.amount), r.expected) << r.from << "->" << r.to;

  // Without t the result is the target itself. t is not limited to 1: 10 + 10 * 1.5 = 25.
  EXPECT_EQ(Utils::lerp(10, 20), 20);
  EXPECT_EQ(Utils::lerp(10, 20, 1.5), 25);

  struct Clamp {
    double v, lo, hi, expected;
  };
  // The bounds may come in either order: 20 between 10 and 0 gives 10. NaN ends at the upper
  // bound.
  for (const Clamp& c : std::vector<Clamp>{{5, 10, 0, 5}, {-3, 0, 10, 0}, {nan, 0, 10, 10}, {11, 0, 10, 10},
                                          {-1, 10, 0, 0}, {20, 10, 0, 10}, {4, 4, 4, 4}})
    EXPECT_EQ(Utils::clamp(c.v, c.lo, c.hi), c.expected) << c.v << " " << c.lo << " " << c.hi;

  EXPECT_EQ(Utils::scale(5, 0, 10, 0, 100), 50);
  // 15 would map to 150 and is held at 100. The next case has a falling target range, so the
  // limiting must cope with 100 as the first bound and 0 as the second.
  EXPECT_EQ(Utils::scaleClamp(15, 0, 10, 0, 100), 100);
  EXPECT_EQ(Utils::scaleClamp(5, 0, 10, 100, 0), 50);

  EXPECT_TRUE(Utils::toBoolean("true"));
  EXPECT_FALSE(Utils::toBoolean("True"));
  EXPECT_FALSE(Utils::toBoolean("1"));
  EXPECT_FALSE(Utils::toBoolean(std::nullopt));
}

TEST(UtilsNumbers, MathematicsRoundsHalvesAwayAndTestsMinFirst) {
  EXPECT_EQ(Mathematics::round(2.5), 3);
  // Adding a half and rounding down would give -2 here; halves go away from zero on both sides.
  EXPECT_EQ(Mathematics::round(-2.5), -3);
  EXPECT_EQ(Mathematics::round(-0.4), 0);
  EXPECT_EQ(Mathematics::round(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(Mathematics::round(1e300), 0);  // no undefined cast: low 32 bits of a huge value
  // Unlike Utils::clamp, reversed bounds are not swapped. The minimum is tested first, so 5 < 10
  // returns 10 and the maximum of 0 has no say.
  EXPECT_EQ(Mathematics::clamp(5, 10, 0), 10);
  EXPECT_EQ(Mathematics::clamp(-5, 10, 0), 10);
  EXPECT_EQ(Mathematics::clamp(15, 0, 10), 10);
  EXPECT_EQ(Mathematics::fclamp(5, 10, 0), 10);
  EXPECT_EQ(Mathematics::fclamp(-1, 0, 1), 0);
}

TEST(UtilsGeometry, AnglesUseTheStoredFactorAndAreNeverNegative) {
  // These are exact comparisons: the conversion factor is slightly larger than 180 / pi, and
  // replacing it with the precise one would change the last digits. Positive y counts as 90
  // degrees.
  EXPECT_EQ(Utils::angle(0, 0, 0, 10), 90.00000000000267);
  EXPECT_EQ(Utils::angle(0, 0, -10, 0), 180.00000000000534);
  // The raw angle is -90.00000000000267; adding 360 makes it positive.
  EXPECT_EQ(Utils::angle(0, 0, 0, -10), 269.9999999999973);
  EXPECT_EQ(Utils::angle(0, 0, 10, 0), 0);
  EXPECT_EQ(Utils::distance(3, 4), 5);
  EXPECT_EQ(Utils::distanceSquared(1, 1, 4, 5), 25);
}

TEST(UtilsGeometry, DistanceBetweenRectanglesAndToPoints) {
  struct Rects {
    double x1, y1, w1, h1, x2, y2, w2, h2, expected;
  };
  // Separate gaps on both axes combine as a hypotenuse: 13 - 10 = 3 and 14 - 10 = 4 give 5. The
  // last three rows put the second rectangle to the left or above, where its own size counts: in
  // the final row the gaps are 10 - 2 = 8 and 20 - 10 = 10.
  for (const Rects& r : std::vector<Rects>{
           {0, 0, 10, 10, 10, 0, 5, 5, 0},    // touching: overlapY branch
           {0, 0, 10, 10, 13, 14, 2, 2, 5},   // corner to corner
           {0, 0, 10, 10, 5, 5, 2, 2, 0},     // overlapping
           {0, 0, 10, 10, 2, 20, 2, 2, 10},   // below
           {0, 20, 10, 10, 2, 0, 2, 2, 18},   // above
           {20, 20, 2, 2, 0, 0, 10, 10, 10 * std::sqrt(2.0)},
           {20, 0, 2, 2, 0, 10, 10, 10, std::sqrt(100.0 + 64)},
           {0, 20, 2, 2, 10, 0, 10, 10, std::sqrt(64.0 + 100)},
       })
    EXPECT_DOUBLE_EQ(Utils::distanceRects(r.x1, r.y1, r.w1, r.h1, r.x2, r.y2, r.w2, r.h2), r.expected)
        << r.x1 << "," << r.y1 << " vs " << r.x2 << "," << r.y2;

  struct ToPoint {
    double px, py, expected;
  };
  // Points inside or on the edge are at distance 0. The rest cover the four sides and four
  // corners, each corner with gaps of 3 and 4.
  for (const ToPoint& p : std::vector<ToPoint>{{10, 5, 0}, {0, 0, 0}, {5, 5, 0}, {5, 13, 3}, {5, -2, 2},
                                               {14, 5, 4}, {-3, 5, 3}, {13, 14, 5}, {-3, -4, 5}, {13, -4, 5},
                                               {-3, 14, 5}})
    EXPECT_DOUBLE_EQ(Utils::distanceRectPoint(p.px, p.py, 0, 0, 10, 10), p.expected) << p.px << "," << p.py;
}

TEST(UtilsGeometry, MovingObjectsByFieldsOrAccessors) {
  PointXY o;
  // The target is 5 away and the step is 10, so the point lands exactly on it instead of passing
  // it.
  Utils::stepTowards(o, 3, 4, 10);
  EXPECT_EQ(o.x, 3);
  EXPECT_EQ(o.y, 4);
  o = {};
  // One unit along (3, 4) / 5 is (0.6, 0.8).
  Utils::stepTowards(o, 3, 4, 1);
  EXPECT_DOUBLE_EQ(o.x, 0.6);
  EXPECT_DOUBLE_EQ(o.y, 0.8);
  o = {};
  Utils::stepTowards(o, 3, 4, -1);  // away from the target
  EXPECT_DOUBLE_EQ(o.x, -0.6);
  Utils::stepTowards(o, -0.6, o.y);  // already there (length 0 <= 1)
  EXPECT_DOUBLE_EQ(o.x, -0.6);

  PointXY anchor{10, 10};
  o = {20, 10};
  Utils::anchorTo(o, anchor);
  EXPECT_EQ(o.x, 10);
  EXPECT_EQ(o.y, 10);
  o = {20, 10};
  // The point is 10 away and is pulled in to 4, giving 10 + 4 = 14. A point already within 4, as
  // in the next case, stays put.
  Utils::anchorTo(o, anchor, 4);
  EXPECT_EQ(o.x, 14);
  o = {11, 10};
  Utils::anchorTo(o, anchor, 4);
  EXPECT_EQ(o.x, 11);

  Accessed a;
  // The offset (1, 1) is added to 2 units at 90 degrees, giving (1, 3). The cosine is not exactly
  // 0, hence the tolerance.
  Utils::angleXY(a, 90, 2, 1, 1);
  EXPECT_NEAR(a.getX(), 1, 1e-12);
  EXPECT_NEAR(a.getY(), 3, 1e-12);

  o = {13, 14};
  // The default turn is zero and relative, so the point stays where it is.
  Utils::rotateAround(o, anchor);
  EXPECT_NEAR(o.x, 13, 1e-9);
  EXPECT_NEAR(o.y, 14, 1e-9);
  // With false the angle is absolute: the point keeps its distance of 5 and goes to 180 degrees,
  // at 10 - 5 = 5.
  Utils::rotateAround(o, anchor, 180, false);
  EXPECT_NEAR(o.x, 5, 1e-9);
  EXPECT_NEAR(o.y, 10, 1e-9);

  o = {-5, 50};
  Utils::clampInRect(o, 0, 0, 100, 40, 2);
  EXPECT_EQ(o.x, 2);
  EXPECT_EQ(o.y, 38);
}

TEST(UtilsColours, PackingUnpackingAndLerpInUnsigned32Bits) {
  EXPECT_EQ(Utils::getColorRGB(255, 0, 0), 0xFF0000);
  // Channels are not masked, so 256 spills into the next byte, and -1 below fills every bit from
  // red upwards.
  EXPECT_EQ(Utils::getColorRGB(256, 0, 0), 0x1000000);
  EXPECT_EQ(Utils::getColorRGB(), 0);
  EXPECT_EQ(Utils::getColorRGB(-1, 0, 0), argb(0xFFFF0000u));
  EXPECT_EQ(Utils::getRed(argb(0xFF804020u)), 0x80);
  EXPECT_EQ(Utils::getGreen(argb(0xFF804020u)), 0x40);
  EXPECT_EQ(Utils::getBlue(argb(0xFF804020u)), 0x20);
  EXPECT_EQ(Utils::convertColor(argb(0xFF123456u)), 0x123456);
  // A top byte of 0x80 becomes 0x81, as if 0x1000000 were added; by the same sum 0xFF wraps to 0
  // in the line above.
  EXPECT_EQ(Utils::convertColor(argb(0x80123456u)), argb(0x81123456u));
  EXPECT_EQ(Utils::convertColor(0x123456), 0x123456);

  struct Lerp {
    uint32_t from, to;
    double t;
    uint32_t expected;
  };
  // The change of each channel is truncated, not the result: upwards 0 + 127 = 0x7F, but downwards
  // 255 - 127 = 0x80. Blending the channels as one number would let them carry into each other.
  for (const Lerp& l : std::vector<Lerp>{{0x000000, 0xFF00FF, 0.5, 0x7F007F},
                                         {0xFF000000, 0x00000000, 0.5, 0x80000000},
                                         {0x10203040, 0x50607080, 0, 0x10203040},
                                         {0x10203040, 0x50607080, 1, 0x50607080},
                                         {0x10203040, 0x50607080, -3, 0x10203040},
                                         {0xFFFFFFFF, 0x00000000, 0.25, 0xC0C0C0C0}})
    EXPECT_EQ(static_cast<uint32_t>(Utils::colorLerp(argb(l.from), argb(l.to), l.t)), l.expected)
        << std::hex << l.from << " " << l.to << " " << l.t;
  EXPECT_EQ(Utils::colorLerp(1, 0x00FFFFFF), 0x00FFFFFF);
}

TEST(UtilsFrames, SequencesAndStepsThatCannotLoop) {
  using V = std::vector<int32_t>;
  EXPECT_EQ(Utils::frames(1, 5), (V{1, 2, 3, 4, 5}));
  // The third argument is the number of values skipped, so 1 means a step of 2, and 7 would pass
  // the end.
  EXPECT_EQ(Utils::frames(1, 6, 1), (V{1, 3, 5}));
  EXPECT_EQ(Utils::frames(5, 1), (V{5, 4, 3, 2, 1}));
  EXPECT_EQ(Utils::frames(3, 3), (V{3}));
  // A skip of -1 would make the step 0 and the sequence endless; negative skips count as none.
  EXPECT_EQ(Utils::frames(1, 3, -1), (V{1, 2, 3}));
  EXPECT_EQ(Utils::frames(1, 3, -7), (V{1, 2, 3}));
  const int32_t top = std::numeric_limits<int32_t>::max();
  // Stepping a 32-bit counter past the last value would overflow, so the loop has to end at the
  // limit itself.
  EXPECT_EQ(Utils::frames(top - 1, top), (V{top - 1, top}));
  const int32_t bottom = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(Utils::frames(bottom + 1, bottom), (V{bottom + 1, bottom}));
}

TEST(UtilsFiles, FlatNamesAndCompiledInResources) {
  EXPECT_EQ(Utils::getFlatName("config/game-config.json"), "config_game_config_json");
  EXPECT_EQ(Utils::getFlatName("config/preloadPaths.txt"), "config_preloadPaths_txt");
  EXPECT_EQ(Utils::getFlatName("a/b-c.d/e"), "a_b_c_d_e");
  EXPECT_EQ(Utils::getFlatName("x.y.z"), "x_y_z");
  EXPECT_EQ(Utils::getFlatName(""), "");
  EXPECT_EQ(Utils::getFlatName("Plain Name"), "Plain Name");

  static const unsigned char data[] = {'h', 'i', 0, 0xFF};
  // Registered under the flat name, because the lookups below turn the path into
  // "test_utils_Sample_bin" first.
  platform::embedded::add("test_utils_Sample_bin", data, sizeof data);
  auto text = Utils::getConfigText("test/utils-Sample.bin");
  ASSERT_TRUE(text.has_value());
  // The explicit length keeps the zero byte and what follows; without it the string would end at
  // "hi".
  EXPECT_EQ(*text, std::string("hi\0\xFF", 4));
  auto bytes = Utils::getConfigBytes("test/utils-Sample.bin");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, (std::vector<uint8_t>{'h', 'i', 0, 0xFF}));
  EXPECT_FALSE(Utils::getConfigText("test/utils-sample.bin").has_value());  // case-sensitive
  EXPECT_FALSE(Utils::getConfigBytes("no/such-file").has_value());
  EXPECT_EQ(Utils::getAssetClass("config/preloader-bg.png"), nullptr);
}

TEST(UtilsFiles, LoadBytesAndText) {
  const auto dir = tempDir();
  const auto empty = dir / "empty.bin";
  std::ofstream(empty, std::ios::binary).close();
  const auto accent = dir / "accent.txt";
  // The temporary stream closes at the end of the statement, so the bytes are on disk before they
  // are read.
  std::ofstream(accent, std::ios::binary) << "\xC3\xA9";

  EXPECT_TRUE(Utils::loadBytes(empty.string()).empty());
  EXPECT_TRUE(Utils::loadBytes((dir / "missing.bin").string()).empty());
  EXPECT_TRUE(Utils::loadBytes(dir.string()).empty());  // a folder reads as nothing
  EXPECT_EQ(Utils::loadBytes(accent.string()), (std::vector<uint8_t>{0xC3, 0xA9}));
  EXPECT_EQ(Utils::loadText(accent.string()), "\xC3\xA9");
  EXPECT_EQ(Utils::loadText((dir / "missing.txt").string()), "");
}

TEST(UtilsByName, OperationsAndStaticsThroughTheClassRegistry) {
  const platform::ClassInfo* utils = platform::ClassRegistry::find("com.kettrin.utils.Utils");
  ASSERT_NE(utils, nullptr);
  // Uses EXPECT because ASSERT cannot return from a lambda that yields a value. If the name is no
  // function, a null value comes back and the caller's own check fails too.
  auto call = [&](const char* name, std::vector<platform::Value> args) {
    platform::Value fn = utils->getStatic(name);
    EXPECT_TRUE(fn.isFunction()) << name;
    return fn.isFunction() ? fn.call(args) : platform::Value();
  };
  using platform::Value;
  EXPECT_EQ(call("lerp", {Value(10), Value(20)}).floatValue(), 20);  // missing t is 1
  // An explicit null counts as a missing argument and takes the default.
  EXPECT_EQ(call("lerp", {Value(10), Value(20), Value()}).floatValue(), 20);
  EXPECT_EQ(call("lerp", {Value(10), Value(20), Value(0.5)}).floatValue(), 15);
  EXPECT_EQ(call("distance", {Value(3), Value(4)}).floatValue(), 5);
  EXPECT_EQ(call("colorLerp", {Value(1), Value(0xFFFFFF)}).intValue(), 0xFFFFFF);
  EXPECT_EQ(call("getFlatName", {Value("a/b-c.d")}).text(), "a_b_c_d");
  EXPECT_TRUE(call("getConfigText", {Value("no/such")}).isNull());
  EXPECT_FALSE(call("toBoolean", {Value()}).boolValue());
  EXPECT_EQ(call("frames", {Value(1), Value(6), Value(1)}).list()->size(), 3u);
  auto opts = Value::list({Value("a"), Value("b")});
  // "b" is the last option, so the next one wraps round to "a"; with false it stays at "b".
  EXPECT_EQ(call("next", {Value("b"), opts}).text(), "a");
  EXPECT_EQ(call("next", {Value("b"), opts, Value(false)}).text(), "b");

  call("setCamera", {Value(5)});
  EXPECT_EQ(Utils::camera.x, 5);
  EXPECT_EQ(Utils::camera.y, 0);
  // The write by name reaches the C++ variable itself, not a copy held by the registry.
  utils->setStatic("width", Value(320));
  EXPECT_EQ(Utils::width, 320);
  EXPECT_EQ(utils->getStatic("rate").floatValue(), 1);
  // A number stands where the object to move belongs, which must raise a script error.
  EXPECT_THROW(call("stepTowards", {Value(3), Value(1), Value(1)}), platform::ScriptError);
  Utils::resetStatics();
  EXPECT_EQ(Utils::width, 0);
}
