// The scripting interface over pictures and script images: pixel operations at the asset
// scales, the text form, owners' lists, order among siblings, tweens and text drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "actor_Fixture.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/scene/Layer.h"
#include "engine/utils/Utils.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BlendMode.h"
#include "platform/net/UrlLoader.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Xml.h"
#include "support/BehaviorLog.h"
#include "support/FixtureGame.h"
#include "tests/support/BmFontFixture.h"

using kettrin::Engine;
using kettrin::behavior::Script;
using kettrin::graphics::BitmapWrapper;
using kettrin::models::Actor;
using kettrin::models::scene::Layer;
using kettrin::testing::BehaviorLog;
using kettrin::utils::motion::TweenManager;
using platform::BitmapData;
using platform::Value;
using Picture = std::shared_ptr<BitmapData>;

namespace {

// With the default fill of 0 the pixels read back as fully transparent, which many checks below
// compare against. A colour passed here must carry its own alpha byte: 0x00FF0000 would be
// invisible, 0xFFFF0000 is opaque red.
Picture picture(int w, int h, uint32_t fill = 0) { return std::make_shared<BitmapData>(w, h, true, fill); }

// Each pixel a colour of its own: 0xFF000000 | x << 8 | y.
Picture numbered(int w, int h) {
  Picture p = picture(w, h);
  for (int y = 0; y < h; ++y) {
    // y has the low byte to itself, so the colours stay distinct only while the height is at most
    // 256. Pixel (2, 1) becomes 0xFF000201, so a failed comparison shows which source pixel was
    // read.
    for (int x = 0; x < w; ++x) p->setPixel32(x, y, 0xFF000000u | static_cast<uint32_t>(x << 8 | y));
  }
  return p;
}

// The caller owns the wrapper. Owners' lists only refer to it, so the returned pointer must be
// kept as long as the image is meant to stay attached.
std::unique_ptr<BitmapWrapper> wrapper(int w = 4, int h = 4) {
  return std::make_unique<BitmapWrapper>(std::make_shared<platform::Bitmap>(picture(w, h, 0xFFFF0000)));
}

// Restores the scale and the autoscale switch.
class ScaleGuard {
 public:
  ScaleGuard(double scale, bool autoscale) {
    Engine::SCALE = scale;
    Script::imageApiAutoscale = autoscale;
  }
  // The destructor writes the fixed values 1 and true, not what it found at construction. Guards
  // therefore do not nest: an inner one would leave the outer one's scope at scale 1.
  ~ScaleGuard() {
    Engine::SCALE = 1;
    Script::imageApiAutoscale = true;
  }
  // A copy would reset the global scale when it is destroyed, while the first guard is still meant
  // to hold it.
  ScaleGuard(const ScaleGuard&) = delete;
  ScaleGuard& operator=(const ScaleGuard&) = delete;
};

// ---- pixel operations at the asset scales ----

struct ScaleCase {
  double scale;
  // When false, one logical pixel is one picture pixel whatever the scale is, so coordinates pass
  // through unchanged.
  bool autoscale;
};

class ImagePixelsAtScale : public ::testing::TestWithParam<ScaleCase> {
 protected:
  // What a logical pixel value becomes.
  int s(int v) const { return GetParam().autoscale ? static_cast<int>(v * GetParam().scale) : v; }
  // As a member it sets the scale before the test body runs and resets it when the fixture is
  // destroyed, also when a failed ASSERT leaves the body early.
  ScaleGuard guard{GetParam().scale, GetParam().autoscale};
};

TEST_P(ImagePixelsAtScale, NewImageHasTheScaledSizeAndIsTransparent) {
  Picture img = Script::newImage(10, 5);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width(), s(10));
  // The size is truncated, not rounded: at scale 1.5 a 10 x 5 image is 15 x 7, since 7.5 loses its
  // fraction.
  EXPECT_EQ(img->height(), s(5));
  EXPECT_EQ(img->getPixel32(0, 0), 0u);
  EXPECT_EQ(img->getPixel32(img->width() - 1, img->height() - 1), 0u);
}

TEST_P(ImagePixelsAtScale, SetPixelFillsTheBlockOfTheLogicalPixelOnly) {
  const double S = GetParam().scale;
  for (int x : {0, 1, 3}) {
    SCOPED_TRACE(x);
    Picture img = Script::newImage(8, 8);
    // Alpha 0 in the colour: the pixel is made opaque.
    Script::imageSetPixel(img, x, 1, 0x00123456);
    int x0 = x, x1 = x + 1, y0 = 1, y1 = 2;
    // Both ends are scaled and truncated separately, so neighbouring blocks meet without a gap or
    // an overlap, though their widths differ. At 1.5, x = 0 covers column 0 only, x = 1 covers
    // columns 1 and 2, and x = 3 covers columns 4 and 5.
    if (GetParam().autoscale) {
      x0 = static_cast<int>(x * S);
      x1 = static_cast<int>((x + 1) * S);
      y0 = static_cast<int>(1 * S);
      y1 = static_cast<int>(2 * S);
    }
    for (int j = 0; j < img->height(); ++j) {
      for (int i = 0; i < img->width(); ++i) {
        const bool inside = i >= x0 && i < x1 && j >= y0 && j < y1;
        ASSERT_EQ(img->getPixel32(i, j), inside ? 0xFF123456u : 0u) << i << "," << j;
      }
    }
    // The read takes logical coordinates too and drops the alpha byte: the stored 0xFF123456 comes
    // back as 0x123456.
    EXPECT_EQ(Script::imageGetPixel(img, x, 1), 0x123456);
  }
}

