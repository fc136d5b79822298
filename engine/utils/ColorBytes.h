#pragma once
// Float channel <-> byte conversions shared by RGB, ARGB and the colour matrix.
#include <cstdint>

#include "engine/utils/IntMath.h"

namespace kettrin::utils::colorbytes {

// The double nearest 1/255; every byte-to-float conversion multiplies by it.
inline constexpr double K = 0.00392156862745098;

// x * 255 rounded half away from zero, not clamped (1.5 gives 383).
inline int32_t byte(double x) {
  const double y = x * 255;
  if (y > 0) return intmath::toInt(y + 0.5);
  if (y < 0) return intmath::toInt(y - 0.5);
  return 0;
}

// Clamped to 0..1 first, so always 0..255; NaN gives 0.
inline int32_t cbyte(double f) {
  if (f < 0) return 0;
  if (f > 1) return 255;
  return byte(f);
}

inline uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }
inline int32_t s(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace kettrin::utils::colorbytes
