/*
 * Splits a pixel into four bytes, runs each through one rounding and clamping helper, and packs
 * the results back in the same order.
 */
#include "platform/geom/ColorTransform.h"

#include <cmath>

namespace platform {

namespace {
uint32_t channel(uint32_t c, double m, double o) {
  // Adding 0.5 before floor rounds halves up: c = 101 with m = 0.5 and o = 0 gives 51.
  double v = std::floor(c * m + o + 0.5);
  if (!(v > 0)) return 0;  // NaN too
  // Clamped before the cast, since converting a double outside uint32_t's range is undefined.
  if (v > 255) return 255;
  return static_cast<uint32_t>(v);
}
}  // namespace

uint32_t ColorTransform::apply(uint32_t argb) const {
  uint32_t a = channel(argb >> 24, alphaMultiplier, alphaOffset);
  uint32_t r = channel((argb >> 16) & 0xFF, redMultiplier, redOffset);
  uint32_t g = channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
  uint32_t b = channel(argb & 0xFF, blueMultiplier, blueOffset);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

bool ColorTransform::isIdentity() const {
  return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
         redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
}

}  // namespace platform
