#pragma once
// Integer helpers of this package: truncation toward zero through the runtime's one rule, and
// the unsigned reinterpretation used for colour maths in 32 bits.
#include <cstdint>

#include "platform/runtime/Numbers.h"

namespace kettrin::utils::intmath {

using platform::toInt;

inline uint32_t bits(int32_t v) { return static_cast<uint32_t>(v); }
inline int32_t fromBits(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace kettrin::utils::intmath