TEST_P(ImagePixelsAtScale, SubImageCopiesTheScaledRectangle) {
  Picture src = numbered(s(6), s(4));
  Picture part = Script::getSubImage(src, 1, 1, 2, 2);
  ASSERT_EQ(part->width(), s(2));
  ASSERT_EQ(part->height(), s(2));
  for (int j = 0; j < part->height(); ++j) {
    for (int i = 0; i < part->width(); ++i) ASSERT_EQ(part->getPixel32(i, j), src->getPixel32(s(1) + i, s(1) + j));
  }
  // Past the right edge the copy keeps its opaque white.
  Picture edge = Script::getSubImage(src, 5, 0, 3, 1);
  // Only part of the rectangle lies on the source. At scale 2 the source is 12 wide and the copy
  // starts at column 10, so 2 of its 6 columns hold source pixels and the other 4 stay white.
  ASSERT_EQ(edge->width(), s(3));
  EXPECT_EQ(edge->getPixel32(0, 0), src->getPixel32(s(5), 0));
  EXPECT_EQ(edge->getPixel32(edge->width() - 1, 0), 0xFFFFFFFFu);
}

TEST_P(ImagePixelsAtScale, ClearPartlyAndDrawAtScaledPositions) {
  Picture img = picture(s(8), s(8), 0xFF00FF00);
  // Covers logical columns 2 to 4 of row 2. At 1.5 that is picture columns 3 to 6 and row 3. These
  // numbers give the same edge whether the size or the far corner is truncated (3 + 4 = 7 and 7.5
  // becomes 7), so the test does not tell the two apart.
  Script::clearImagePartially(img, 2, 2, 3, 1);
  EXPECT_EQ(img->getPixel32(s(2), s(2)), 0u);
  EXPECT_EQ(img->getPixel32(s(5) - 1, s(3) - 1), 0u);
  EXPECT_EQ(img->getPixel32(s(5), s(2)), 0xFF00FF00u);
  EXPECT_EQ(img->getPixel32(s(2), s(3)), 0xFF00FF00u);
  // Keeps the read at s(2) - 1 inside the picture should a scale below 0.5 be added; it holds for
  // the scales listed now.
  if (s(2) > 0) {
    EXPECT_EQ(img->getPixel32(s(2) - 1, s(2)), 0xFF00FF00u);
  }

  // The drawn picture keeps its own pixels and only its position is scaled. At scale 2 the dot
  // lands on (6, 2) and stays one pixel wide, which the check of the pixel to its right proves.
  Picture dot = picture(1, 1, 0xFF0000FF);
  for (std::optional<int32_t> mode : {std::optional<int32_t>(), std::optional<int32_t>(platform::BlendMode::NORMAL)}) {
    Picture dest = picture(s(8), s(8));
    Script::drawImageOnImage(dot, dest, 3, 1, mode);
    EXPECT_EQ(dest->getPixel32(s(3), s(1)), 0xFF0000FFu);
    EXPECT_EQ(dest->getPixel32(s(3) + 1, s(1)), 0u);
  }
  // Masks are placed the same way.
  Picture dest = picture(s(8), s(8), 0xFF00FF00);
  Script::clearImageUsingMask(dest, dot, 4, 2);
  EXPECT_EQ(dest->getPixel32(s(4), s(2)), 0u);
  EXPECT_EQ(dest->getPixel32(s(4) + 1, s(2)), 0xFF00FF00u);
}

// Scale 1.5 is the one that exposes truncation. The cases with autoscale off still set
// Engine::SCALE, so they fail if an operation applies the scale without asking the switch.
INSTANTIATE_TEST_SUITE_P(Scales, ImagePixelsAtScale,
                         ::testing::Values(ScaleCase{1, true}, ScaleCase{1.5, true}, ScaleCase{2, true},
                                           ScaleCase{1.5, false}, ScaleCase{2, false}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                           // Test names may hold only letters, digits and underscores, so 1.5 is
                           // spelled x1_5. Any scale other than 1 and 2 falls into that last
                           // branch: a new one needs its own name, or two cases would share one,
                           // which gtest rejects.
                           std::string name = info.param.scale == 1 ? "x1" : info.param.scale == 2 ? "x2" : "x1_5";
                           return name + (info.param.autoscale ? "_auto" : "_raw");
                         });

// ---- pixel operations at scale 1 ----

TEST(ImagePixels, SubImageOfUnusableArgumentsIsOneOpaqueWhitePixel) {
  Picture src = numbered(4, 4);
  struct Case {
    const char* what;
    Picture img;
    int x, y, w, h;
  } cases[] = {
      {"no picture", nullptr, 0, 0, 2, 2}, {"width 0", src, 0, 0, 0, 2},   {"height -1", src, 0, 0, 2, -1},
      {"x < 0", src, -1, 0, 2, 2},         {"y < 0", src, 0, -1, 2, 2},    {"x at width", src, 4, 0, 1, 1},
      {"y at height", src, 0, 4, 1, 1},
  };
  // The answer is a real 1 x 1 picture, not null, so a caller can use the result without a check.
  // Coordinates equal to the width or height count as outside: in a picture 4 wide the last usable
  // x is 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture part = Script::getSubImage(c.img, c.x, c.y, c.w, c.h);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width(), 1);
    EXPECT_EQ(part->height(), 1);
    EXPECT_EQ(part->getPixel32(0, 0), 0xFFFFFFFFu);
  }
}

TEST(ImagePixels, DrawingMergesByAlphaOrThroughTheBlendMode) {
  // A half-transparent source pixel over an opaque one blends; an opaque one replaces.
  Picture src = picture(2, 1);
  src->setPixel32(0, 0, 0xFFFF0000);
  src->setPixel32(1, 0, 0x800000FF);
  // An absent mode and NORMAL must give the same result, so both run through the same
  // expectations.
  for (std::optional<int32_t> mode : {std::optional<int32_t>(), std::optional<int32_t>(platform::BlendMode::NORMAL)}) {
    Picture dest = picture(3, 1, 0xFF00FF00);
    Script::drawImageOnImage(src, dest, 0, 0, mode);
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFFFF0000u);
    const uint32_t mixed = dest->getPixel32(1, 0);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    // The source alpha 0x80 is 128 of 255: blue becomes 255 x 128 / 255 = 128 and the green below
    // keeps 255 x 127 / 255 = 127. The tolerance of 2 leaves room for rounding in the blend.
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x80, 2);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 0x7F, 2);
    EXPECT_EQ(dest->getPixel32(2, 0), 0xFF00FF00u);
  }
  // Another mode goes through the blend: erase takes the source's alpha out of the destination.
  Picture dest = picture(2, 1, 0xFF00FF00);
  Script::drawImageOnImage(src, dest, 0, 0, platform::BlendMode::ERASE);
  EXPECT_EQ(dest->getPixel32(0, 0) >> 24, 0u);
  // Erasing scales the destination's alpha by what the source leaves over: 255 x (1 - 128 / 255) =
  // 127, or 0x7F. Under the opaque source pixel nothing is left.
  EXPECT_NEAR(static_cast<int>(dest->getPixel32(1, 0) >> 24), 0x7F, 2);
  // Nothing happens without either picture.
  Script::drawImageOnImage(nullptr, dest, 0, 0, std::nullopt);
  Script::drawImageOnImage(src, nullptr, 0, 0, std::nullopt);
}

