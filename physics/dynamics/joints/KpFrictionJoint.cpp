/*
 * Slows two bodies against each other with an angular impulse and a two-axis linear impulse at the
 * anchors. initVelocityConstraints prepares the effective masses and reapplies the stored
 * impulses; solveVelocityConstraints then refines those totals on each pass. The caps are the step
 * length times m_maxTorque and m_maxForce, so a joint left with zero limits has no effect.
 */
#include "physics/dynamics/joints/KpFrictionJoint.h"

#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpTimeStep.h"

namespace physics {

KpFrictionJoint::KpFrictionJoint(const KpFrictionJointDef& def)
    : KpJoint(def),
      m_localAnchorA(def.localAnchorA.x, def.localAnchorA.y),
      m_localAnchorB(def.localAnchorB.x, def.localAnchorB.y),
      m_maxForce(def.maxForce),
      m_maxTorque(def.maxTorque) {}

KpVec2 KpFrictionJoint::getAnchorA() const { return m_bodyA->getWorldPoint(m_localAnchorA); }
KpVec2 KpFrictionJoint::getAnchorB() const { return m_bodyB->getWorldPoint(m_localAnchorB); }
KpVec2 KpFrictionJoint::getReactionForce(double inv_dt) const {
  return KpVec2(inv_dt * m_linearImpulse.x, inv_dt * m_linearImpulse.y);
}
double KpFrictionJoint::getReactionTorque(double inv_dt) const { return inv_dt * m_angularImpulse; }

void KpFrictionJoint::initVelocityConstraints(const KpTimeStep& step) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2 rA = armOf(bA, m_localAnchorA);
  const KpVec2 rB = armOf(bB, m_localAnchorB);
  const double mA = bA->m_invMass, mB = bB->m_invMass;
  const double iA = bA->m_invI, iB = bB->m_invI;

  // K turns an impulse at the anchors into the change of their relative velocity; it is symmetric,
  // and its off-diagonal part couples x and y through rotation. With both inverse masses 1, rA
  // zero, rB (2, 0) and iB 0.5, the diagonal is 2 and 4.
  KpMat22 K;
  K.col1.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
  K.col1.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
  K.col2.x = K.col1.y;
  K.col2.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
  K.getInverse(m_linearMass);

  m_angularMass = iA + iB;
  // Two bodies that cannot rotate leave this at 0, so the angular part then adds no impulse.
  if (m_angularMass > 0.0) m_angularMass = 1.0 / m_angularMass;

  if (step.warmStarting) {
    m_linearImpulse.multiply(step.dtRatio);
    m_angularImpulse *= step.dtRatio;
    const KpVec2& P = m_linearImpulse;
    bA->m_linearVelocity.x -= mA * P.x;
    bA->m_linearVelocity.y -= mA * P.y;
    bA->m_angularVelocity -= iA * (rA.perpDot(P) + m_angularImpulse);
    bB->m_linearVelocity.x += mB * P.x;
    bB->m_linearVelocity.y += mB * P.y;
    bB->m_angularVelocity += iB * (rB.perpDot(P) + m_angularImpulse);
  } else {
    m_linearImpulse.setZero();
    m_angularImpulse = 0.0;
  }
}

void KpFrictionJoint::solveVelocityConstraints(const KpTimeStep& step) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  // The linear velocities are references and change in place, while the angular ones are copies
  // written back at the end. The linear block therefore works with the angular result of the block
  // before it.
  KpVec2& vA = bA->m_linearVelocity;
  KpVec2& vB = bB->m_linearVelocity;
  double wA = bA->m_angularVelocity;
  double wB = bB->m_angularVelocity;
  const double mA = bA->m_invMass, mB = bB->m_invMass;
  const double iA = bA->m_invI, iB = bB->m_invI;
  const KpVec2 rA = armOf(bA, m_localAnchorA);
  const KpVec2 rB = armOf(bB, m_localAnchorB);
  const double h = step.dt;

  {
    const double Cdot = wB - wA;
    const double oldImpulse = m_angularImpulse;
    const double maxImpulse = h * m_maxTorque;
    // The cap applies to the total, and only the difference is applied to the bodies: with a cap
    // of 2, a total of 1.5 and a wanted change of 1, the total becomes 2 and delta 0.5.
    m_angularImpulse = KpMath::clamp(oldImpulse - m_angularMass * Cdot, -maxImpulse, maxImpulse);
    const double delta = m_angularImpulse - oldImpulse;
    wA -= iA * delta;
    wB += iB * delta;
  }

  {
    const KpVec2 negCdot(-(vB.x - wB * rB.y - vA.x + wA * rA.y), -(vB.y + wB * rB.x - vA.y - wA * rA.x));
    const KpVec2& impulse = KpMath::mulMVPooled(m_linearMass, negCdot);
    const KpVec2& oldImpulse = m_linearImpulse.copyPooled();
    m_linearImpulse.add(impulse);
    const double maxImpulse = h * m_maxForce;
    // Limits the length and not each component, so the direction survives: a total of (6, 8) under
    // a cap of 5 becomes (3, 4).
    if (m_linearImpulse.lengthSquared() > maxImpulse * maxImpulse) {
      m_linearImpulse.normalize();
      m_linearImpulse.multiply(maxImpulse);
    }
    const KpVec2 delta(m_linearImpulse.x - oldImpulse.x, m_linearImpulse.y - oldImpulse.y);
    vA.x -= mA * delta.x;
    vA.y -= mA * delta.y;
    wA -= iA * rA.perpDot(delta);
    vB.x += mB * delta.x;
    vB.y += mB * delta.y;
    wB += iB * rB.perpDot(delta);
  }

  bA->m_angularVelocity = wA;
  bB->m_angularVelocity = wB;
}

// Friction has no pose to restore, so the joint always reports its position as solved.
bool KpFrictionJoint::solvePositionConstraints(double /*baumgarte*/) { return true; }

}  // namespace physics
