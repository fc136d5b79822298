#pragma once
// Definition of a mouse joint: body B's point under the target is pulled towards the target by
// a capped soft spring.
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpMouseJointDef : public KpJointDef {
 public:
  KpMouseJointDef() { type = KpJoint::e_mouseJoint; }

  KpVec2 target;
  double maxForce = 0;
  double frequencyHz = 5.0;
  double dampingRatio = 0.7;
};

}  // namespace physics