TEST(ImagePixels, FillSwapAndClear) {
  Picture img = picture(2, 2, 0xFF112233);
  // The alpha byte of the colour is ignored and the fill is opaque, so 0x00ABCDEF is stored as
  // 0xFFABCDEF. Without a colour, as in the next call, the picture turns opaque black.
  Script::fillImage(img, 0x00ABCDEF);
  EXPECT_EQ(img->getPixel32(1, 1), 0xFFABCDEFu);
  Script::fillImage(img);
  EXPECT_EQ(img->getPixel32(0, 0), 0xFF000000u);

  // Only fully opaque pixels of exactly the colour change.
  img->setPixel32(0, 0, 0xFF123456);
  img->setPixel32(1, 0, 0x80123456);
  img->setPixel32(0, 1, 0xFF123457);
  img->setPixel32(1, 1, 0xFF123456);
  // The four pixels separate the conditions: (1, 0) has the right colour but half alpha, and (0,
  // 1) is opaque but one step off in blue. Both must survive. The new colour is written opaque
  // although its alpha byte is 0.
  Script::imageSwapColor(img, 0x123456, 0x00654321);
  EXPECT_EQ(img->getPixel32(0, 0), 0xFF654321u);
  EXPECT_EQ(img->getPixel32(1, 0), 0x80123456u);
  EXPECT_EQ(img->getPixel32(0, 1), 0xFF123457u);
  EXPECT_EQ(img->getPixel32(1, 1), 0xFF654321u);

  Script::clearImage(img);
  EXPECT_EQ(img->getPixel32(0, 0), 0u);
  EXPECT_EQ(img->getPixel32(1, 1), 0u);
  // A missing picture reads as 0, the same answer as a black pixel, so the value alone cannot tell
  // the two apart.
  EXPECT_EQ(Script::imageGetPixel(nullptr, 0, 0), 0);
  // Missing pictures do nothing.
  Script::fillImage(nullptr, 1);
  Script::clearImage(nullptr);
  Script::imageSetPixel(nullptr, 0, 0, 1);
  Script::imageSwapColor(nullptr, 1, 2);
  Script::flipImageHorizontal(nullptr);
}

TEST(ImagePixels, FlipsMirrorInPlaceAlphaIncluded) {
  Picture row = picture(3, 1);
  row->setPixel32(0, 0, 0xFF0000FF);
  row->setPixel32(1, 0, 0x40FF0000);
  // An odd width leaves the middle column in place. The blue of column 0 must trade places with
  // the empty column 2, and the half-transparent middle must keep its alpha.
  Script::flipImageHorizontal(row);
  EXPECT_EQ(row->getPixel32(0, 0), 0u);
  EXPECT_EQ(row->getPixel32(1, 0), 0x40FF0000u);
  EXPECT_EQ(row->getPixel32(2, 0), 0xFF0000FFu);

  Picture column = numbered(2, 3);
  Script::flipImageVertical(column);
  // Row y now holds what was in row 2 - y: the top pixel of column 1 reads 0xFF000102, which was
  // at the bottom.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(column->getPixel32(1, y), 0xFF000000u | (1 << 8) | (2 - y));
}

TEST(ImagePixels, MasksEraseOrKeepByTheMaskAlpha) {
  Picture mask = picture(3, 1);
  mask->setPixel32(0, 0, 0xFF000000);
  mask->setPixel32(1, 0, 0x80000000);
  mask->setPixel32(2, 0, 0x00000000);

  Picture dest = picture(4, 1, 0xFF00FF00);
  // Here the mask's alpha is taken away from the picture: 0xFF clears, 0x80 leaves about half and
  // 0 changes nothing. The fourth pixel lies beyond the mask and is left alone.
  Script::clearImageUsingMask(dest, mask, 0, 0);
  EXPECT_EQ(dest->getPixel32(0, 0) >> 24, 0u);
  EXPECT_NEAR(static_cast<int>(dest->getPixel32(1, 0) >> 24), 0x7F, 2);
  EXPECT_EQ(dest->getPixel32(2, 0), 0xFF00FF00u);
  EXPECT_EQ(dest->getPixel32(3, 0), 0xFF00FF00u);

  // The mask's alpha replaces dest's where the mask lies; colours and the rest stay.
  Picture kept = picture(4, 1, 0xFF00FF00);
  // Placed at x = 1, the mask covers pixels 1 to 3, which take the alphas 0xFF, 0x80 and 0. Pixel
  // 0 is outside the mask and stays opaque: retaining does not clear what the mask does not reach.
  Script::retainImageUsingMask(kept, mask, 1, 0);
  EXPECT_EQ(kept->getPixel32(0, 0), 0xFF00FF00u);
  EXPECT_EQ(kept->getPixel32(1, 0), 0xFF00FF00u);
  EXPECT_EQ(kept->getPixel32(2, 0), 0x8000FF00u);
  EXPECT_EQ(kept->getPixel32(3, 0) >> 24, 0u);
  // The colour must still be readable under alpha 0. Storage that multiplies colour by alpha would
  // have lost it.
  EXPECT_EQ(kept->getPixel32(3, 0) & 0xFFFFFF, 0x00FF00u);

  Script::clearImageUsingMask(dest, nullptr, 0, 0);
  Script::retainImageUsingMask(nullptr, mask, 0, 0);
}

