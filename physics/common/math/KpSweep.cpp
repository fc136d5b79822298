/*
 * Interpolates the centre of mass and angle linearly, then derives the origin's pose from them.
 */
#include "physics/common/math/KpSweep.h"

namespace physics {

void KpSweep::getTransform(KpTransform& xf, double alpha) const {
  xf.position.x = (1.0 - alpha) * c0.x + alpha * c.x;
  xf.position.y = (1.0 - alpha) * c0.y + alpha * c.y;
  const double angle = (1.0 - alpha) * a0 + alpha * a;
  xf.R.set(angle);
  const KpMat22& R = xf.R;
  xf.position.x -= R.col1.x * localCenter.x + R.col2.x * localCenter.y;
  xf.position.y -= R.col1.y * localCenter.x + R.col2.y * localCenter.y;
}

void KpSweep::advance(double t) {
  // The second test avoids dividing by zero when t0 is 1. With t0 = 0.2 and t = 0.6, alpha is 0.4
  // / 0.8 = 0.5.
  if (t > t0 && 1.0 - t0 > 2.2250738585072014e-308) {
    const double alpha = (t - t0) / (1.0 - t0);
    c0.x = alpha * c.x + (1.0 - alpha) * c0.x;
    c0.y = alpha * c.y + (1.0 - alpha) * c0.y;
    a0 = alpha * a + (1.0 - alpha) * a0;
    t0 = t;
  }
}

}  // namespace physics
