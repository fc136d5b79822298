#pragma once
// A ray-cast question: the segment p1 + t (p2 - p1), 0 <= t <= maxFraction.
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpRayCastInput {
  KpVec2 p1;
  KpVec2 p2;
  double maxFraction = 1.0;

  KpRayCastInput() = default;
  KpRayCastInput(const KpVec2& p1_, const KpVec2& p2_, double maxFraction_ = 1.0)
      : p1(p1_), p2(p2_), maxFraction(maxFraction_) {}
};

}  // namespace physics