TEST(ImagePixels, ResizeMakesANewPictureAndLeavesTheOriginal) {
  Picture src = numbered(4, 2);
  Picture big = Script::resizeImage(src, 2, 1.5, false);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->width(), 8);
  EXPECT_EQ(big->height(), 3);
  // The pixels are picked, not blended: (7, 0) maps back to column 7 / 2 = 3, and (2, 2) below to
  // column 1 and row 2 / 1.5, which truncates to 1.
  EXPECT_EQ(big->getPixel32(7, 0), src->getPixel32(3, 0));
  EXPECT_EQ(big->getPixel32(2, 2), src->getPixel32(1, 1));
  EXPECT_EQ(src->width(), 4);
  Picture half = Script::resizeImage(src, 0.5, 0.5);
  EXPECT_EQ(half->width(), 2);
  EXPECT_EQ(half->height(), 1);
  EXPECT_FALSE(Script::resizeImage(nullptr));
}

TEST(ImagePixels, FiltersOnPicturesAndOnScriptImages) {
  Picture img = picture(1, 1, 0xFF102030);
  Script::filterImage(img, Script::createNegativeFilter());
  // Each colour channel becomes 255 minus itself (0x10 to 0xEF, 0x20 to 0xDF, 0x30 to 0xCF) and
  // the alpha stays. The null filter that follows must leave these pixels as they are.
  EXPECT_EQ(img->getPixel32(0, 0), 0xFFEFDFCFu);
  Script::filterImage(img, nullptr);
  EXPECT_EQ(img->getPixel32(0, 0), 0xFFEFDFCFu);

  auto shown = wrapper();
  // On a script image a filter is added to the display object's list instead of being worked into
  // the pixels, so the second call gives two filters and not a replacement.
  Script::setFilterForImage(shown.get(), Script::createNegativeFilter());
  Script::setFilterForImage(shown.get(), Script::createGrayscaleFilter());
  EXPECT_EQ(shown->img->filters().size(), 2u);
  Script::clearFiltersForImage(shown.get());
  EXPECT_TRUE(shown->img->filters().empty());
}

// ---- text form ----

TEST(ImageText, Base64OfByteSequences) {
  // The lengths 0 to 4 cover every padding case. The last entry states its length because the zero
  // bytes would otherwise end the string after the first byte.
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
               {std::string("\xff\x00\x00\x00", 4), "/wAAAA=="}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(Script::toBase64(bytes), c.text);
    EXPECT_EQ(Script::fromBase64(c.text), bytes);
  }
  BehaviorLog log;
  // One bad character voids the whole text: the result is empty, not the bytes decoded up to that
  // point.
  EXPECT_TRUE(Script::fromBase64("YW*j").empty());
  EXPECT_TRUE(log.has("fromBase64: not a Base64 text"));
}

TEST(ImageText, RoundTripKeepsEveryPixelAndItsAlpha) {
  Picture black = picture(1, 1, 0xFF000000);
  // The form is width;height;Base64, with four bytes a pixel and the alpha first: opaque black is
  // FF 00 00 00, hence /wAAAA==.
  EXPECT_EQ(Script::imageToText(black), "1;1;/wAAAA==");
  Picture back = Script::imageFromText("1;1;/wAAAA==");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getPixel32(0, 0), 0xFF000000u);

  Picture img = numbered(3, 2);
  // Half-transparent and fully transparent pixels are mixed in because the text must carry the
  // exact 32-bit value, not only opaque colours.
  img->setPixel32(1, 1, 0x7F00AA55);
  img->setPixel32(2, 0, 0);
  Picture copy = Script::imageFromText(Script::imageToText(img));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->width(), 3);
  ASSERT_EQ(copy->height(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(copy->getPixel32(x, y), img->getPixel32(x, y)) << x << "," << y;
  }
  EXPECT_EQ(Script::imageToText(nullptr), "");
}

TEST(ImageText, BadTextsGiveNullWithALogLine) {
  const char* texts[] = {
      "",                         // no fields
      "1;1",                      // two fields
      "1;1;/wAAAA==;",            // four fields
      "-1;1;/wAAAA==",            // negative width
      "1;x;/wAAAA==",             // height not a number
      " 1;1;/wAAAA==",            // blank before the number
      "1;1;AAAA",                 // three bytes for one pixel
      "1;1;/wAAAAAA",             // six bytes for one pixel
      "2;1;/wAAAA==",             // one pixel's bytes for two
      "1;1;/w*AAA==",             // not Base64
      "99999999999;1;",           // beyond any picture
      "16385;1;",                 // a side too long
      "5000;5000;",               // too many pixels
      "4096;4096;AAAA",           // the largest size, nearly no bytes: refused before decoding
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // A new log for every text, so the count of one line below belongs to this text alone and also
    // catches a refusal that is reported twice.
    BehaviorLog log;
    EXPECT_FALSE(Script::imageFromText(text));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("imageFromText: "), std::string::npos);
  }
  // An empty picture is a valid text.
  Picture empty = Script::imageFromText("0;3;");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->width(), 0);
}

TEST(ImageText, BytesByName) {
  const platform::ClassInfo& cls = Script::staticClass();
  // By name, bytes travel as a list of integers in both directions: 97, 98, 99 are the letters
  // abc, and YWI= comes back as 97 and 98.
  std::vector<Value> args{Value::list({Value(97), Value(98), Value(99)})};
  EXPECT_EQ(cls.getStatic("toBase64").call(args).text(), "YWJj");
  std::vector<Value> text{Value("YWI=")};
  Value bytes = cls.getStatic("fromBase64").call(text);
  ASSERT_TRUE(bytes.list());
  ASSERT_EQ(bytes.list()->size(), 2u);
  EXPECT_EQ((*bytes.list())[1].intValue(), 98);
}

// ---- pictures from assets and addresses ----

class ImageAssets : public ::testing::Test {
 protected:
  kettrin::testing::FixtureGame game;
};

