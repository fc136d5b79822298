#pragma once
// A ray-cast answer: the unit surface normal at the hit (world frame) and its fraction.
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpRayCastOutput {
  KpVec2 normal;
  double fraction = 0.0;
};

}  // namespace physics
