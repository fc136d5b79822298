// The screen computation: desired scale, asset scale, root scale and position, logical size
// and letterbox bands, over the window and full-screen sizes that matter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ScreenLayout.h"
#include "engine/graphics/Scale.h"
#include "engine/graphics/ScaleMode.h"

using kettrin::graphics::Scale;
using kettrin::graphics::ScaleMode;

namespace {

// The shipped configuration as the desktop build loads it.
ScreenSettings shipped() {
  // Plain values, so the layout rows need no loaded configuration. With gameScale 2 the window
  // comes to 568 * 2 = 1136 by 320 * 2 = 640, which is the resize size expected of almost every
  // layout below.
  ScreenSettings s;
  s.stageWidth = 568;
  s.stageHeight = 320;
  s.gameScale = 2.0;
  s.scaleMode = ScaleMode::SCALE_TO_FIT_FULLSCREEN;
  s.forceHiResAssets = true;
  // Only 1x assets are enabled, so forceHiResAssets has nothing larger to pick and the asset scale
  // stays 1 on every display size tried with these settings.
  s.scales = std::vector<const Scale*>{&Scale::_1X};
  return s;
}

// Takes the settings by value, so a row can change the mode without touching the settings object
// it started from.
ScreenSettings with(ScreenSettings s, int mode) {
  s.scaleMode = mode;
  return s;
}

}  // namespace

// The factor comes from the steps 1, 1.5, 2, 3 and 4, and the tighter side decides. For 1440x900
// the ratios are 1440 / 568 = 2.54 and 900 / 320 = 2.81, which gives 2.
TEST(ScreenLayoutTest, DesiredScaleIsTheLargestFactorThatFitsBothWays) {
  struct Row {
    double w, h;
    double expected;
  };
  // Several rows sit on an edge: 852x480 is exactly 1.5 times the stage and gets 1.5, while one
  // pixel less on either side drops to 1. 2560x1440 would allow 4.5 but gets 4, and 0x0 still gets
  // 1, so a caller can divide by the result.
  const Row rows[] = {
      {1136, 640, 2},  {2560, 1440, 4}, {1920, 1080, 3}, {1440, 900, 2}, {852, 480, 1.5}, {851, 480, 1},
      {2272, 1280, 4}, {2272, 1279, 3}, {1704, 960, 3},  {852, 479, 1},  {568, 320, 1},   {0, 0, 1},
      {10000, 320, 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ScreenLayout::getDesiredScale(r.w, r.h, 568, 320), r.expected) << r.w << "x" << r.h;
  }
}

