#pragma once
// Blend mode values of display objects and BitmapData::draw.

namespace platform {

struct BlendMode {
  static constexpr int ADD = 0;
  static constexpr int ALPHA = 1;
  static constexpr int DARKEN = 2;
  static constexpr int DIFFERENCE = 3;
  static constexpr int ERASE = 4;
  static constexpr int HARDLIGHT = 5;
  static constexpr int INVERT = 6;
  static constexpr int LAYER = 7;
  static constexpr int LIGHTEN = 8;
  static constexpr int MULTIPLY = 9;
  static constexpr int NORMAL = 10;
  static constexpr int OVERLAY = 11;
  static constexpr int SCREEN = 12;
  static constexpr int SHADER = 13;
  static constexpr int SUBTRACT = 14;

  // Modes drawn as normal (difference, hardlight, invert, overlay, shader); layer is normal too.
  static bool drawnAsNormal(int mode);
  // The mode that is actually drawn: unsupported modes give NORMAL and are logged once each.
  static int effective(int mode);
};

}  // namespace platform
