#pragma once
// Two bodies on an ideal rope over two fixed ground anchors: side A plus ratio times side B
// never exceeds a constant, and each side never exceeds its own largest length.
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/joints/KpJoint.h"
#include "physics/dynamics/joints/KpPulleyJointDef.h"

namespace physics {

class KpPulleyJoint : public KpJoint {
 public:
  static constexpr double kp_minPulleyLength = KpPulleyJointDef::kp_minPulleyLength;

  // Throws "Assertion Failed" for a ratio that is not a positive finite number.
  explicit KpPulleyJoint(const KpPulleyJointDef& def);

  KpVec2 getAnchorA() const override;
  KpVec2 getAnchorB() const override;
  KpVec2 getReactionForce(double inv_dt) const override;
  double getReactionTorque(double inv_dt) const override;
  void initVelocityConstraints(const KpTimeStep& step) override;
  void solveVelocityConstraints(const KpTimeStep& step) override;
  bool solvePositionConstraints(double baumgarte) override;

  KpVec2 getGroundAnchorA() const;
  KpVec2 getGroundAnchorB() const;
  double getLength1() const;
  double getLength2() const;
  double getRatio() const { return m_ratio; }

  KpBody* m_ground = nullptr;
  KpVec2 m_groundAnchor1;
  KpVec2 m_groundAnchor2;
  KpVec2 m_localAnchor1;
  KpVec2 m_localAnchor2;
  KpVec2 m_u1;
  KpVec2 m_u2;
  double m_constant = 0;
  double m_ratio = 0;
  double m_maxLength1 = 0;
  double m_maxLength2 = 0;
  double m_pulleyMass = 0;
  double m_limitMass1 = 0;
  double m_limitMass2 = 0;
  double m_impulse = 0;
  double m_limitImpulse1 = 0;
  double m_limitImpulse2 = 0;
  int32_t m_state = e_inactiveLimit;
  int32_t m_limitState1 = e_inactiveLimit;
  int32_t m_limitState2 = e_inactiveLimit;
};

}  // namespace physics
