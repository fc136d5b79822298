#pragma once
// Definition of a prismatic joint: body B slides along an axis fixed in body A and keeps its
// relative angle; optional translation limit and motor.
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpPrismaticJointDef : public KpJointDef {
 public:
  KpPrismaticJointDef() { type = KpJoint::e_prismaticJoint; }

  // Anchor and axis in world terms; the axis is taken as given, not normalised.
  void initialize(KpBody* bA, KpBody* bB, const KpVec2& anchor, const KpVec2& axis) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA.setV(bA->getLocalPoint(anchor));
    localAnchorB.setV(bB->getLocalPoint(anchor));
    localAxisA = bA->getLocalVector(axis);
    referenceAngle = bB->getAngle() - bA->getAngle();
  }

  KpVec2 localAnchorA;
  KpVec2 localAnchorB;
  KpVec2 localAxisA{1.0, 0.0};
  double referenceAngle = 0;
  bool enableLimit = false;
  double lowerTranslation = 0;
  double upperTranslation = 0;
  bool enableMotor = false;
  double maxMotorForce = 0;
  double motorSpeed = 0;
};

}  // namespace physics
