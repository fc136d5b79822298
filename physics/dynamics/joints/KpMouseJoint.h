#pragma once
// Drags one point of body B towards a world target with a soft spring whose force is capped.
// Body A takes no part in the solve.
#include "physics/common/math/KpMat22.h"
#include "physics/dynamics/joints/KpJoint.h"
#include "physics/dynamics/joints/KpMouseJointDef.h"

namespace physics {

class KpMouseJoint : public KpJoint {
 public:
  // Throws "Assertion Failed" without a body B.
  explicit KpMouseJoint(const KpMouseJointDef& def);

  // The target itself.
  KpVec2 getAnchorA() const override { return m_target; }
  KpVec2 getAnchorB() const override;
  KpVec2 getReactionForce(double inv_dt) const override;
  double getReactionTorque(double inv_dt) const override;
  void initVelocityConstraints(const KpTimeStep& step) override;
  void solveVelocityConstraints(const KpTimeStep& step) override;
  bool solvePositionConstraints(double baumgarte) override;

  // The joint's own target: changing it moves the target.
  KpVec2& getTarget() { return m_target; }
  // Wakes body B when it sleeps, then takes the target's value.
  void setTarget(const KpVec2& target);
  double getMaxForce() const { return m_maxForce; }
  void setMaxForce(double force) { m_maxForce = force; }
  double getFrequency() const { return m_frequencyHz; }
  void setFrequency(double hz) { m_frequencyHz = hz; }
  double getDampingRatio() const { return m_dampingRatio; }
  void setDampingRatio(double ratio) { m_dampingRatio = ratio; }

  // Scratch of the velocity set-up.
  KpMat22 K;
  KpMat22 K1;
  KpMat22 K2;

  KpVec2 m_localAnchor;
  KpVec2 m_target;
  KpVec2 m_impulse;
  KpMat22 m_mass;
  KpVec2 m_C;
  double m_maxForce = 0;
  double m_frequencyHz = 0;
  double m_dampingRatio = 0;
  double m_beta = 0;
  double m_gamma = 0;
};

}  // namespace physics
