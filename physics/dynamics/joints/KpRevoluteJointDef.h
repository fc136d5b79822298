#pragma once
// Definition of a revolute (hinge) joint: a shared point, an optional angle limit and motor.
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpRevoluteJointDef : public KpJointDef {
 public:
  KpRevoluteJointDef() { type = KpJoint::e_revoluteJoint; }

  // Both anchors on the given world point; the present relative angle is the joint's zero.
  void initialize(KpBody* bA, KpBody* bB, const KpVec2& anchor) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA.setV(bA->getLocalPoint(anchor));
    localAnchorB.setV(bB->getLocalPoint(anchor));
    referenceAngle = bB->getAngle() - bA->getAngle();
  }

  KpVec2 localAnchorA;
  KpVec2 localAnchorB;
  double referenceAngle = 0;
  bool enableLimit = false;
  double lowerAngle = 0;
  double upperAngle = 0;
  bool enableMotor = false;
  double motorSpeed = 0;
  double maxMotorTorque = 0;
};

}  // namespace physics
