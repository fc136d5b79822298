#pragma once
// Definition of a line joint: body B's anchor stays on a line through body A's anchor along an
// axis fixed in body A; both bodies turn freely. Optional translation limit and motor.
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpLineJointDef : public KpJointDef {
 public:
  KpLineJointDef() { type = KpJoint::e_lineJoint; }

  // Anchor and axis in world terms; nothing is normalised.
  void initialize(KpBody* bA, KpBody* bB, const KpVec2& anchor, const KpVec2& axis) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA.setV(bA->getLocalPoint(anchor));
    localAnchorB.setV(bB->getLocalPoint(anchor));
    localAxisA = bA->getLocalVector(axis);
  }

  KpVec2 localAnchorA;
  KpVec2 localAnchorB;
  KpVec2 localAxisA{1.0, 0.0};
  bool enableLimit = false;
  double lowerTranslation = 0;
  double upperTranslation = 0;
  bool enableMotor = false;
  double maxMotorForce = 0;
  double motorSpeed = 0;
};

}  // namespace physics
