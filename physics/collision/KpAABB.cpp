/*
 * Checks a box's corners and intersects the box with the line through two points by narrowing one
 * parameter interval, first by the x slab and then by the y slab.
 */
#include "physics/collision/KpAABB.h"

namespace physics {

bool KpAABB::isValid() const {
  const double dx = upperBound.x - lowerBound.x;
  const double dy = upperBound.y - lowerBound.y;
  // A box of zero width or height passes, while a NaN difference fails its comparison.
  bool valid = dx >= 0.0 && dy >= 0.0;
  valid = valid && lowerBound.isValid() && upperBound.isValid();
  return valid;
}

bool KpAABB::rayCast(KpRayCastOutput& output, const KpRayCastInput& input) const {
  constexpr double MAX = 1.7976931348623157e308;
  constexpr double MIN = 2.2250738585072014e-308;
  double tmin = -MAX;
  double tmax = MAX;
  const double p1x = input.p1.x;
  const double p1y = input.p1.y;
  const double dx = input.p2.x - input.p1.x;
  const double dy = input.p2.y - input.p1.y;
  const double absDx = dx < 0.0 ? -dx : dx;
  const double absDy = dy < 0.0 ? -dy : dy;
  // The normal is stored with the fraction, so a miss leaves the output as it was.
  double nx = output.normal.x;
  double ny = output.normal.y;

  // With almost no x movement there is no crossing to divide for, so the start point alone
  // decides.
  if (absDx < MIN) {
    if (p1x < lowerBound.x || p1x > upperBound.x) return false;
  } else {
    const double inv = 1.0 / dx;
    double t1 = (lowerBound.x - p1x) * inv;
    double t2 = (upperBound.x - p1x) * inv;
    double s = -1.0;
    // Moving towards lower x meets the upper side first: sides 2 and 4 with p1.x 10 and dx -10
    // give 0.8 and 0.6, which are swapped.
    if (t1 > t2) {
      const double tmp = t1;
      t1 = t2;
      t2 = tmp;
      s = 1.0;
    }
    if (t1 > tmin) {
      nx = s;
      ny = 0.0;
      tmin = t1;
    }
    tmax = tmax < t2 ? tmax : t2;
    if (tmin > tmax) return false;
  }

  if (absDy < MIN) {
    if (p1y < lowerBound.y || p1y > upperBound.y) return false;
  } else {
    double t1 = (lowerBound.y - p1y) / dy;
    double t2 = (upperBound.y - p1y) / dy;
    double s = -1.0;
    if (t1 > t2) {
      const double tmp = t1;
      t1 = t2;
      t2 = tmp;
      s = 1.0;
    }
    // Only a strictly later entry replaces the x one, so an exact corner hit keeps the x normal.
    if (t1 > tmin) {
      nx = 0.0;
      ny = s;
      tmin = t1;
    }
    tmax = tmax < t2 ? tmax : t2;
    if (tmin > tmax) return false;
  }

  output.normal.set(nx, ny);
  output.fraction = tmin;
  return true;
}

}  // namespace physics
