#pragma once
// Pins a point of body B to a point of body A: a hinge, with an optional angle limit and a
// motor of bounded torque.
#include "physics/common/math/KpMat22.h"
#include "physics/common/math/KpMat33.h"
#include "physics/common/math/KpVec3.h"
#include "physics/dynamics/joints/KpJoint.h"
#include "physics/dynamics/joints/KpRevoluteJointDef.h"

namespace physics {

class KpRevoluteJoint : public KpJoint {
 public:
  explicit KpRevoluteJoint(const KpRevoluteJointDef& def);

  KpVec2 getAnchorA() const override;
  KpVec2 getAnchorB() const override;
  KpVec2 getReactionForce(double inv_dt) const override;
  double getReactionTorque(double inv_dt) const override;
  void initVelocityConstraints(const KpTimeStep& step) override;
  void solveVelocityConstraints(const KpTimeStep& step) override;
  bool solvePositionConstraints(double baumgarte) override;

  double getJointAngle() const;
  double getJointSpeed() const;
  bool isLimitEnabled() const { return m_enableLimit; }
  void enableLimit(bool flag) { m_enableLimit = flag; }
  double getLowerLimit() const { return m_lowerAngle; }
  double getUpperLimit() const { return m_upperAngle; }
  void setLimits(double lower, double upper) {
    m_lowerAngle = lower;
    m_upperAngle = upper;
  }
  // Wakes both bodies.
  bool isMotorEnabled();
  void enableMotor(bool flag) { m_enableMotor = flag; }
  // Wakes both bodies.
  void setMotorSpeed(double speed);
  double getMotorSpeed() const { return m_motorSpeed; }
  void setMaxMotorTorque(double torque) { m_maxMotorTorque = torque; }
  // The configured maximum, not the torque applied.
  double getMotorTorque() const { return m_maxMotorTorque; }

  // Scratch of the solver.
  KpMat22 K;
  KpMat22 K1;
  KpMat22 K2;
  KpMat22 K3;
  KpVec3 impulse3;
  KpVec2 impulse2;
  KpVec2 reduced;

  KpVec2 m_localAnchor1;
  KpVec2 m_localAnchor2;
  KpVec3 m_impulse;
  double m_motorImpulse = 0;
  KpMat33 m_mass;
  double m_motorMass = 0;
  bool m_enableMotor = false;
  double m_maxMotorTorque = 0;
  double m_motorSpeed = 0;
  bool m_enableLimit = false;
  double m_referenceAngle = 0;
  double m_lowerAngle = 0;
  double m_upperAngle = 0;
  int32_t m_limitState = e_inactiveLimit;

  // Point impulse of the position solve, shared by all revolute joints.
  static KpVec2 tImpulse;
};

}  // namespace physics
