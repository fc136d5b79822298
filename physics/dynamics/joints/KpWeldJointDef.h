#pragma once
// Definition of a weld joint: one anchor on each body and the relative angle to keep.
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpWeldJointDef : public KpJointDef {
 public:
  KpWeldJointDef() { type = KpJoint::e_weldJoint; }

  // Both anchors on the given world point; the bodies' present relative angle is kept.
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
};

}  // namespace physics