TEST_F(ImageAssets, ExternalImagesStayInsideTheDataFolder) {
  game.writeAsset("data/pic.png", numbered(3, 2)->encodePng());
  Picture pic = Script::getExternalImage("pic.png");
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width(), 3);
  EXPECT_EQ(pic->getPixel32(2, 1), 0xFF000201u);
  // Not kept: a second call gives a picture of its own.
  EXPECT_NE(Script::getExternalImage("pic.png"), pic);
  {
    BehaviorLog log;
    // A well-formed path to a file that does not exist gives null silently. Only the refused paths
    // below leave a log line, which keeps the two outcomes apart.
    EXPECT_FALSE(Script::getExternalImage("missing.png"));
    EXPECT_TRUE(log.lines.empty());
  }
  // Paths are refused by their form: ../data/pic.png would lead back to the file written above and
  // is still turned down. The explicit length 9 keeps the zero byte and the x after it in the
  // string; without it the path would be a plain pic.png and load.
  for (const std::string& path : std::vector<std::string>{"../data/pic.png", "../../etc/passwd", "a/../../pic.png", "/etc/passwd", "..",
                           "sub\\..\\pic.png", "C:/pic.png", std::string("pic.png\0x", 9), std::string()}) {
    SCOPED_TRACE(path);
    BehaviorLog log;
    EXPECT_FALSE(Script::getExternalImage(path));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("getExternalImage: refused the path"), std::string::npos);
  }
}

TEST_F(ImageAssets, LoadsCallBackWithThePictureOrWithNull) {
  game.writeAsset("data/pic.png", numbered(2, 2)->encodePng());
  std::vector<Picture> heard;
  int calls = 0;
  auto onComplete = [&](Picture p) {
    ++calls;
    heard.push_back(std::move(p));
  };
  Script::loadImageFromURL("assets/data/pic.png", onComplete);
  Script::loadImageFromURL("assets/data/missing.png", onComplete);
  {
    BehaviorLog log;
    // The path is refused and logged during the call, yet its callback waits like the others: the
    // count is still 0 until the pump. Callers can rely on not being called back from inside the
    // load.
    Script::loadImageFromURL("../outside.png", onComplete);
    EXPECT_EQ(log.lines.size(), 1u);
  }
  // Nothing is heard before the platform delivers.
  EXPECT_EQ(calls, 0);
  // One pump delivers all three results in the order of the requests, which the indexes into heard
  // below depend on.
  platform::ImageLoader::pumpAll();
  ASSERT_EQ(calls, 3);
  ASSERT_TRUE(heard[0]);
  EXPECT_EQ(heard[0]->width(), 2);
  EXPECT_FALSE(heard[1]);
  EXPECT_FALSE(heard[2]);
}

