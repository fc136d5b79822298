/*
 * Ties the coordinates of two existing joints together with one impulse on the second body of
 * each. The constructor takes bodies, anchors and the starting sum from the coupled joints;
 * initVelocityConstraints rebuilds the row m_J and its effective mass, which the velocity and
 * position passes then use. The gear keeps plain pointers to the coupled joints and reads their
 * coordinates again in each position pass, so it must not outlive them.
 */
#include "physics/dynamics/joints/KpGearJoint.h"

#include <stdexcept>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpFrame.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpTimeStep.h"
#include "physics/dynamics/joints/KpPrismaticJoint.h"
#include "physics/dynamics/joints/KpRevoluteJoint.h"

namespace physics {

namespace {
using frame::rotate;

// The coupled joint as a revolute or a prismatic joint, copying its anchors; its coordinate.
double couple(KpJoint* joint, KpRevoluteJoint*& revolute, KpPrismaticJoint*& prismatic, KpVec2& groundAnchor,
              KpVec2& localAnchor) {
  if (joint->getType() == KpJoint::e_revoluteJoint) {
    revolute = dynamic_cast<KpRevoluteJoint*>(joint);
    if (revolute == nullptr) throw std::runtime_error("Invalid Cast");
    groundAnchor.setV(revolute->m_localAnchor1);
    localAnchor.setV(revolute->m_localAnchor2);
    return revolute->getJointAngle();
  }
  // Every type other than revolute is tried as prismatic, so an unsuitable kind ends in the throw.
  // Only one of the two output pointers gets set, and the other methods tell the kinds apart by
  // which one is null.
  prismatic = dynamic_cast<KpPrismaticJoint*>(joint);
  if (prismatic == nullptr) throw std::runtime_error("Invalid Cast");
  groundAnchor.setV(prismatic->m_localAnchor1);
  localAnchor.setV(prismatic->m_localAnchor2);
  return prismatic->getJointTranslation();
}

}  // namespace

// The base constructor still checks the definition's own bodyA and bodyB, so these must differ
// even though both are replaced below.
KpGearJoint::KpGearJoint(const KpGearJointDef& def) : KpJoint(def) {
  KpSettings::kpAssert(def.joint1 != nullptr && def.joint2 != nullptr);
  // The first body of each coupled joint serves as its ground, and the second is the one the gear
  // moves.
  m_ground1 = def.joint1->getBodyA();
  m_bodyA = def.joint1->getBodyB();
  const double c1 = couple(def.joint1, m_revolute1, m_prismatic1, m_groundAnchor1, m_localAnchor1);
  m_ground2 = def.joint2->getBodyA();
  m_bodyB = def.joint2->getBodyB();
  const double c2 = couple(def.joint2, m_revolute2, m_prismatic2, m_groundAnchor2, m_localAnchor2);
  m_ratio = def.ratio;
  // The sum to be kept, which needs m_ratio set first: coordinates 0.5 and 0.25 with ratio 2 give
  // 1.
  m_constant = c1 + m_ratio * c2;
  m_impulse = 0.0;
}

bool KpGearJoint::dependsOn(const KpJoint* other) const {
  // Two of the four pointers are null in every gear, so without the null test a null argument
  // would count as a match.
  return other != nullptr && (other == static_cast<const KpJoint*>(m_revolute1) ||
                              other == static_cast<const KpJoint*>(m_prismatic1) ||
                              other == static_cast<const KpJoint*>(m_revolute2) ||
                              other == static_cast<const KpJoint*>(m_prismatic2));
}

double KpGearJoint::coordinate1() const {
  return m_revolute1 != nullptr ? m_revolute1->getJointAngle() : m_prismatic1->getJointTranslation();
}

double KpGearJoint::coordinate2() const {
  return m_revolute2 != nullptr ? m_revolute2->getJointAngle() : m_prismatic2->getJointTranslation();
}

KpVec2 KpGearJoint::getAnchorA() const { return m_bodyA->getWorldPoint(m_localAnchor1); }
KpVec2 KpGearJoint::getAnchorB() const { return m_bodyB->getWorldPoint(m_localAnchor2); }
KpVec2 KpGearJoint::getReactionForce(double inv_dt) const {
  return KpVec2(inv_dt * m_impulse * m_J.linearB.x, inv_dt * m_impulse * m_J.linearB.y);
}

double KpGearJoint::getReactionTorque(double inv_dt) const {
  const KpVec2 r = armOf(m_bodyB, m_localAnchor2);
  const KpVec2 P(m_impulse * m_J.linearB.x, m_impulse * m_J.linearB.y);
  // Takes out the turning effect of the linear impulse at its arm, leaving the torque beyond the
  // reaction force. With a revolute second joint linearB is zero and nothing is subtracted.
  return inv_dt * (m_impulse * m_J.angularB - r.perpDot(P));
}

void KpGearJoint::initVelocityConstraints(const KpTimeStep& step) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  // Each branch below may leave the linear parts untouched, so values from an earlier step must
  // not remain.
  m_J.setZero();
  double K = 0.0;

