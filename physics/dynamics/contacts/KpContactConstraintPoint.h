#pragma once
// The solver's data of one contact point.
#include "physics/common/math/KpVec2.h"

namespace physics {

class KpContactConstraintPoint {
 public:
  KpVec2 localPoint;
  KpVec2 rA;
  KpVec2 rB;
  // The arms turned a quarter counter-clockwise, (-r.y, r.x): w x r is w times these, and
  // r x P their dot product with P.
  KpVec2 rATurned;
  KpVec2 rBTurned;
  double normalImpulse = 0;
  double tangentImpulse = 0;
  double normalMass = 0;
  double tangentMass = 0;
  double equalizedMass = 0;
  double velocityBias = 0;
};

}  // namespace physics
