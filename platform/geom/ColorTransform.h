#pragma once
// Per-channel multiply and offset of straight colour: each channel becomes
// clamp(round(c·m + o), 0, 255). Used as an argument of BitmapData::draw.
#include <cstdint>

namespace platform {

struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  ColorTransform() = default;
  ColorTransform(double rM, double gM, double bM, double aM = 1, double rO = 0, double gO = 0, double bO = 0,
                 double aO = 0)
      : redMultiplier(rM), greenMultiplier(gM), blueMultiplier(bM), alphaMultiplier(aM),
        redOffset(rO), greenOffset(gO), blueOffset(bO), alphaOffset(aO) {}

  // Applies to one straight 0xAARRGGBB pixel.
  uint32_t apply(uint32_t argb) const;
  bool isIdentity() const;
};

}  // namespace platform
