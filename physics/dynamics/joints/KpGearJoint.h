#pragma once
// Couples two revolute or prismatic joints: coordinate1 + ratio * coordinate2 stays at its
// value when the gear was made. Acts on the second body of each coupled joint.
#include "physics/dynamics/joints/KpGearJointDef.h"
#include "physics/dynamics/joints/KpJacobian.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpPrismaticJoint;
class KpRevoluteJoint;

class KpGearJoint : public KpJoint {
 public:
  // Throws "Assertion Failed" when a coupled joint is missing and "Invalid Cast" when one is
  // neither revolute nor prismatic.
  explicit KpGearJoint(const KpGearJointDef& def);

  KpVec2 getAnchorA() const override;
  KpVec2 getAnchorB() const override;
  KpVec2 getReactionForce(double inv_dt) const override;
  double getReactionTorque(double inv_dt) const override;
  void initVelocityConstraints(const KpTimeStep& step) override;
  void solveVelocityConstraints(const KpTimeStep& step) override;
  bool solvePositionConstraints(double baumgarte) override;
  // The world destroys the gear together with either joint it couples.
  bool dependsOn(const KpJoint* other) const override;

  double getRatio() const { return m_ratio; }
  // The constant is kept.
  void setRatio(double ratio) { m_ratio = ratio; }

  KpBody* m_ground1 = nullptr;
  KpBody* m_ground2 = nullptr;
  KpRevoluteJoint* m_revolute1 = nullptr;
  KpPrismaticJoint* m_prismatic1 = nullptr;
  KpRevoluteJoint* m_revolute2 = nullptr;
  KpPrismaticJoint* m_prismatic2 = nullptr;
  KpVec2 m_groundAnchor1;
  KpVec2 m_groundAnchor2;
  KpVec2 m_localAnchor1;
  KpVec2 m_localAnchor2;
  KpJacobian m_J;
  double m_constant = 0;
  double m_ratio = 0;
  double m_mass = 0;
  double m_impulse = 0;

 private:
  double coordinate1() const;
  double coordinate2() const;
};

}  // namespace physics
