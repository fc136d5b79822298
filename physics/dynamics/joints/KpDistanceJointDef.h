#pragma once
// Definition of a distance joint: an anchor on each body and the rest length between them,
// rigid or, with a frequency, a damped spring.
#include <cmath>

#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpDistanceJointDef : public KpJointDef {
 public:
  KpDistanceJointDef() { type = KpJoint::e_distanceJoint; }

  // Anchors given in world coordinates; the rest length is their distance, and the joint rigid.
  void initialize(KpBody* bA, KpBody* bB, const KpVec2& anchorA, const KpVec2& anchorB) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA.setV(bA->getLocalPoint(anchorA));
    localAnchorB.setV(bB->getLocalPoint(anchorB));
    const double dx = anchorB.x - anchorA.x;
    const double dy = anchorB.y - anchorA.y;
    length = std::sqrt(dx * dx + dy * dy);
    frequencyHz = 0;
    dampingRatio = 0;
  }

  KpVec2 localAnchorA;
  KpVec2 localAnchorB;
  double length = 1.0;
  double frequencyHz = 0;
  double dampingRatio = 0;
};

}  // namespace physics
