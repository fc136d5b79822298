#pragma once
// Small integer and float helpers.
#include <cstdint>

#include "platform/runtime/Reflected.h"

namespace kettrin::utils {

// Registered as "com.kettrin.utils.Mathematics".
class Mathematics : public platform::Reflected {
  KETTRIN_REFLECTED(Mathematics)
 public:
  // Halves round away from zero; 0 and NaN give 0.
  static int32_t round(double x);
  // The lower bound is tested first.
  static int32_t clamp(int32_t value, int32_t min, int32_t max);
  static double fclamp(double value, double min, double max);

  Mathematics() = delete;
};

}  // namespace kettrin::utils
