#pragma once
// Glues two bodies: one point of each on the same world point, their relative angle fixed,
// solved as one 3x3 system.
#include "physics/common/math/KpMat33.h"
#include "physics/common/math/KpVec3.h"
#include "physics/dynamics/joints/KpJoint.h"
#include "physics/dynamics/joints/KpWeldJointDef.h"

namespace physics {

class KpWeldJoint : public KpJoint {
 public:
  explicit KpWeldJoint(const KpWeldJointDef& def);

  KpVec2 getAnchorA() const override;
  KpVec2 getAnchorB() const override;
  KpVec2 getReactionForce(double inv_dt) const override;
  double getReactionTorque(double inv_dt) const override;
  void initVelocityConstraints(const KpTimeStep& step) override;
  void solveVelocityConstraints(const KpTimeStep& step) override;
  bool solvePositionConstraints(double baumgarte) override;

  KpVec2 m_localAnchorA;
  KpVec2 m_localAnchorB;
  double m_referenceAngle = 0;
  KpVec3 m_impulse;
  KpMat33 m_mass;

 private:
  void fillMass(const KpVec2& rA, const KpVec2& rB);
};

}  // namespace physics
