#pragma once
// Removes the relative angular velocity of two bodies and the relative velocity of their
// anchors, each within a cap; no position part.
#include "physics/common/math/KpMat22.h"
#include "physics/dynamics/joints/KpFrictionJointDef.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpFrictionJoint : public KpJoint {
 public:
  explicit KpFrictionJoint(const KpFrictionJointDef& def);

  KpVec2 getAnchorA() const override;
  KpVec2 getAnchorB() const override;
  KpVec2 getReactionForce(double inv_dt) const override;
  double getReactionTorque(double inv_dt) const override;
  void initVelocityConstraints(const KpTimeStep& step) override;
  void solveVelocityConstraints(const KpTimeStep& step) override;
  bool solvePositionConstraints(double baumgarte) override;

  void setMaxForce(double force) { m_maxForce = force; }
  double getMaxForce() const { return m_maxForce; }
  void setMaxTorque(double torque) { m_maxTorque = torque; }
  double getMaxTorque() const { return m_maxTorque; }

  KpVec2 m_localAnchorA;
  KpVec2 m_localAnchorB;
  KpMat22 m_linearMass;
  double m_angularMass = 0;
  KpVec2 m_linearImpulse;
  double m_angularImpulse = 0;
  double m_maxForce = 0;
  double m_maxTorque = 0;
};

}  // namespace physics
