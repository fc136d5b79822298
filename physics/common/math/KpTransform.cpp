/*
 * Recovers the angle from the rotation's first column, within [-pi, pi].
 */
#include "physics/common/math/KpTransform.h"

#include <cmath>

namespace physics {

double KpTransform::getAngle() const { return std::atan2(R.col1.y, R.col1.x); }

}  // namespace physics
