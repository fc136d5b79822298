#pragma once
// The reference face of the polygon-edge collider with the two side planes it clips against.
#include <cstdint>

#include "physics/common/math/KpVec2.h"

namespace physics {

class ReferenceFace {
 public:
  int32_t i1 = 0;
  int32_t i2 = 0;
  KpVec2 v1;
  KpVec2 v2;
  KpVec2 normal;
  KpVec2 sideNormal1;
  KpVec2 sideNormal2;
  double sideOffset1 = 0;
  double sideOffset2 = 0;
};

}  // namespace physics
