/*
 * Holds two anchor points together with a three-row system: x and y of the point, and the relative
 * angle as third row while a limit is active. The motor is a separate row with its own mass and
 * accumulated impulse. In each step initVelocityConstraints comes first, choosing the limit state,
 * building m_mass and applying the warm start. solveVelocityConstraints may then run repeatedly,
 * and solvePositionConstraints uses the same limit state and m_motorMass to remove drift from the
 * sweeps. Every impulse acts negatively on body A and positively on body B.
 */
#include "physics/dynamics/joints/KpRevoluteJoint.h"

#include <cmath>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpTimeStep.h"

namespace physics {

// Written and used up within a single position solve, so it carries nothing between calls. Being
// shared, it does not allow two joints to run that solve at the same time.
KpVec2 KpRevoluteJoint::tImpulse;

KpRevoluteJoint::KpRevoluteJoint(const KpRevoluteJointDef& def)
    : KpJoint(def),
      m_localAnchor1(def.localAnchorA.x, def.localAnchorA.y),
      m_localAnchor2(def.localAnchorB.x, def.localAnchorB.y),
      m_enableMotor(def.enableMotor),
      m_maxMotorTorque(def.maxMotorTorque),
      m_motorSpeed(def.motorSpeed),
      m_enableLimit(def.enableLimit),
      m_referenceAngle(def.referenceAngle),
      m_lowerAngle(def.lowerAngle),
      m_upperAngle(def.upperAngle) {}

KpVec2 KpRevoluteJoint::getAnchorA() const { return m_bodyA->getWorldPoint(m_localAnchor1); }
KpVec2 KpRevoluteJoint::getAnchorB() const { return m_bodyB->getWorldPoint(m_localAnchor2); }
KpVec2 KpRevoluteJoint::getReactionForce(double inv_dt) const {
  return KpVec2(inv_dt * m_impulse.x, inv_dt * m_impulse.y);
}
// The z part belongs to the angle limit; the motor's impulse is kept apart in m_motorImpulse and
// is not counted here.
double KpRevoluteJoint::getReactionTorque(double inv_dt) const { return inv_dt * m_impulse.z; }

double KpRevoluteJoint::getJointAngle() const { return m_bodyB->m_sweep.a - m_bodyA->m_sweep.a - m_referenceAngle; }
double KpRevoluteJoint::getJointSpeed() const { return m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity; }

bool KpRevoluteJoint::isMotorEnabled() {
  m_bodyA->setAwake(true);
  m_bodyB->setAwake(true);
  return m_enableMotor;
}

void KpRevoluteJoint::setMotorSpeed(double speed) {
  // A sleeping pair would not be solved, and the new speed would have no effect until something
  // else woke it.
  m_bodyA->setAwake(true);
  m_bodyB->setAwake(true);
  m_motorSpeed = speed;
}

void KpRevoluteJoint::initVelocityConstraints(const KpTimeStep& step) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2 r1 = armOf(bA, m_localAnchor1);
  const KpVec2 r2 = armOf(bB, m_localAnchor2);
  const double mA = bA->m_invMass, mB = bB->m_invMass;
  const double iA = bA->m_invI, iB = bB->m_invI;

  // Symmetric matrix that maps an impulse (x, y, angle) to the change of relative velocity it
  // causes. With all inverse masses and inertias 1 and arms (1, 0) and (-1, 0) the diagonal is 2,
  // 4, 2 and the rest is 0. The mirrored entries are copied, so the originals must be set first.
  m_mass.col1.x = mA + mB + r1.y * r1.y * iA + r2.y * r2.y * iB;
  m_mass.col2.x = -r1.y * r1.x * iA - r2.y * r2.x * iB;
  m_mass.col3.x = -r1.y * iA - r2.y * iB;
  m_mass.col1.y = m_mass.col2.x;
  m_mass.col2.y = mA + mB + r1.x * r1.x * iA + r2.x * r2.x * iB;
  m_mass.col3.y = r1.x * iA + r2.x * iB;
  m_mass.col1.z = m_mass.col3.x;
  m_mass.col2.z = m_mass.col3.y;
  m_mass.col3.z = iA + iB;

