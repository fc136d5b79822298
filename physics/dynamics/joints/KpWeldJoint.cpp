/*
 * Locks two bodies together by solving the anchor offset and the relative angle as one three-row
 * system with no clamping, so impulses of either sign are allowed. initVelocityConstraints fills
 * m_mass and applies the warm start, and solveVelocityConstraints then reuses that matrix in each
 * pass. solvePositionConstraints refills it for the present arms and corrects the sweeps directly.
 */
#include "physics/dynamics/joints/KpWeldJoint.h"

#include <cmath>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpTimeStep.h"

namespace physics {

KpWeldJoint::KpWeldJoint(const KpWeldJointDef& def)
    : KpJoint(def),
      m_localAnchorA(def.localAnchorA.x, def.localAnchorA.y),
      m_localAnchorB(def.localAnchorB.x, def.localAnchorB.y),
      m_referenceAngle(def.referenceAngle) {}

KpVec2 KpWeldJoint::getAnchorA() const { return m_bodyA->getWorldPoint(m_localAnchorA); }
KpVec2 KpWeldJoint::getAnchorB() const { return m_bodyB->getWorldPoint(m_localAnchorB); }
KpVec2 KpWeldJoint::getReactionForce(double inv_dt) const {
  return KpVec2(inv_dt * m_impulse.x, inv_dt * m_impulse.y);
}
double KpWeldJoint::getReactionTorque(double inv_dt) const { return inv_dt * m_impulse.z; }

// Fills the symmetric matrix that turns an impulse (x, y, angle) into a change of relative
// velocity. It reads the bodies' inverse masses and the arms passed in, so it has to be called
// again once the bodies have turned.
void KpWeldJoint::fillMass(const KpVec2& rA, const KpVec2& rB) {
  const double mA = m_bodyA->m_invMass, mB = m_bodyB->m_invMass;
  const double iA = m_bodyA->m_invI, iB = m_bodyB->m_invI;
  m_mass.col1.x = mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB;
  m_mass.col2.x = -rA.y * rA.x * iA - rB.y * rB.x * iB;
  m_mass.col3.x = -rA.y * iA - rB.y * iB;
  m_mass.col1.y = m_mass.col2.x;
  m_mass.col2.y = mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB;
  m_mass.col3.y = rA.x * iA + rB.x * iB;
  m_mass.col1.z = m_mass.col3.x;
  m_mass.col2.z = m_mass.col3.y;
  m_mass.col3.z = iA + iB;
}

namespace {

// Applies P to both bodies with opposite signs; P.z is a pure turning impulse. The warm start
// passes the whole accumulated impulse, the velocity solve only its latest addition.
void applyVelocity(KpBody* bA, KpBody* bB, const KpVec2& rA, const KpVec2& rB, const KpVec3& P) {
  bA->m_linearVelocity.x -= bA->m_invMass * P.x;
  bA->m_linearVelocity.y -= bA->m_invMass * P.y;
  bA->m_angularVelocity -= bA->m_invI * (rA.x * P.y - rA.y * P.x + P.z);
  bB->m_linearVelocity.x += bB->m_invMass * P.x;
  bB->m_linearVelocity.y += bB->m_invMass * P.y;
  bB->m_angularVelocity += bB->m_invI * (rB.x * P.y - rB.y * P.x + P.z);
}

}  // namespace

void KpWeldJoint::initVelocityConstraints(const KpTimeStep& step) {
  const KpVec2 rA = armOf(m_bodyA, m_localAnchorA);
  const KpVec2 rB = armOf(m_bodyB, m_localAnchorB);
  fillMass(rA, rB);
  if (step.warmStarting) {
    // The scaled total stays in m_impulse, and later passes add to it, so it must be the same
    // value that is applied here.
    m_impulse.multiply(step.dtRatio);
    applyVelocity(m_bodyA, m_bodyB, rA, rB, m_impulse);
  } else {
    m_impulse.setZero();
  }
}

void KpWeldJoint::solveVelocityConstraints(const KpTimeStep& /*step*/) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2 rA = armOf(bA, m_localAnchorA);
  const KpVec2 rB = armOf(bB, m_localAnchorB);
  const double wA = bA->m_angularVelocity, wB = bB->m_angularVelocity;
  // Velocity of B's anchor relative to A's. The solve asks for the impulse that brings it and the
  // relative spin to 0 together.
  const double cdot1x = bB->m_linearVelocity.x - wB * rB.y - bA->m_linearVelocity.x + wA * rA.y;
  const double cdot1y = bB->m_linearVelocity.y + wB * rB.x - bA->m_linearVelocity.y - wA * rA.x;
  const double cdot2 = wB - wA;
  KpVec3 impulse;
  m_mass.solve33(impulse, -cdot1x, -cdot1y, -cdot2);
  m_impulse.add(impulse);
  applyVelocity(bA, bB, rA, rB, impulse);
}

bool KpWeldJoint::solvePositionConstraints(double /*baumgarte*/) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2 rA = armOf(bA, m_localAnchorA);
  const KpVec2 rB = armOf(bB, m_localAnchorB);
  const double c1x = bB->m_sweep.c.x + rB.x - bA->m_sweep.c.x - rA.x;
  const double c1y = bB->m_sweep.c.y + rB.y - bA->m_sweep.c.y - rA.y;
  // Drift from the angle fixed in the definition, not wrapped, so a full turn between the bodies
  // counts as error.
  const double c2 = bB->m_sweep.a - bA->m_sweep.a - m_referenceAngle;
  const double positionError = std::sqrt(c1x * c1x + c1y * c1y);
  const double angularError = KpMath::abs(c2);

  // Overwrites the matrix of the velocity phase, which the next initVelocityConstraints fills
  // again.
  fillMass(rA, rB);
  KpVec3 impulse;
  m_mass.solve33(impulse, -c1x, -c1y, -c2);
  bA->m_sweep.c.x -= bA->m_invMass * impulse.x;
  bA->m_sweep.c.y -= bA->m_invMass * impulse.y;
  bA->m_sweep.a -= bA->m_invI * (rA.x * impulse.y - rA.y * impulse.x + impulse.z);
  bB->m_sweep.c.x += bB->m_invMass * impulse.x;
  bB->m_sweep.c.y += bB->m_invMass * impulse.y;
  bB->m_sweep.a += bB->m_invI * (rB.x * impulse.y - rB.y * impulse.x + impulse.z);
  // The sweeps were changed directly, so the transforms must follow before anchors are next worked
  // out from them.
  bA->synchronizeTransform();
  bB->synchronizeTransform();
  // Both errors were taken before the correction above, so a pass that still had much to remove
  // returns false.
  return positionError <= KpSettings::kp_linearSlop && angularError <= KpSettings::kp_angularSlop;
}

}  // namespace physics
