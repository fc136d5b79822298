#pragma once
// Integer conversions shared by the helpers of this package: truncation toward zero with
// 32-bit wrap, and unsigned shifts, so that no double reaches a plain int cast.
#include <cmath>
#include <cstdint>

namespace kettrin::utils::intmath {

// Truncates toward zero; NaN and the infinities give 0; outside the Int range the low 32 bits
// of the truncated value are kept.
inline int32_t toInt(double x) {
  if (!std::isfinite(x)) return 0;
  const double t = std::trunc(x);
  if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<int32_t>(t);
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

inline uint32_t bits(int32_t v) { return static_cast<uint32_t>(v); }
inline int32_t fromBits(uint32_t v) { return static_cast<int32_t>(v); }
// Logical right shift by n & 31.
inline int32_t ushr(int32_t v, int n) { return fromBits(bits(v) >> (n & 31)); }
// Left shift within 32 bits.
inline int32_t shl(int32_t v, int n) { return fromBits(bits(v) << (n & 31)); }

}  // namespace kettrin::utils::intmath
