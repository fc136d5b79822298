/*
 * Plain arithmetic turns the settings, display size and real window size into a complete layout.
 * compute() settles the window size, picks an asset scale from it, derives the root's scale and
 * position, then adjusts the logical size for the full-screen modes and places the bands. Each
 * stage reads fields written by the ones before it, so their order is fixed. Only fromConfig()
 * reads global state; for the same arguments compute() gives the same result.
 */
#include "app/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Config.h"
#include "engine/graphics/ScaleMode.h"
#include "platform/runtime/Numbers.h"

using kettrin::graphics::Scale;
using kettrin::graphics::ScaleMode;

namespace {

// Scales are matched by address, so the list must hold the shared instances; a copy with equal
// contents would not be found.
bool enabled(const ScreenSettings& s, const Scale& scale) {
  if (!s.scales) return false;
  return std::find(s.scales->begin(), s.scales->end(), &scale) != s.scales->end();
}

}  // namespace

ScreenSettings ScreenSettings::fromConfig() {
  using kettrin::Config;
  ScreenSettings s;
  s.stageWidth = Config::stageWidth;
  s.stageHeight = Config::stageHeight;
  s.gameScale = Config::gameScale;
  s.scaleMode = Config::scaleMode;
  s.forceHiResAssets = Config::forceHiResAssets;
  s.scales = Config::scales;
  return s;
}

// Both directions must fit. For a 480 by 320 game in an 1136 by 640 window, factor 3 needs 1440 in
// width and fails, while factor 2 needs 960 by 640 and fits exactly. A window smaller than the
// game still gives 1.
double ScreenLayout::getDesiredScale(double width, double height, int32_t gameWidth, int32_t gameHeight) {
  // The products are whole numbers compared with the size; an exact fit counts.
  const double gw = gameWidth, gh = gameHeight;
  if (width >= 4 * gw && height >= 4 * gh) return 4;
  if (width >= 3 * gw && height >= 3 * gh) return 3;
  if (width >= 2 * gw && height >= 2 * gh) return 2;
  if (width >= (3 * gw) * 0.5 && height >= (3 * gh) * 0.5) return 1.5;
  return 1;
}