  m_motorMass = iA + iB;
  // The test keeps a zero sum, from two bodies that cannot turn, from being inverted.
  if (m_motorMass > KpMath::MIN_VALUE) m_motorMass = 1.0 / m_motorMass;

  if (!m_enableMotor) m_motorImpulse = 0.0;

  if (m_enableLimit) {
    const double angle = bB->m_sweep.a - bA->m_sweep.a - m_referenceAngle;
    // Limits this close together are treated as one fixed angle, which may be pushed in both
    // directions, so the impulse keeps its sign and is not reset here.
    if (KpMath::abs(m_upperAngle - m_lowerAngle) < 2.0 * KpSettings::kp_angularSlop) {
      m_limitState = e_equalLimits;
    } else if (m_lowerAngle >= angle) {
      // An impulse gathered in another state can have the wrong sign for this one, as the lower
      // limit pushes with z at 0 or above and the upper with z at 0 or below. It is kept only if
      // the joint was already at this limit.
      if (m_limitState != e_atLowerLimit) m_impulse.z = 0.0;
      m_limitState = e_atLowerLimit;
    } else if (angle >= m_upperAngle) {
      if (m_limitState != e_atUpperLimit) m_impulse.z = 0.0;
      m_limitState = e_atUpperLimit;
    } else {
      m_limitState = e_inactiveLimit;
      m_impulse.z = 0.0;
    }
  } else {
    // A limit that is off pushes no more: its accumulated impulse must not be warm-started.
    m_limitState = e_inactiveLimit;
    m_impulse.z = 0.0;
  }

  // Has to follow the choice of limit state, so that an impulse cleared there is not applied
  // again.
  if (step.warmStarting) {
    m_impulse.x *= step.dtRatio;
    m_impulse.y *= step.dtRatio;
    m_motorImpulse *= step.dtRatio;
    const double Px = m_impulse.x, Py = m_impulse.y;
    bA->m_linearVelocity.x -= mA * Px;
    bA->m_linearVelocity.y -= mA * Py;
    bA->m_angularVelocity -= iA * ((r1.x * Py - r1.y * Px) + m_motorImpulse + m_impulse.z);
    bB->m_linearVelocity.x += mB * Px;
    bB->m_linearVelocity.y += mB * Py;
    bB->m_angularVelocity += iB * ((r2.x * Py - r2.y * Px) + m_motorImpulse + m_impulse.z);
  } else {
    m_impulse.setZero();
    m_motorImpulse = 0.0;
  }
}