  if (m_revolute1 != nullptr) {
    // The row is the derivative of m_constant minus the coordinate sum, hence the minus signs
    // throughout.
    m_J.angularA = -1.0;
    K += bA->m_invI;
  } else {
    // The sliding axis is stored in the ground body's frame and has to be turned into world axes
    // again each step.
    const KpVec2 ug = rotate(m_ground1->m_xf.R, m_prismatic1->m_localXAxis1);
    const KpVec2 r = armOf(bA, m_localAnchor1);
    const double crug = r.perpDot(ug);
    m_J.linearA.set(-ug.x, -ug.y);
    m_J.angularA = -crug;
    K += bA->m_invMass + bA->m_invI * crug * crug;
  }

  if (m_revolute2 != nullptr) {
    m_J.angularB = -m_ratio;
    // The ratio enters both through the row and through the response to it, so it counts squared:
    // ratio 2 with an inverse inertia of 0.25 adds 1.
    K += m_ratio * m_ratio * bB->m_invI;
  } else {
    const KpVec2 ug = rotate(m_ground2->m_xf.R, m_prismatic2->m_localXAxis1);
    const KpVec2 r = armOf(bB, m_localAnchor2);
    const double crug = r.perpDot(ug);
    m_J.linearB.set(-m_ratio * ug.x, -m_ratio * ug.y);
    m_J.angularB = -m_ratio * crug;
    K += m_ratio * m_ratio * (bB->m_invMass + bB->m_invI * crug * crug);
  }

  // With nothing movable K is 0, and a zero mass makes every impulse zero.
  m_mass = K > 0.0 ? 1.0 / K : 0.0;

  if (step.warmStarting) {
    bA->m_linearVelocity.x += bA->m_invMass * m_impulse * m_J.linearA.x;
    bA->m_linearVelocity.y += bA->m_invMass * m_impulse * m_J.linearA.y;
    bA->m_angularVelocity += bA->m_invI * m_impulse * m_J.angularA;
    bB->m_linearVelocity.x += bB->m_invMass * m_impulse * m_J.linearB.x;
    bB->m_linearVelocity.y += bB->m_invMass * m_impulse * m_J.linearB.y;
    bB->m_angularVelocity += bB->m_invI * m_impulse * m_J.angularB;
  } else {
    m_impulse = 0.0;
  }
}

void KpGearJoint::solveVelocityConstraints(const KpTimeStep& /*step*/) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const double Cdot = m_J.compute(bA->m_linearVelocity, bA->m_angularVelocity, bB->m_linearVelocity, bB->m_angularVelocity);
  // Cancels the rate at which the coordinate sum drifts. For two revolute joints with ratio 2,
  // inverse inertias 1 and angular velocities 3 and 0, Cdot is -3, m_mass 0.2 and impulse 0.6; the
  // velocities become 2.4 and -1.2, and 2.4 + 2 * -1.2 is 0.
  const double impulse = -m_mass * Cdot;
  m_impulse += impulse;
  bA->m_linearVelocity.x += bA->m_invMass * impulse * m_J.linearA.x;
  bA->m_linearVelocity.y += bA->m_invMass * impulse * m_J.linearA.y;
  bA->m_angularVelocity += bA->m_invI * impulse * m_J.angularA;
  bB->m_linearVelocity.x += bB->m_invMass * impulse * m_J.linearB.x;
  bB->m_linearVelocity.y += bB->m_invMass * impulse * m_J.linearB.y;
  bB->m_angularVelocity += bB->m_invI * impulse * m_J.angularB;
}

bool KpGearJoint::solvePositionConstraints(double /*baumgarte*/) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  // A sum that has grown from 1 to 1.2 gives C = -0.2 and a positive impulse, which the negative
  // row turns into a decrease of the coordinates.
  const double C = m_constant - (coordinate1() + m_ratio * coordinate2());
  const double impulse = -m_mass * C;
  bA->m_sweep.c.x += bA->m_invMass * impulse * m_J.linearA.x;
  bA->m_sweep.c.y += bA->m_invMass * impulse * m_J.linearA.y;
  bA->m_sweep.a += bA->m_invI * impulse * m_J.angularA;
  bB->m_sweep.c.x += bB->m_invMass * impulse * m_J.linearB.x;
  bB->m_sweep.c.y += bB->m_invMass * impulse * m_J.linearB.y;
  bB->m_sweep.a += bB->m_invI * impulse * m_J.angularB;
  // The transforms must follow the sweeps, since armOf works from them.
  bA->synchronizeTransform();
  bB->synchronizeTransform();
  const double linearError = 0.0;
  return linearError < KpSettings::kp_linearSlop;
}

}  // namespace physics
