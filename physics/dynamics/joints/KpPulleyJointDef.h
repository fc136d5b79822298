#pragma once
// Definition of a pulley joint: a rope from body A over two fixed ground anchors to body B.
#include <cmath>

#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpPulleyJointDef : public KpJointDef {
 public:
  // Each side keeps at least this length while the rope is taut and the other side is longest.
  static constexpr double kp_minPulleyLength = 2.0;

  KpPulleyJointDef() {
    type = KpJoint::e_pulleyJoint;
    collideConnected = true;
  }

  // All points in world coordinates; the present side lengths make the rope's length. A ratio
  // of 0 or less leaves the largest length of B's side at 0 (the joint refuses such a ratio).
  void initialize(KpBody* bA, KpBody* bB, const KpVec2& gaA, const KpVec2& gaB, const KpVec2& anchorA,
                  const KpVec2& anchorB, double r) {
    bodyA = bA;
    bodyB = bB;
    groundAnchorA.setV(gaA);
    groundAnchorB.setV(gaB);
    localAnchorA.setV(bA->getLocalPoint(anchorA));
    localAnchorB.setV(bB->getLocalPoint(anchorB));
    lengthA = std::sqrt((anchorA.x - gaA.x) * (anchorA.x - gaA.x) + (anchorA.y - gaA.y) * (anchorA.y - gaA.y));
    lengthB = std::sqrt((anchorB.x - gaB.x) * (anchorB.x - gaB.x) + (anchorB.y - gaB.y) * (anchorB.y - gaB.y));
    ratio = r;
    const double C = lengthA + r * lengthB;
    maxLengthA = C - r * kp_minPulleyLength;
    maxLengthB = r > 0.0 ? (C - kp_minPulleyLength) / r : 0.0;
  }

  KpVec2 groundAnchorA{-1.0, 1.0};
  KpVec2 groundAnchorB{1.0, 1.0};
  KpVec2 localAnchorA{-1.0, 0.0};
  KpVec2 localAnchorB{1.0, 0.0};
  double lengthA = 0;
  double maxLengthA = 0;
  double lengthB = 0;
  double maxLengthB = 0;
  double ratio = 1.0;
};

}  // namespace physics