void KpRevoluteJoint::solveVelocityConstraints(const KpTimeStep& step) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  // The linear velocities are references and change at once, while the angular ones are copies
  // that take effect only when written back at the end.
  KpVec2& vA = bA->m_linearVelocity;
  KpVec2& vB = bB->m_linearVelocity;
  double wA = bA->m_angularVelocity;
  double wB = bB->m_angularVelocity;
  const double mA = bA->m_invMass, mB = bB->m_invMass;
  const double iA = bA->m_invI, iB = bB->m_invI;

  // The motor goes first so that the point rows, solved after it, have the last word. With equal
  // limits the angle is fixed and the motor is skipped.
  if (m_enableMotor && m_limitState != e_equalLimits) {
    const double Cdot = wB - wA - m_motorSpeed;
    const double oldImpulse = m_motorImpulse;
    const double maxImpulse = step.dt * m_maxMotorTorque;
    // The total, not the single change, is held within the torque's budget for the step. A dt of
    // 0.02 and a torque of 50 allow 1.0: with 0.8 gathered and 0.5 more wanted, only 0.2 is
    // applied.
    m_motorImpulse = KpMath::clamp(m_motorImpulse - m_motorMass * Cdot, -maxImpulse, maxImpulse);
    const double impulse = m_motorImpulse - oldImpulse;
    wA -= iA * impulse;
    wB += iB * impulse;
  }

  const KpVec2 r1 = armOf(bA, m_localAnchor1);
  const KpVec2 r2 = armOf(bB, m_localAnchor2);
  const double cdot1x = vB.x - wB * r2.y - vA.x + wA * r1.y;
  const double cdot1y = vB.y + wB * r2.x - vA.y - wA * r1.x;

  if (m_enableLimit && m_limitState != e_inactiveLimit) {
    const double cdot2 = wB - wA;
    m_mass.solve33(impulse3, -cdot1x, -cdot1y, -cdot2);
    if (m_limitState == e_equalLimits) {
      m_impulse.add(impulse3);
    } else if (m_limitState == e_atLowerLimit) {
      const double newImpulse = m_impulse.z + impulse3.z;
      // The lower limit must not pull the angle down. With 0.3 gathered and a trial of -0.5 the
      // sum would be -0.2, so the point is solved alone and z becomes -0.3, which takes back
      // exactly what had been given.
      if (newImpulse < 0.0) {
        m_mass.solve22(reduced, -cdot1x, -cdot1y);
        impulse3.x = reduced.x;
        impulse3.y = reduced.y;
        impulse3.z = -m_impulse.z;
        m_impulse.x += reduced.x;
        m_impulse.y += reduced.y;
        m_impulse.z = 0.0;
      }
    } else if (m_limitState == e_atUpperLimit) {
      const double newImpulse = m_impulse.z + impulse3.z;
      // Mirror of the lower limit: here the sum must not rise above 0.
      if (newImpulse > 0.0) {
        m_mass.solve22(reduced, -cdot1x, -cdot1y);
        impulse3.x = reduced.x;
        impulse3.y = reduced.y;
        impulse3.z = -m_impulse.z;
        m_impulse.x += reduced.x;
        m_impulse.y += reduced.y;
        m_impulse.z = 0.0;
      }
    }
    const double Px = impulse3.x, Py = impulse3.y;
    vA.x -= mA * Px;
    vA.y -= mA * Py;
    wA -= iA * ((r1.x * Py - r1.y * Px) + impulse3.z);
    vB.x += mB * Px;
    vB.y += mB * Py;
    wB += iB * ((r2.x * Py - r2.y * Px) + impulse3.z);
  } else {
    m_mass.solve22(impulse2, -cdot1x, -cdot1y);
    m_impulse.x += impulse2.x;
    m_impulse.y += impulse2.y;
    vA.x -= mA * impulse2.x;
    vA.y -= mA * impulse2.y;
    wA -= iA * (r1.x * impulse2.y - r1.y * impulse2.x);
    vB.x += mB * impulse2.x;
    vB.y += mB * impulse2.y;
    wB += iB * (r2.x * impulse2.y - r2.y * impulse2.x);
  }

  bA->m_angularVelocity = wA;
  bB->m_angularVelocity = wB;
}

