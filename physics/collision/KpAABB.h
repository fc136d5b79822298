#pragma once
// Axis-aligned box in physics units. Operations change the corners in place.
#include "physics/collision/KpRayCastInput.h"
#include "physics/collision/KpRayCastOutput.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpAABB {
  KpVec2 lowerBound;
  KpVec2 upperBound;

  bool isValid() const;
  KpVec2 getCenter() const {
    return KpVec2((lowerBound.x + upperBound.x) * 0.5, (lowerBound.y + upperBound.y) * 0.5);
  }
  KpVec2 getExtents() const {
    return KpVec2((upperBound.x - lowerBound.x) * 0.5, (upperBound.y - lowerBound.y) * 0.5);
  }
  // Whether aabb lies inside this box, borders included.
  bool contains(const KpAABB& aabb) const {
    return aabb.lowerBound.x >= lowerBound.x && aabb.lowerBound.y >= lowerBound.y &&
           upperBound.x >= aabb.upperBound.x && upperBound.y >= aabb.upperBound.y;
  }
  // Whether the boxes overlap or touch.
  bool testOverlap(const KpAABB& other) const {
    const double d1x = other.lowerBound.x - upperBound.x;
    const double d1y = other.lowerBound.y - upperBound.y;
    const double d2x = lowerBound.x - other.upperBound.x;
    const double d2y = lowerBound.y - other.upperBound.y;
    if (d1x > 0.0 || d1y > 0.0) return false;
    if (d2y > 0.0 || d2x > 0.0) return false;
    return true;
  }
  // This box becomes the union of the two; either may be this box.
  void combine(const KpAABB& aabb1, const KpAABB& aabb2) {
    const double lx = aabb1.lowerBound.x < aabb2.lowerBound.x ? aabb1.lowerBound.x : aabb2.lowerBound.x;
    const double ly = aabb1.lowerBound.y < aabb2.lowerBound.y ? aabb1.lowerBound.y : aabb2.lowerBound.y;
    const double ux = aabb1.upperBound.x > aabb2.upperBound.x ? aabb1.upperBound.x : aabb2.upperBound.x;
    const double uy = aabb1.upperBound.y > aabb2.upperBound.y ? aabb1.upperBound.y : aabb2.upperBound.y;
    lowerBound.set(lx, ly);
    upperBound.set(ux, uy);
  }
  // Slab test of the segment p1-p2 (maxFraction is not consulted); see the definition.
  bool rayCast(KpRayCastOutput& output, const KpRayCastInput& input) const;
  void reset() {
    lowerBound.setZero();
    upperBound.setZero();
  }
  void setTo(const KpAABB& other) {
    lowerBound.setV(other.lowerBound);
    upperBound.setV(other.upperBound);
  }
};

}  // namespace physics
