#pragma once
// Result of a shape's mass computation: mass, local centre of mass, inertia about the origin.
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpMassData {
  double mass = 0.0;
  KpVec2 center;
  double I = 0.0;
};

}  // namespace physics
