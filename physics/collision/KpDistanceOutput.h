#pragma once
// Result of the distance routine: closest points (world frame), distance and iterations.
#include <cstdint>

#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpDistanceOutput {
  KpVec2 pointA;
  KpVec2 pointB;
  double distance = 0.0;
  int32_t iterations = 0;
};

}  // namespace physics