ScreenLayout ScreenLayout::compute(const ScreenSettings& s, bool full, double fullScreenWidth,
                                   double fullScreenHeight, std::optional<ScreenSize> drawable) {
  ScreenLayout l;
  l.full = full;
  l.fullScreenWidth = fullScreenWidth;
  l.fullScreenHeight = fullScreenHeight;
  const double gameW = s.stageWidth, gameH = s.stageHeight;
  // A game width of 321 at scale 1.5 gives 481.5, so 481 is asked for.
  l.resizeWidth = platform::toInt(gameW * s.gameScale);
  l.resizeHeight = platform::toInt(gameH * s.gameScale);

  // A window system that reports no size for the window says nothing.
  if (drawable && !(drawable->width >= 1 && drawable->height >= 1)) drawable.reset();
  if (drawable) {
    l.windowWidth = drawable->width;
    l.windowHeight = drawable->height;
  } else if (full) {
    l.windowWidth = fullScreenWidth;
    l.windowHeight = fullScreenHeight;
  } else {
    // Left untruncated, so it can exceed resizeWidth by a fraction; that never counts as another
    // window size, because the test below requires a drawable size.
    l.windowWidth = gameW * s.gameScale;
    l.windowHeight = gameH * s.gameScale;
  }
  // A window that did not get the size asked for: the game is centred in it whatever the mode,
  // and bands cover the rest where the mode leaves any.
  const bool otherWindowSize =
      !full && drawable && (l.windowWidth != l.resizeWidth || l.windowHeight != l.resizeHeight);

  l.windowScale = getDesiredScale(l.windowWidth, l.windowHeight, s.stageWidth, s.stageHeight);
  l.fullScreenScale = getDesiredScale(fullScreenWidth, fullScreenHeight, s.stageWidth, s.stageHeight);
  // With high-resolution assets forced, the display decides the asset scale even when the window
  // is smaller.
  l.theoreticalScale = s.forceHiResAssets ? l.fullScreenScale : l.windowScale;

  const double t = l.theoreticalScale;
  // A disabled scale falls through to the next lower enabled one: a factor of 3 with only 2x
  // enabled gives 2x. The last branch uses 1x without consulting the list.
  if (t == 4 && enabled(s, Scale::_4X)) {
    l.imgBase = "4x", l.scale = 4;
  } else if (t >= 3 && enabled(s, Scale::_3X)) {
    l.imgBase = "3x", l.scale = 3;
  } else if (t >= 2 && enabled(s, Scale::_2X)) {
    l.imgBase = "2x", l.scale = 2;
  } else if (t >= 1.5 && enabled(s, Scale::_1_5X)) {
    l.imgBase = "1.5x", l.scale = 1.5;
  } else {
    l.imgBase = "1x", l.scale = 1;
  }

  l.scaledGameWidth = l.scale * gameW;
  l.scaledGameHeight = l.scale * gameH;

  const int32_t mode = s.scaleMode;
  // A window exactly the game's size, without forced assets, keeps scale 1 and offset 0 from the
  // defaults.
  const bool scaling = !(l.windowWidth == gameW && l.windowHeight == gameH && !s.forceHiResAssets);
  if (scaling) {
    // For a 480 by 320 game with 2x assets in an 1136 by 640 window, the ratios are 1136 / 960,
    // about 1.183, and 640 / 640 = 1. Letterbox takes 1 and leaves 88 on each side; fill takes
    // 1.183 and lets the height overflow.
    const double ratioX = l.windowWidth / l.scaledGameWidth;
    const double ratioY = l.windowHeight / l.scaledGameHeight;
    switch (mode) {
      case ScaleMode::STRETCH_TO_FIT:
        l.scaleX = ratioX;
        l.scaleY = ratioY;
        break;
      case ScaleMode::SCALE_TO_FIT_LETTERBOX:
      case ScaleMode::SCALE_TO_FIT_FULLSCREEN:
        l.scaleX = std::min(ratioX, ratioY);
        l.scaleY = l.scaleX;
        break;
      case ScaleMode::SCALE_TO_FIT_FILL:
        l.scaleX = std::max(ratioX, ratioY);
        l.scaleY = l.scaleX;
        break;
      default:  // NO_SCALING, FULLSCREEN and any other value
        // Makes up for an asset scale that differs from the window's: factor 2 with only 1x assets
        // doubles the root.
        if (l.windowScale != l.scale) l.scaleX = l.windowScale / l.scale;
        l.scaleY = l.scaleX;
        break;
    }
    // The two full-screen modes stay at the top-left because the logical size grows to fill the
    // screen instead; centring applies to them only in a window of unrequested size.
    if ((mode != ScaleMode::FULLSCREEN && mode != ScaleMode::SCALE_TO_FIT_FULLSCREEN) || otherWindowSize) {
      l.rootX += (l.windowWidth - l.scaleX * l.scaledGameWidth) * 0.5;
      l.rootY += (l.windowHeight - l.scaleY * l.scaledGameHeight) * 0.5;
    }
  }

  l.logicalWidth = gameW;
  l.logicalHeight = gameH;
  if (full && (mode == ScaleMode::FULLSCREEN || mode == ScaleMode::SCALE_TO_FIT_FULLSCREEN)) {
    // Dividing by both scales gives game pixels: 1136 / 1 / 2 = 568.
    double lw = l.windowWidth / l.scaleX / l.scale;
    double lh = l.windowHeight / l.scaleY / l.scale;
    if (lw != std::trunc(lw) || lh != std::trunc(lh)) {
      lw = std::trunc(lw);
      lh = std::trunc(lh);
      // A screen too small (or reported as 0) for one logical pixel keeps the game size and
      // the scales worked out above rather than dividing by zero.
      if (lw >= 1 && lh >= 1) {
        // Whole logical pixels are stretched slightly to cover the window. At 1365 wide with asset
        // scale 2, 682.5 is cut to 682 and the scale becomes 1365 / 2 / 682, about 1.0007; the two
        // axes may end up with different scales.
        l.scaleX = l.windowWidth / l.scale / lw;
        l.scaleY = l.windowHeight / l.scale / lh;
        l.logicalWidth = lw;
        l.logicalHeight = lh;
      }
    } else if (lw >= 1 && lh >= 1) {
      l.logicalWidth = lw;
      l.logicalHeight = lh;
    }
  }

  if (full && (mode == ScaleMode::NO_SCALING || mode == ScaleMode::SCALE_TO_FIT_LETTERBOX)) {
    const double x = l.rootX, y = l.rootY;
    l.bands = {{-x, -y, l.windowWidth, y},
               {-x, 0, x, l.scaledGameHeight},
               {l.scaledGameWidth, 0, x, l.scaledGameHeight},
               {-x, l.scaledGameHeight, l.windowWidth, y}};
  } else if (otherWindowSize && mode != ScaleMode::STRETCH_TO_FIT && mode != ScaleMode::SCALE_TO_FIT_FILL &&
             l.scaleX > 0 && l.scaleY > 0) {
    // In the root's units, so that they cover the window whatever the scale.
    const double sx = l.scaleX, sy = l.scaleY;
    const double left = l.rootX / sx, top = l.rootY / sy;
    // Measures from the game's right edge to the window's. With 1x assets at root scale 2, a 480
    // wide game in an 1136 window has rootX 88, so left is 44 and right is (1136 - 88) / 2 - 480 =
    // 44.
    const double right = (l.windowWidth - l.rootX) / sx - l.scaledGameWidth;
    const double bottom = (l.windowHeight - l.rootY) / sy - l.scaledGameHeight;
    const double width = l.windowWidth / sx;
    l.bands = {{-left, -top, width, top},
               {-left, 0, left, l.scaledGameHeight},
               {l.scaledGameWidth, 0, right, l.scaledGameHeight},
               {-left, l.scaledGameHeight, width, bottom}};
  }
  return l;
}