bool KpRevoluteJoint::solvePositionConstraints(double /*baumgarte*/) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const double mA = bA->m_invMass, mB = bB->m_invMass;
  const double iA = bA->m_invI, iB = bB->m_invI;

  // The limit is corrected before the point, because turning the bodies moves their anchors.
  double angularError = 0.0;
  if (m_enableLimit && m_limitState != e_inactiveLimit) {
    const double angle = bB->m_sweep.a - bA->m_sweep.a - m_referenceAngle;
    double limitImpulse = 0.0;
    if (m_limitState == e_equalLimits) {
      const double C = KpMath::clamp(angle - m_lowerAngle, -KpSettings::kp_maxAngularCorrection,
                                     KpSettings::kp_maxAngularCorrection);
      limitImpulse = -m_motorMass * C;
      angularError = KpMath::abs(C);
    } else if (m_limitState == e_atLowerLimit) {
      double C = angle - m_lowerAngle;
      // Negative when the angle is inside the limit, which passes the final test, and the clamp
      // then makes the correction 0. At 0.1 below the limit the error is 0.1.
      angularError = -C;
      C = KpMath::clamp(C + KpSettings::kp_angularSlop, -KpSettings::kp_maxAngularCorrection, 0.0);
      limitImpulse = -m_motorMass * C;
    } else if (m_limitState == e_atUpperLimit) {
      double C = angle - m_upperAngle;
      angularError = C;
      C = KpMath::clamp(C - KpSettings::kp_angularSlop, 0.0, KpSettings::kp_maxAngularCorrection);
      limitImpulse = -m_motorMass * C;
    }
    bA->m_sweep.a -= iA * limitImpulse;
    bB->m_sweep.a += iB * limitImpulse;
    bA->synchronizeTransform();
    bB->synchronizeTransform();
  }

  const KpVec2 r1 = armOf(bA, m_localAnchor1);
  const KpVec2 r2 = armOf(bB, m_localAnchor2);
  double Cx = bB->m_sweep.c.x + r2.x - bA->m_sweep.c.x - r1.x;
  double Cy = bB->m_sweep.c.y + r2.y - bA->m_sweep.c.y - r1.y;
  const double positionError = std::sqrt(Cx * Cx + Cy * Cy);

  const double k_allowedStretch = 10.0 * KpSettings::kp_linearSlop;
  // A badly stretched joint is first drawn together by shifting the bodies without turning them,
  // so r1 and r2 stay valid. With inverse masses of 1 and Cx = 1, each body moves 0.25 and Cx
  // drops to 0.5.
  if (Cx * Cx + Cy * Cy > k_allowedStretch * k_allowedStretch) {
    const double sum = mA + mB;
    const double m = sum > 0.0 ? 1.0 / sum : 0.0;
    const double ix = -m * Cx, iy = -m * Cy;
    const double kBeta = 0.5;
    bA->m_sweep.c.x -= kBeta * mA * ix;
    bA->m_sweep.c.y -= kBeta * mA * iy;
    bB->m_sweep.c.x += kBeta * mB * ix;
    bB->m_sweep.c.y += kBeta * mB * iy;
    Cx = bB->m_sweep.c.x + r2.x - bA->m_sweep.c.x - r1.x;
    Cy = bB->m_sweep.c.y + r2.y - bA->m_sweep.c.y - r1.y;
  }

  // The point matrix is built anew from the present arms, as the limit correction may have turned
  // the bodies since m_mass was filled. K1 is the share of the masses, K2 and K3 those of the two
  // inertias.
  K1.col1.set(mA + mB, 0.0);
  K1.col2.set(0.0, mA + mB);
  K2.col1.set(iA * r1.y * r1.y, -iA * r1.x * r1.y);
  K2.col2.set(-iA * r1.x * r1.y, iA * r1.x * r1.x);
  K3.col1.set(iB * r2.y * r2.y, -iB * r2.x * r2.y);
  K3.col2.set(-iB * r2.x * r2.y, iB * r2.x * r2.x);
  K.setM(K1);
  K.addM(K2);
  K.addM(K3);
  K.solve(tImpulse, -Cx, -Cy);

  bA->m_sweep.c.x -= mA * tImpulse.x;
  bA->m_sweep.c.y -= mA * tImpulse.y;
  bA->m_sweep.a -= iA * (r1.x * tImpulse.y - r1.y * tImpulse.x);
  bB->m_sweep.c.x += mB * tImpulse.x;
  bB->m_sweep.c.y += mB * tImpulse.y;
  bB->m_sweep.a += iB * (r2.x * tImpulse.y - r2.y * tImpulse.x);
  bA->synchronizeTransform();
  bB->synchronizeTransform();

  // positionError dates from before the shift and the point solve, so true means the anchors
  // already met closely enough when that part began.
  return positionError <= KpSettings::kp_linearSlop && angularError <= KpSettings::kp_angularSlop;
}

}  // namespace physics
