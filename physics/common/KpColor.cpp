#include "physics/common/KpColor.h"

#include "physics/common/math/KpMath.h"

namespace physics {

int32_t KpColor::convert(double v) {
  const double scaled = KpMath::clamp(v, 0.0, 1.0) * 255.0;
  // A NaN fraction stores 0 rather than reaching the integer conversion.
  if (!(scaled >= 0.0)) return 0;
  return static_cast<int32_t>(scaled);
}

}  // namespace physics
