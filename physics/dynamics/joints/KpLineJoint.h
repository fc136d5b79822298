#pragma once
// Keeps body B's anchor on a line fixed in body A; body B slides along it and both bodies turn
// freely. Optional translation limit and a motor of bounded force.
#include "physics/common/math/KpMat22.h"
#include "physics/dynamics/joints/KpJoint.h"
#include "physics/dynamics/joints/KpLineJointDef.h"

namespace physics {

class KpLineJoint : public KpJoint {
 public:
  explicit KpLineJoint(const KpLineJointDef& def);

  KpVec2 getAnchorA() const override;
  KpVec2 getAnchorB() const override;
  KpVec2 getReactionForce(double inv_dt) const override;
  double getReactionTorque(double inv_dt) const override;
  void initVelocityConstraints(const KpTimeStep& step) override;
  void solveVelocityConstraints(const KpTimeStep& step) override;
  bool solvePositionConstraints(double baumgarte) override;

  double getJointTranslation() const;
  double getJointSpeed() const;
  bool isLimitEnabled() const { return m_enableLimit; }
  // The setters below wake both bodies first.
  void enableLimit(bool flag);
  double getLowerLimit() const { return m_lowerTranslation; }
  double getUpperLimit() const { return m_upperTranslation; }
  void setLimits(double lower, double upper);
  bool isMotorEnabled() const { return m_enableMotor; }
  void enableMotor(bool flag);
  void setMotorSpeed(double speed);
  double getMotorSpeed() const { return m_motorSpeed; }
  void setMaxMotorForce(double force);
  double getMaxMotorForce() const { return m_maxMotorForce; }
  // The accumulated motor impulse of the last step.
  double getMotorForce() const { return m_motorImpulse; }

  KpVec2 m_localAnchor1;
  KpVec2 m_localAnchor2;
  KpVec2 m_localXAxis1;
  KpVec2 m_localYAxis1;
  KpVec2 m_axis;
  KpVec2 m_perp;
  double m_s1 = 0;
  double m_s2 = 0;
  double m_a1 = 0;
  double m_a2 = 0;
  KpMat22 m_K;
  KpVec2 m_impulse;
  double m_motorMass = 0;
  double m_motorImpulse = 0;
  double m_lowerTranslation = 0;
  double m_upperTranslation = 0;
  double m_maxMotorForce = 0;
  double m_motorSpeed = 0;
  bool m_enableLimit = false;
  bool m_enableMotor = false;
  int32_t m_limitState = e_inactiveLimit;

 private:
  void wakeBodies();
  void apply(double Px, double Py, double L1, double L2);
};

}  // namespace physics
