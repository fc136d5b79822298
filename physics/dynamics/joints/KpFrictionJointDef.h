#pragma once
// Definition of a friction joint: caps on the force and torque that slow the two bodies'
// relative motion.
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpFrictionJointDef : public KpJointDef {
 public:
  KpFrictionJointDef() { type = KpJoint::e_frictionJoint; }

  // Both anchors on the given world point.
  void initialize(KpBody* bA, KpBody* bB, const KpVec2& anchor) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA.setV(bA->getLocalPoint(anchor));
    localAnchorB.setV(bB->getLocalPoint(anchor));
  }

  KpVec2 localAnchorA;
  KpVec2 localAnchorB;
  double maxForce = 0;
  double maxTorque = 0;
};

}  // namespace physics
