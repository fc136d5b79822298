#pragma once
// The screen computation of the root object, without display objects: from the configuration,
// the full-screen flag, the display's size and the window's real drawable size it works out
// the window size, the asset scale, the root's scale and position, the logical game size and
// the letterbox bands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/Scale.h"

struct ScreenSettings {
  int32_t stageWidth = 0;   // the game size in game pixels
  int32_t stageHeight = 0;
  double gameScale = 0;
  int32_t scaleMode = 0;
  bool forceHiResAssets = false;
  // The enabled asset scales (shared instances); none counts as no scale enabled.
  std::optional<std::vector<const kettrin::graphics::Scale*>> scales;

  // The values of the loaded configuration.
  static ScreenSettings fromConfig();
};

struct ScreenSize {
  double width, height;
};

struct ScreenBand {
  double x, y, width, height;
};

struct ScreenLayout {
  bool full = false;
  double windowWidth = 0, windowHeight = 0;
  double fullScreenWidth = 0, fullScreenHeight = 0;
  // The window's size when windowed (each product truncated toward zero).
  int32_t resizeWidth = 0, resizeHeight = 0;
  double windowScale = 1, fullScreenScale = 1, theoreticalScale = 1;
  std::string imgBase = "1x";
  double scale = 1;  // the asset scale factor
  double scaledGameWidth = 0, scaledGameHeight = 0;
  double rootX = 0, rootY = 0, scaleX = 1, scaleY = 1;
  double logicalWidth = 0, logicalHeight = 0;
  // The letterbox bands in the mask layer's space (above, left, right, below); empty when none.
  std::vector<ScreenBand> bands;

  // 4, 3, 2, 1.5 or 1: the largest factor of the game size that fits both directions.
  static double getDesiredScale(double width, double height, int32_t gameWidth, int32_t gameHeight);

  // `drawable` is the window's real drawable size, when there is a window: the picture is laid
  // out for it, in full screen (granted or not) and windowed (whatever size the window manager
  // gave). A window whose size is not the one asked for has the game centred in it, with bands
  // where the ratios differ. Without it, the window is taken to be the full-screen size in full
  // screen and the size asked for otherwise.
  static ScreenLayout compute(const ScreenSettings& settings, bool full, double fullScreenWidth,
                              double fullScreenHeight, std::optional<ScreenSize> drawable = std::nullopt);
};
