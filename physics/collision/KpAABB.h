#pragma once
// Axis-aligned box in physics units. Operations change the corners in place.
#include "physics/collision/KpRayCastInput.h"
#include "physics/collision/KpRayCastOutput.h"
#include "physics/common/math/KpLanes.h"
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
  // Whether the boxes overlap or touch: neither gap (other.lower - upper, lower - other.upper)
  // is above 0 on either axis. Both axes of a gap in one pair of lanes.
  bool testOverlap(const KpAABB& other) const {
    const lanes::D2 gap1 = lanes::load(other.lowerBound) - lanes::load(upperBound);
    const lanes::D2 gap2 = lanes::load(lowerBound) - lanes::load(other.upperBound);
    const lanes::Mask apart = (gap1 > 0.0) | (gap2 > 0.0);
    return (apart[0] | apart[1]) == 0;
  }
  // This box becomes the union of the two; either may be this box.
  void combine(const KpAABB& aabb1, const KpAABB& aabb2) {
    const lanes::D2 lower = lanes::lesser(lanes::load(aabb1.lowerBound), lanes::load(aabb2.lowerBound));
    const lanes::D2 upper = lanes::greater(lanes::load(aabb1.upperBound), lanes::load(aabb2.upperBound));
    lanes::store(lowerBound, lower);
    lanes::store(upperBound, upper);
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
