/*
 * Rounds and clamps single numbers without keeping any state, and publishes the same functions as
 * static methods by name.
 */
#include "engine/utils/Mathematics.h"

#include "engine/utils/IntMath.h"

namespace kettrin::utils {

int32_t Mathematics::round(double x) {
  // Half is added before truncating toward zero, so 2.5 gives 3 and 2.4 gives 2; the negative
  // branch mirrors this.
  if (x > 0) return intmath::toInt(x + 0.5);
  if (x < 0) return intmath::toInt(x - 0.5);
  return 0;
}

int32_t Mathematics::clamp(int32_t value, int32_t min, int32_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

double Mathematics::fclamp(double value, double min, double max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

KETTRIN_REGISTER(Mathematics, "com.kettrin.utils.Mathematics", ::platform::NoBase) {
  c.staticMethod("round", &Mathematics::round);
  c.staticMethod("clamp", &Mathematics::clamp);
  c.staticMethod("fclamp", &Mathematics::fclamp);
}

}  // namespace kettrin::utils