TEST_F(ImageAssets, AFailedWebLoadCallsBackWithNull) {
  bool called = false;
  // Starts as a real picture, so the null at the end can only have come from the callback.
  Picture heard = picture(1, 1);
  // Nothing listens on port 1 of this machine: the connection is refused at once.
  Script::loadImageFromURL("http://127.0.0.1:1/pic.png", [&](Picture p) {
    called = true;
    heard = std::move(p);
  });
  // Up to 500 rounds with a pause of 10 ms, about 5 seconds, before the test gives up. It pumps in
  // every round so that the failure can be delivered, and stops as soon as it is.
  for (int i = 0; i < 500 && !called; ++i) {
    platform::UrlLoader::pumpAll();
    if (!called) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(called);
  EXPECT_FALSE(heard);
}

// ---- script images on their owners ----

class ImageOwners : public ::testing::Test {
 protected:
  ImageOwners() {
    // Script reaches the engine through a static, so it must point at this fixture's engine before
    // any image is attached.
    Script::engine = &fixture.engine();
    actor = fixture.makeActor(kettrin::models::PhysicsMode::SIMPLE_PHYSICS, 100, 100);
    other = fixture.makeActor(kettrin::models::PhysicsMode::SIMPLE_PHYSICS, 200, 100);
    hud = fixture.engine().hudLayer.get();
  }
  ~ImageOwners() override {
    // The destructor body runs before the members are destroyed, so tweens a test left running are
    // dropped while their images still exist.
    TweenManager::resetStatics();
    Engine::SCALE = 1;
  }
  using Images = std::vector<platform::Ref<BitmapWrapper>>;
  // Counts entries rather than testing for presence, so that an image listed twice by the same
  // owner shows up as 2.
  static int count(const Images& list, BitmapWrapper* img) {
    return static_cast<int>(std::count(list.begin(), list.end(), img));
  }

  // A new script image, alive until after the engine and its actors are gone.
  BitmapWrapper* image() {
    images.push_back(wrapper());
    // The address stays valid when the vector grows: only the unique_ptr moves, not the wrapper it
    // owns.
    return images.back().get();
  }

  // Must stay declared before fixture. Members are destroyed in reverse order, so this is what
  // lets the images outlive the engine and the actors that refer to them.
  std::vector<std::unique_ptr<BitmapWrapper>> images;
  kettrin::testing::ActorFixture fixture{true};
  Actor* actor = nullptr;
  Actor* other = nullptr;
  Layer* hud = nullptr;
};

TEST_F(ImageOwners, ActorImagesFollowTheActorsAnchor) {
  Engine::SCALE = 2;
  actor->cacheAnchor = platform::Point(16, 16);
  BitmapWrapper* front = image();
  BitmapWrapper* behind = image();
  const int children = actor->numChildren();
  Script::attachImageToActor(front, actor, 3, 1);
  EXPECT_EQ(actor->getChildIndex(front), children);
  // Position 2 puts the image behind the actor's other children, at index 0. That shifts the
  // earlier one up from children to children + 1.
  Script::attachImageToActor(behind, actor, 0, 0, 2);
  EXPECT_EQ(actor->getChildIndex(behind), 0);
  EXPECT_EQ(actor->getChildIndex(front), children + 1);
  // The image holds the address of the actor's anchor, not a copy of its value. That is why the
  // anchor assigned further down is seen without attaching again.
  EXPECT_EQ(front->cacheParentAnchor, &actor->cacheAnchor);
  // The position is scaled, but the anchor is already in pixels and is subtracted as it is: 3 x 2
  // - 16 = -10, and for y 1 x 2 - 16 = -14.
  EXPECT_EQ(front->x(), 3 * 2 - 16);
  EXPECT_EQ(front->y(), 1 * 2 - 16);
  EXPECT_EQ(front->get_smoothing(), kettrin::Config::antialias);
  EXPECT_EQ(actor->attachedImages, (Images{front, behind}));
  // The actor moves its anchor in place; the image follows at its next placement.
  actor->cacheAnchor = platform::Point(8, 8);
  front->updatePosition();
  EXPECT_EQ(front->x(), 3 * 2 - 8);
}

TEST_F(ImageOwners, ReattachingMovesTheImageBetweenOwnersLists) {
  BitmapWrapper* img = image();
  Script::attachImageToActor(img, actor, 0, 0);
  // Attaching again to the same owner must move the image, not list it a second time.
  Script::attachImageToActor(img, actor, 2, 0);
  EXPECT_EQ(count(actor->attachedImages, img), 1);

  Script::attachImageToActor(img, other, 0, 0);
  EXPECT_EQ(count(actor->attachedImages, img), 0);
  EXPECT_EQ(count(other->attachedImages, img), 1);
  EXPECT_EQ(img->parent(), other);

  // To the HUD: it no longer follows the actor's anchor.
  other->cacheAnchor = platform::Point(16, 16);
  // Had the image kept the actor's anchor of 16, x would be 5 - 16 = -11 instead of 5. Leaving an
  // actor has to reset the anchor pointer as well as the list entry.
  Script::attachImageToHUD(img, 5, 6);
  EXPECT_EQ(count(other->attachedImages, img), 0);
  EXPECT_EQ(count(hud->attachedImages, img), 1);
  EXPECT_EQ(img->cacheParentAnchor, &kettrin::utils::Utils::zero);
  EXPECT_EQ(img->x(), 5);
  EXPECT_EQ(img->y(), 6);
  Script::attachImageToHUD(img, 5, 6);
  EXPECT_EQ(count(hud->attachedImages, img), 1);

  Layer* layer = fixture.layer.get();
  Script::attachImageToLayer(img, layer, 1, 1);
  Script::attachImageToLayer(img, layer, 1, 1);
  EXPECT_EQ(count(hud->attachedImages, img), 0);
  EXPECT_EQ(count(layer->attachedImages, img), 1);
  EXPECT_EQ(layer->getChildIndex(img), layer->numChildren() - 1);
  Script::attachImageToLayer(img, layer, 1, 1, 2);
  EXPECT_EQ(layer->getChildIndex(img), 0);
  EXPECT_EQ(count(layer->attachedImages, img), 1);

  // Back to an actor: the layer's list lets it go.
  Script::attachImageToActor(img, actor, 0, 0);
  EXPECT_TRUE(layer->attachedImages.empty());
  EXPECT_EQ(count(actor->attachedImages, img), 1);
}

TEST_F(ImageOwners, RemovalTouchesOnlyTheOwnerThatHoldsTheImage) {
  BitmapWrapper* onActor = image();
  BitmapWrapper* onHud = image();
  BitmapWrapper* loose = image();
  Script::attachImageToActor(onActor, actor, 0, 0);
  Script::attachImageToHUD(onHud, 0, 0);
  // Taken after onHud is attached, so the comparison below shows that removing a loose image or
  // null takes no child off the HUD.
  const int hudChildren = hud->numChildren();

  Script::removeImage(loose);
  Script::removeImage(nullptr);
  EXPECT_EQ(actor->attachedImages.size(), 1u);
  EXPECT_EQ(hud->attachedImages.size(), 1u);
  EXPECT_EQ(hud->numChildren(), hudChildren);

  Script::removeImage(onHud);
  EXPECT_EQ(onHud->parent(), nullptr);
  EXPECT_TRUE(hud->attachedImages.empty());
  EXPECT_EQ(actor->attachedImages, Images{onActor});

  Script::removeImage(onActor);
  EXPECT_EQ(onActor->parent(), nullptr);
  EXPECT_TRUE(actor->attachedImages.empty());
  // A removed image can go on anew; a second removal changes nothing.
  Script::removeImage(onActor);
  Script::attachImageToActor(onActor, other, 0, 0);
  EXPECT_EQ(onActor->parent(), other);

  // Missing owners or images do nothing.
  Script::attachImageToActor(nullptr, actor, 0, 0);
  Script::attachImageToActor(loose, nullptr, 0, 0);
  Script::attachImageToLayer(loose, nullptr, 0, 0);
  EXPECT_EQ(loose->parent(), nullptr);
}

TEST_F(ImageOwners, AnImageDestroyedWhileAttachedLeavesNoDanglingEntry) {
  Layer* layer = fixture.layer.get();
  // Held locally and not through image(), because these two have to be destroyed while their
  // owners still list them.
  auto onActor = wrapper();
  auto onLayer = wrapper();
  Script::attachImageToActor(onActor.get(), actor, 0, 0);
  Script::attachImageToLayer(onLayer.get(), layer, 0, 0);
  onActor.reset();
  onLayer.reset();
  // The entry stays in the list and reads as null; destroying an image does not shorten the list.
  // Code that walks attachedImages must therefore check each entry.
  ASSERT_EQ(actor->attachedImages.size(), 1u);
  EXPECT_EQ(actor->attachedImages[0].get(), nullptr);
  EXPECT_EQ(layer->attachedImages[0].get(), nullptr);
  // The owners' walks skip what is gone (under the sanitizers a stale pointer here is a fault).
  actor->updateChildrenPositions();
  actor->removeAttachedImages();
  layer->clear();
  EXPECT_TRUE(actor->attachedImages.empty());
  EXPECT_TRUE(layer->attachedImages.empty());
}

TEST_F(ImageOwners, OrderAmongSiblings) {
  Layer* layer = fixture.layer.get();
  // Images share one index range with the layer's other children, so the expected orders count
  // from here: a, b and c start at base, base + 1 and base + 2.
  const int base = layer->numChildren();  // actors and overlay
  BitmapWrapper *a = image(), *b = image(), *c = image();
  for (BitmapWrapper* img : {a, b, c}) Script::attachImageToLayer(img, layer, 0, 0);
  EXPECT_EQ(Script::getOrderForImage(a), base);
  EXPECT_EQ(Script::getOrderForImage(c), base + 2);

  Script::bringImagetoFront(a);
  EXPECT_EQ(Script::getOrderForImage(a), base + 2);
  Script::bringImageForward(a);  // already on top
  EXPECT_EQ(Script::getOrderForImage(a), base + 2);
  // The order of the three is b, c, a after the move to the front. One step back swaps a with its
  // neighbour and gives b, a, c, so a is at base + 1.
  Script::bringImageBack(a);
  EXPECT_EQ(Script::getOrderForImage(a), base + 1);
  Script::bringImageToBack(b);
  EXPECT_EQ(Script::getOrderForImage(b), 0);
  Script::bringImageBack(b);  // already at the bottom
  EXPECT_EQ(Script::getOrderForImage(b), 0);
  Script::bringImageForward(b);
  EXPECT_EQ(Script::getOrderForImage(b), 1);

  // Both values are out of range, one below and one just past the last index, and both place the
  // image in front of everything.
  for (int order : {-1, layer->numChildren()}) {
    Script::setOrderForImage(c, order);
    EXPECT_EQ(layer->getChildAt(layer->numChildren() - 1), c) << order;
  }
  Script::setOrderForImage(c, 0);
  EXPECT_EQ(Script::getOrderForImage(c), 0);

  BitmapWrapper* loose = image();
  // -1 stands for an image that has no parent. Passing it on to setOrderForImage for an attached
  // image would bring that image to the front.
  EXPECT_EQ(Script::getOrderForImage(loose), -1);
  EXPECT_EQ(Script::getOrderForImage(nullptr), -1);
  Script::bringImagetoFront(loose);
  Script::setOrderForImage(nullptr, 0);
}

TEST_F(ImageOwners, ImagesByName) {
  const platform::ClassInfo& cls = Script::staticClass();
  BitmapWrapper* img = image();
  std::vector<Value> attach{Value(img), Value(actor), Value(2), Value(3)};
  cls.getStatic("attachImageToActor").call(attach);
  EXPECT_EQ(img->parent(), actor);
  EXPECT_EQ(img->get_imgX(), 2);
  // pos absent: in front of the actor's other children.
  EXPECT_EQ(actor->getChildIndex(img), actor->numChildren() - 1);
  std::vector<Value> order{Value(img)};
  EXPECT_EQ(cls.getStatic("getOrderForImage").call(order).intValue(), actor->numChildren() - 1);
  // Duration absent: one second.
  std::vector<Value> move{Value(img), Value(10), Value(0)};
  cls.getStatic("moveImageBy").call(move);
  TweenManager::update(500);
  // The move is relative to the imgX of 2 given at attachment: 2 + 10 / 2 = 7 half-way, and 12 at
  // the end.
  EXPECT_NEAR(img->get_imgX(), 7, 1e-9);
  TweenManager::update(500);
  EXPECT_NEAR(img->get_imgX(), 12, 1e-9);
  cls.getStatic("removeImage").call(order);
  EXPECT_TRUE(actor->attachedImages.empty());
}

// ---- tweens ----

class ImageTweens : public ::testing::Test {
 protected:
  // TweenManager keeps its tweens in statics, so they are cleared before as well as after each
  // test; a leftover would be advanced by this test's updates.
  void SetUp() override { TweenManager::resetStatics(); }
  void TearDown() override {
    TweenManager::resetStatics();
    Engine::SCALE = 1;
  }
  static void run(int ms) {
    // Advances in whole steps of 10 ms, so ms should be a multiple of 10: run(15) would advance
    // 20.
    for (int t = 0; t < ms; t += 10) TweenManager::update(10);
  }
};

TEST_F(ImageTweens, EachReachesItsEndValue) {
  Engine::SCALE = 2;
  struct Case {
    const char* what;
    void (*start)(BitmapWrapper*);
    void (*check)(const BitmapWrapper&);
  } cases[] = {
      {"fade", [](BitmapWrapper* i) { Script::fadeImageTo(i, 0.25, 0.5); },
       [](const BitmapWrapper& i) { EXPECT_DOUBLE_EQ(i.alpha(), 0.25); }},
      {"grow", [](BitmapWrapper* i) { Script::growImageTo(i, 2, 3, 0.5); },
       [](const BitmapWrapper& i) {
         EXPECT_DOUBLE_EQ(i.scaleX(), 2);
         EXPECT_DOUBLE_EQ(i.scaleY(), 3);
       }},
      {"spin to", [](BitmapWrapper* i) { Script::spinImageTo(i, 90, 0.5); },
       [](const BitmapWrapper& i) { EXPECT_DOUBLE_EQ(i.rotation(), 90); }},
      {"spin by", [](BitmapWrapper* i) { Script::spinImageBy(i, 45, 0.5); },
       [](const BitmapWrapper& i) { EXPECT_DOUBLE_EQ(i.rotation(), 75); }},
      {"move to", [](BitmapWrapper* i) { Script::moveImageTo(i, 40, -8, 0.5); },
       [](const BitmapWrapper& i) {
         EXPECT_DOUBLE_EQ(i.get_imgX(), 40);
         EXPECT_DOUBLE_EQ(i.get_imgY(), -8);
         EXPECT_DOUBLE_EQ(i.x(), 80);  // placed in pixels through the setter
       }},
      {"move by", [](BitmapWrapper* i) { Script::moveImageBy(i, 40, -8, 0.5); },
       [](const BitmapWrapper& i) {
         EXPECT_DOUBLE_EQ(i.get_imgX(), 45);
         EXPECT_DOUBLE_EQ(i.get_imgY(), -6);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto img = wrapper();
    // These starting values tell the relative tweens from the absolute ones: spinning by 45 ends
    // at 30 + 45 = 75, and moving by (40, -8) ends at (5 + 40, 2 - 8) = (45, -6).
    img->setRotation(30);
    img->set_imgX(5);
    img->set_imgY(2);
    c.start(img.get());
    run(500);
    c.check(*img);
    // Finished: later steps leave the end value.
    run(200);
    c.check(*img);
  }
}

TEST_F(ImageTweens, HalfWayAndRestartFromTheCurrentValue) {
  auto img = wrapper();
  Script::fadeImageTo(img.get(), 0, 1);
  run(500);
  EXPECT_NEAR(img->alpha(), 0.5, 1e-9);
  // A second fade restarts the same tween from where the alpha is, for its own duration.
  Script::fadeImageTo(img.get(), 1, 1);
  run(500);
  // Half-way from 0.5 to 1. If the second fade had run only for the time left of the first, 500
  // ms, the alpha would already be 1 here.
  EXPECT_NEAR(img->alpha(), 0.75, 1e-9);
  run(500);
  EXPECT_NEAR(img->alpha(), 1, 1e-9);
  // The move and the fade are separate tweens.
  Script::moveImageTo(img.get(), 10, 0, 1);
  Script::fadeImageTo(img.get(), 0, 1);
  run(1000);
  EXPECT_DOUBLE_EQ(img->get_imgX(), 10);
  EXPECT_DOUBLE_EQ(img->alpha(), 0);
}

// By name, a curve that the script made and dropped is kept by the image's tween: half-way
// along QuadIn (t squared) is a quarter of the way.
TEST_F(ImageTweens, ACurveMadeByNameIsKeptByTheTweenItWasGivenTo) {
  struct Case {
    const char* operation;
    std::vector<Value> values;  // after the image: the targets and the duration
    // Gives the fraction of the way covered, from 0 to 1, so that a falling alpha and a growing
    // position can share one expectation.
    double (*progress)(const BitmapWrapper&);
  } cases[] = {
      {"fadeImageTo", {Value(0.0), Value(1.0)}, [](const BitmapWrapper& i) { return 1 - i.alpha(); }},
      {"moveImageTo", {Value(100.0), Value(0.0), Value(1.0)}, [](const BitmapWrapper& i) { return i.get_imgX() / 100; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    auto img = wrapper();
    std::weak_ptr<platform::Object> watch;
    {
      std::unique_ptr<platform::Reflected> made = platform::ClassRegistry::create("com.kettrin.utils.motion.QuadIn", {});
      Value curve(std::shared_ptr<platform::Reflected>(std::move(made)));
      // Watches the curve without owning it. The script's handles, curve and args, end with this
      // block, so the curve can only still be alive afterwards if the tween holds it.
      watch = curve.owned();
      std::vector<Value> args{Value(img.get())};
      args.insert(args.end(), c.values.begin(), c.values.end());
      // The curve is the last argument, after the duration, so the values of a case must be
      // complete for it to land in the right place.
      args.push_back(curve);
      Script::staticClass().getStatic(c.operation).call(args);
    }
    ASSERT_FALSE(watch.expired()) << "the tween let its curve go";
    run(500);
    EXPECT_NEAR(c.progress(*img), 0.25, 1e-9);
  }
}

TEST_F(ImageTweens, ZeroDurationEndsAtOnce) {
  auto img = wrapper();
  img->set_imgX(3);
  // There is no TweenManager::update in this test: with a duration of 0 the end value, 3 + 10 =
  // 13, has to be in place when the call returns.
  Script::moveImageBy(img.get(), 10, 0, 0);
  EXPECT_DOUBLE_EQ(img->get_imgX(), 13);
  Script::spinImageTo(img.get(), 45, 0.0004);  // truncates to 0 ms
  EXPECT_DOUBLE_EQ(img->rotation(), 45);
  Script::fadeImageTo(nullptr, 1, 0);
}

// ---- text on pictures ----

TEST(ImageTextDrawing, DrawsTheFontsGlyphsAtTheScaledPosition) {
  ScaleGuard guard(2, true);
  std::vector<testsupport::BmChar> chars = {{65, 0, 0, 3, 4, 0, 0, 4}};
  auto bitmapFont = std::make_shared<kettrin::graphics::fonts::BitmapFont>();
  auto xml = platform::Xml::parse(testsupport::bmFontXml(chars, 4));
  bitmapFont->loadAngelCode(testsupport::bmFontPage(chars, 8, 8), xml.firstElement());
  kettrin::models::Font font(3, 999, "Fixture", false);  // atlas 999 is never active
  font.font = bitmapFont;
  // Keeps the glyph at its own 3 x 4 pixels although the scale is 2, so that only the text's
  // position is scaled, from (1, 1) to (2, 2).
  font.fontScale = 1;

  Picture img = Script::newImage(8, 8);
  Script::drawTextOnImage(img, "AA", 1, 1, &font);
  // The glyphs keep their own white; the first starts at (2, 2), the second 4 pixels on.
  EXPECT_EQ(img->getPixel32(2, 2), 0xFFFFFFFFu);
  // The last pixel of the first glyph, which covers columns 2 to 4 and rows 2 to 5. Column 5 is
  // the gap left by an advance of 4 for a glyph 3 wide, and the second glyph starts at column 6.
  EXPECT_EQ(img->getPixel32(4, 5), 0xFFFFFFFFu);
  EXPECT_EQ(img->getPixel32(6, 2), 0xFFFFFFFFu);
  EXPECT_EQ(img->getPixel32(1, 2), 0u);
  EXPECT_EQ(img->getPixel32(5, 2), 0u);
  EXPECT_EQ(img->getPixel32(2, 6), 0u);

  // No font, or a font without its bitmap font, draws nothing.
  Picture untouched = Script::newImage(4, 4);
  Script::drawTextOnImage(untouched, "A", 0, 0, nullptr);
  font.font = nullptr;
  Script::drawTextOnImage(untouched, "A", 0, 0, &font);
  EXPECT_EQ(untouched->getPixel32(0, 0), 0u);
}

}  // namespace
