#pragma once
// Definition of a gear joint: two revolute or prismatic joints whose coordinates move together.
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpGearJointDef : public KpJointDef {
 public:
  KpGearJointDef() { type = KpJoint::e_gearJoint; }

  KpJoint* joint1 = nullptr;
  KpJoint* joint2 = nullptr;
  double ratio = 1.0;
};

}  // namespace physics