TEST(ScreenLayoutTest, RootScaleOffsetLogicalSizeAndAssetScale) {
  struct Row {
    const char* what;
    ScreenSettings settings;
    bool full;
    double fsW, fsH;
    // expected
    double windowW, windowH;
    // The asset folder name and, next to it, the number it stands for. The root scale is what
    // remains after the assets' own scale: a window at twice the stage size with 2x assets needs a
    // root scale of 1, and with 4x assets 0.5.
    std::string imgBase;
    double scale;
    double rootX, rootY, scaleX, scaleY;
    double logicalW, logicalH;
    size_t bands;
  };
  ScreenSettings twoScales = shipped();
  twoScales.scales = std::vector<const Scale*>{&Scale::_1X, &Scale::_2X};
  ScreenSettings noScales = shipped();
  // Leaves the settings with no scale list at all, which must fall back to 1x rather than fail.
  noScales.scales.reset();
  ScreenSettings allScales = shipped();
  allScales.scales = std::vector<const Scale*>{&Scale::_1X, &Scale::_1_5X, &Scale::_2X, &Scale::_3X, &Scale::_4X};
  ScreenSettings lowRes = allScales;
  // Without forcing, the window's size picks the assets instead of the display's: 1136x640 gives
  // 2x even when the display is 2560x1440 and would give 4x.
  lowRes.forceHiResAssets = false;

  // How some numbers arise. Shipped mode at 2560x1440: the fit is 4.5, 2560 / 4.5 = 568.9 is cut
  // to 568, and the width is then stretched to 2560 / 568. Letterbox at 1920x1080: the fit is 1080
  // / 320 = 3.375, the game is 1917 wide, and half of the 3 spare pixels gives rootX 1.5. No
  // scaling: 3 * 568 = 1704 leaves 216, so rootX is 108. Fullscreen mode: 1920 / 3 = 640 by 1080 /
  // 3 = 360.
  const Row rows[] = {
      {"shipped, windowed", shipped(), false, 1920, 1080, 1136, 640, "1x", 1, 0, 0, 2, 2, 568, 320, 0},
      {"shipped, full screen 2560x1440: logical width truncated, scales differ", shipped(), true, 2560, 1440, 2560,
       1440, "1x", 1, 0, 0, 2560.0 / 568, 4.5, 568, 320, 0},
      {"shipped, full screen 1440x900: a whole logical size keeps equal scales", shipped(), true, 1440, 900, 1440, 900,
       "1x", 1, 0, 0, 1440.0 / 568, 1440.0 / 568, 568, 355, 0},
      {"letterbox, full screen 1920x1080", with(shipped(), ScaleMode::SCALE_TO_FIT_LETTERBOX), true, 1920, 1080,
       1920, 1080, "1x", 1, 1.5, 0, 3.375, 3.375, 568, 320, 4},
      {"letterbox, windowed: no bands", with(shipped(), ScaleMode::SCALE_TO_FIT_LETTERBOX), false, 1920, 1080, 1136,
       640, "1x", 1, 0, 0, 2, 2, 568, 320, 0},
      {"2x enabled, hi-res forced on 2560x1440: 2x assets, root scale 1", twoScales, false, 2560, 1440, 1136, 640,
       "2x", 2, 0, 0, 1, 1, 568, 320, 0},
      {"no enabled scale gives 1x", noScales, false, 2560, 1440, 1136, 640, "1x", 1, 0, 0, 2, 2, 568, 320, 0},
      {"all scales, hi-res forced on 2560x1440: 4x", allScales, false, 2560, 1440, 1136, 640, "4x", 4, 0, 0, 0.5, 0.5,
       568, 320, 0},
      {"all scales, not forced: the window's own scale", lowRes, false, 2560, 1440, 1136, 640, "2x", 2, 0, 0, 1, 1,
       568, 320, 0},
      {"all scales, 852x480 full screen: 1.5x", with(lowRes, ScaleMode::SCALE_TO_FIT_LETTERBOX), true, 852, 480, 852,
       480, "1.5x", 1.5, 0, 0, 1, 1, 568, 320, 4},
      {"stretch, full screen 1920x1080", with(shipped(), ScaleMode::STRETCH_TO_FIT), true, 1920, 1080, 1920, 1080,
       "1x", 1, 0, 0, 1920.0 / 568, 3.375, 568, 320, 0},
      {"fill, full screen 1920x1080 crops top and bottom", with(shipped(), ScaleMode::SCALE_TO_FIT_FILL), true, 1920,
       1080, 1920, 1080, "1x", 1, 0, (1080 - 1920.0 / 568 * 320) * 0.5, 1920.0 / 568, 1920.0 / 568, 568, 320, 0},
      {"no scaling, full screen 1920x1080: whole factor, centred, banded", with(shipped(), ScaleMode::NO_SCALING), true,
       1920, 1080, 1920, 1080, "1x", 1, 108, 60, 3, 3, 568, 320, 4},
      {"fullscreen mode grows the logical size", with(shipped(), ScaleMode::FULLSCREEN), true, 1920, 1080, 1920, 1080,
       "1x", 1, 0, 0, 3, 3, 640, 360, 0},
      {"fullscreen mode, windowed: game size", with(shipped(), ScaleMode::FULLSCREEN), false, 1920, 1080, 1136, 640,
       "1x", 1, 0, 0, 2, 2, 568, 320, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ScreenLayout l = ScreenLayout::compute(r.settings, r.full, r.fsW, r.fsH);
    // Sizes and the asset scale must match exactly. Positions and root scales come from divisions,
    // so they are compared with the few units of rounding that EXPECT_DOUBLE_EQ allows.
    EXPECT_EQ(l.windowWidth, r.windowW);
    EXPECT_EQ(l.windowHeight, r.windowH);
    EXPECT_EQ(l.imgBase, r.imgBase);
    EXPECT_EQ(l.scale, r.scale);
    EXPECT_DOUBLE_EQ(l.rootX, r.rootX);
    EXPECT_DOUBLE_EQ(l.rootY, r.rootY);
    EXPECT_DOUBLE_EQ(l.scaleX, r.scaleX);
    EXPECT_DOUBLE_EQ(l.scaleY, r.scaleY);
    EXPECT_EQ(l.logicalWidth, r.logicalW);
    EXPECT_EQ(l.logicalHeight, r.logicalH);
    EXPECT_EQ(l.bands.size(), r.bands);
    // The resize size stays stage size times gameScale in full screen too, as it is the size of
    // the window and not of the display.
    EXPECT_EQ(l.resizeWidth, 1136);
    EXPECT_EQ(l.resizeHeight, 640);
  }
}

TEST(ScreenLayoutTest, WindowEqualToTheGameSizeIsNeverScaledOrCentred) {
  // Modes are plain ints here, so the loop passes 0 to 5 straight in. With gameScale 1 the window
  // is 568x320, the fit is 1 in both directions and nothing is left over to centre, whatever the
  // mode does elsewhere.
  for (int mode = 0; mode <= 5; ++mode) {
    ScreenSettings s = with(shipped(), mode);
    s.gameScale = 1;
    s.forceHiResAssets = false;
    ScreenLayout l = ScreenLayout::compute(s, false, 2560, 1440);
    EXPECT_EQ(l.scaleX, 1) << ScaleMode::toString(mode);
    EXPECT_EQ(l.scaleY, 1) << ScaleMode::toString(mode);
    EXPECT_EQ(l.rootX, 0) << ScaleMode::toString(mode);
    EXPECT_EQ(l.rootY, 0) << ScaleMode::toString(mode);
    EXPECT_EQ(l.resizeWidth, 568);
  }
}

TEST(ScreenLayoutTest, LetterboxBandsSurroundTheGame) {
  ScreenLayout l = ScreenLayout::compute(with(shipped(), ScaleMode::SCALE_TO_FIT_LETTERBOX), true, 1920, 1200);
  // 1920 / 568 = 3.380 is smaller than 1200 / 320 = 3.75: full width, bands above and below.
  const double s = 1920.0 / 568;
  // The scaled game is 3.380 * 320 = 1081.7 high, so 118.3 pixels remain and each margin is about
  // 59.2.
  const double y = (1200 - s * 320) * 0.5;
  EXPECT_DOUBLE_EQ(l.rootX, 0);
  EXPECT_DOUBLE_EQ(l.rootY, y);
  // An assertion and not an expectation, because the loop below indexes four bands and would read
  // past the end of a shorter list.
  ASSERT_EQ(l.bands.size(), 4u);
  struct Expect {
    double x, y, w, h;
  };
  // The order is above, left, right, below, with positions relative to the root, so the top band
  // starts at -y. The side bands have no width here but are still present: the count stays four
  // whichever way the game is limited.
  const Expect expected[] = {{0, -y, 1920, y}, {0, 0, 0, 320}, {568, 0, 0, 320}, {0, 320, 1920, y}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(l.bands[i].x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(l.bands[i].y, expected[i].y) << i;
    EXPECT_DOUBLE_EQ(l.bands[i].width, expected[i].w) << i;
    EXPECT_DOUBLE_EQ(l.bands[i].height, expected[i].h) << i;
  }
  // The opposite case: height limits the scale, so the 1.5 pixel margins are at the sides and the
  // top band has height 0.
  ScreenLayout lb = ScreenLayout::compute(with(shipped(), ScaleMode::SCALE_TO_FIT_LETTERBOX), true, 1920, 1080);
  ASSERT_EQ(lb.bands.size(), 4u);
  EXPECT_DOUBLE_EQ(lb.bands[0].x, -1.5);
  EXPECT_DOUBLE_EQ(lb.bands[0].height, 0);
  EXPECT_DOUBLE_EQ(lb.bands[1].width, 1.5);
  EXPECT_DOUBLE_EQ(lb.bands[2].x, 568);
  EXPECT_DOUBLE_EQ(lb.bands[3].y, 320);
  EXPECT_DOUBLE_EQ(lb.bands[3].width, 1920);
}

TEST(ScreenLayoutTest, AnEmptyFullScreenSizeGivesNoInfiniteOrNaNValues) {
  for (int mode = 0; mode <= 5; ++mode) {
    // With a size of 0x0 a plain fit would be 0, and dividing by it to get the logical size would
    // give infinity or NaN. The logical size must come back as the game's own 568x320 instead.
    ScreenLayout l = ScreenLayout::compute(with(shipped(), mode), true, 0, 0);
    for (double v : {l.scaleX, l.scaleY, l.rootX, l.rootY, l.logicalWidth, l.logicalHeight}) {
      EXPECT_TRUE(std::isfinite(v)) << ScaleMode::toString(mode);
    }
    EXPECT_EQ(l.logicalWidth, 568);
    EXPECT_EQ(l.logicalHeight, 320);
  }
}

// The window's real drawable size, which the layout follows: a full screen refused (the window
// keeps its size), one granted, and windows a window manager gave another size. Where the game
// does not fill such a window it is centred and bands cover the rest of it.
TEST(ScreenLayoutTest, TheWindowsRealSizeIsLaidOutWholeAndCentred) {
  struct Row {
    const char* what;
    int mode;
    bool full;
    ScreenSize drawable;
    // expected
    double windowW, windowH;
    double rootX, rootY, scaleX, scaleY;
    double logicalW, logicalH;
    size_t bands;
  };
  const int shippedMode = ScaleMode::SCALE_TO_FIT_FULLSCREEN, letterbox = ScaleMode::SCALE_TO_FIT_LETTERBOX;
  // Width limits both of these windows. For 700x500, 700 / 568 = 1.232 is below 500 / 320 =
  // 1.5625, so the game is 394.4 high and the margin is about 52.8. For 400x300 the scale is
  // 0.704, below 1, so the game shrinks to fit.
  const double tiled = 700.0 / 568, small = 400.0 / 568;
  const Row rows[] = {
      {"windowed, the size asked for", shippedMode, false, {1136, 640}, 1136, 640, 0, 0, 2, 2, 568, 320, 0},
      {"full screen refused: the window keeps 1136 x 640", shippedMode, true, {1136, 640}, 1136, 640, 0, 0, 2, 2, 568,
       320, 0},
      {"full screen granted: 1920 x 1080", shippedMode, true, {1920, 1080}, 1920, 1080, 0, 0, 1920.0 / 568,
       1080.0 / 320, 568, 320, 0},
      {"a window manager's 700 x 500: full width, centred vertically", shippedMode, false, {700, 500}, 700, 500, 0,
       (500 - tiled * 320) * 0.5, tiled, tiled, 568, 320, 4},
      {"a window manager's 1400 x 640: full height, centred horizontally", shippedMode, false, {1400, 640}, 1400, 640,
       (1400 - 2 * 568) * 0.5, 0, 2, 2, 568, 320, 4},
      {"a window smaller than the game", shippedMode, false, {400, 300}, 400, 300, 0, (300 - small * 320) * 0.5, small,
       small, 568, 320, 4},
      {"letterbox in a 700 x 500 window", letterbox, false, {700, 500}, 700, 500, 0, (500 - tiled * 320) * 0.5, tiled,
       tiled, 568, 320, 4},
      {"letterbox, full screen refused", letterbox, true, {1136, 640}, 1136, 640, 0, 0, 2, 2, 568, 320, 4},
      {"stretch fills a 700 x 500 window", ScaleMode::STRETCH_TO_FIT, false, {700, 500}, 700, 500, 0, 0, tiled,
       500.0 / 320, 568, 320, 0},
      {"a window with no size says nothing", shippedMode, false, {0, 0}, 1136, 640, 0, 0, 2, 2, 568, 320, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The display stays 1920x1080 in every row while the drawable size varies. The window and root
    // follow the drawable, and a drawable of 0x0 falls back to the 1136x640 asked for.
    ScreenLayout l = ScreenLayout::compute(with(shipped(), r.mode), r.full, 1920, 1080, r.drawable);
    EXPECT_EQ(l.windowWidth, r.windowW);
    EXPECT_EQ(l.windowHeight, r.windowH);
    EXPECT_DOUBLE_EQ(l.rootX, r.rootX);
    EXPECT_DOUBLE_EQ(l.rootY, r.rootY);
    EXPECT_DOUBLE_EQ(l.scaleX, r.scaleX);
    EXPECT_DOUBLE_EQ(l.scaleY, r.scaleY);
    EXPECT_EQ(l.logicalWidth, r.logicalW);
    EXPECT_EQ(l.logicalHeight, r.logicalH);
    EXPECT_EQ(l.fullScreenScale, 3) << "the display's own size still picks the asset scale";
    // Nothing of the game lies outside the window.
    const double right = l.rootX + l.scaleX * l.logicalWidth, bottom = l.rootY + l.scaleY * l.logicalHeight;
    EXPECT_GE(l.rootX, 0);
    EXPECT_GE(l.rootY, 0);
    // The tiny allowance is for rounding, since scale times logical size need not give back the
    // window size exactly.
    EXPECT_LE(right, r.windowW + 1e-9);
    EXPECT_LE(bottom, r.windowH + 1e-9);
    ASSERT_EQ(l.bands.size(), r.bands);
    // Full-screen bands are measured as in LetterboxBandsSurroundTheGame, with lengths in window
    // pixels, so the mapping below holds only for the windowed rows.
    if (r.bands == 0 || r.full) continue;
    // In a window the bands cover exactly what the game leaves: above, left, right, below.
    struct Rect {
      double x0, y0, x1, y1;
    };
    const Rect expected[] = {{0, 0, r.windowW, l.rootY},
                             {0, l.rootY, l.rootX, bottom},
                             {right, l.rootY, r.windowW, bottom},
                             {0, bottom, r.windowW, r.windowH}};
    for (size_t i = 0; i < 4; ++i) {
      const ScreenBand& b = l.bands[i];
      // Bands are stored in the root's coordinates, so each edge is taken through the root's scale
      // and offset to reach window pixels. In the 700x500 window the top band must run from 0 to
      // 52.8 and the bottom one from 447.2 to 500.
      EXPECT_NEAR(l.rootX + l.scaleX * b.x, expected[i].x0, 1e-9) << i;
      EXPECT_NEAR(l.rootY + l.scaleY * b.y, expected[i].y0, 1e-9) << i;
      EXPECT_NEAR(l.rootX + l.scaleX * (b.x + b.width), expected[i].x1, 1e-9) << i;
      EXPECT_NEAR(l.rootY + l.scaleY * (b.y + b.height), expected[i].y1, 1e-9) << i;
    }
  }
}
