/*
 * Recovers a rotation's angle and solves 2x2 systems by Cramer's rule.
 */
#include "physics/common/math/KpMat22.h"

#include <cmath>

namespace physics {

// atan2 stays within -pi to pi, so 3*pi/2 reads back as about -pi/2.
double KpMat22::getAngle() const { return std::atan2(col1.y, col1.x); }

KpVec2& KpMat22::solve(KpVec2& out, double bX, double bY) const {
  const double a11 = col1.x;
  const double a21 = col1.y;
  const double a12 = col2.x;
  const double a22 = col2.y;
  double det = a11 * a22 - a12 * a21;
  if (det != 0.0) det = 1.0 / det;
  out.set(det * (a22 * bX - a12 * bY), det * (a11 * bY - a21 * bX));
  return out;
}

}  // namespace physics
