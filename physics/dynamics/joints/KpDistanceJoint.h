/*
 * Holds the settings of a distance joint next to the state its solver keeps within and between
 * steps.
 */
#pragma once
// Keeps one anchor on each of two bodies at a fixed distance, rigidly or as a damped spring.
#include "physics/dynamics/joints/KpDistanceJointDef.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpDistanceJoint : public KpJoint {
 public:
  explicit KpDistanceJoint(const KpDistanceJointDef& def);

  KpVec2 getAnchorA() const override;
  KpVec2 getAnchorB() const override;
  KpVec2 getReactionForce(double inv_dt) const override;
  double getReactionTorque(double inv_dt) const override;
  void initVelocityConstraints(const KpTimeStep& step) override;
  void solveVelocityConstraints(const KpTimeStep& step) override;
  bool solvePositionConstraints(double baumgarte) override;

  double getLength() const { return m_length; }
  // Only stores the value: a rigid joint reads it in its next position pass, a spring in its next
  // initVelocityConstraints.
  void setLength(double length) { m_length = length; }
  double getFrequency() const { return m_frequencyHz; }
  void setFrequency(double hz) { m_frequencyHz = hz; }
  double getDampingRatio() const { return m_dampingRatio; }
  void setDampingRatio(double ratio) { m_dampingRatio = ratio; }

  KpVec2 m_localAnchor1;
  KpVec2 m_localAnchor2;
  // Unit axis from anchor A to anchor B, or zero when they nearly coincide.
  KpVec2 m_u;
  // Above zero the joint is a spring; otherwise it is rigid.
  double m_frequencyHz = 0;
  double m_dampingRatio = 0;
  double m_gamma = 0;
  double m_bias = 0;
  // Running total over the passes, kept for warm starting.
  double m_impulse = 0;
  double m_mass = 0;
  double m_length = 0;
};

}  // namespace physics
