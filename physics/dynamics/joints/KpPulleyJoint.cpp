/*
 * Solves the rope as three one-sided rows: the summed length of both sides, and a largest length
 * for each side. initVelocityConstraints has to run first in a step, because it sets the
 * directions m_u1 and m_u2, the row states, the masses and the warm start on which
 * solveVelocityConstraints relies in each pass. solvePositionConstraints keeps those states and
 * masses but measures directions and lengths afresh from the moved bodies. A row acts only while
 * its state is e_atUpperLimit, and the velocity solve holds its accumulated impulse at 0 or more,
 * since a rope can pull but not push.
 */
#include "physics/dynamics/joints/KpPulleyJoint.h"

#include <cmath>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpTimeStep.h"
#include "physics/dynamics/KpWorld.h"

namespace physics {

namespace {

// Scales a side's direction to unit length, or zeroes it when the side is too short to have one.
void normalizeSide(KpVec2& u, double length) {
  if (length > KpSettings::kp_linearSlop) {
    u.multiply(1.0 / length);
  } else {
    u.set(0.0, 0.0);
  }
}

// 1 / k, or 0 when there is nothing to move along the row.
double inverseOrZero(double k) { return k > 0.0 ? 1.0 / k : 0.0; }

}  // namespace

KpPulleyJoint::KpPulleyJoint(const KpPulleyJointDef& def) : KpJoint(def) {
  // The side lengths divide by the ratio and the pulley row needs it positive.
  KpSettings::kpAssert(def.ratio > 0.0 && std::isfinite(def.ratio));
  // Ground anchors are stored relative to the ground body's position. Its angle is left out here,
  // and getGroundAnchorA and getGroundAnchorB add back the position alone, so the two conversions
  // must stay in step.
  m_ground = m_bodyA->m_world->m_groundBody;
  const KpVec2& groundPosition = m_ground->m_xf.position;
  m_groundAnchor1.set(def.groundAnchorA.x - groundPosition.x, def.groundAnchorA.y - groundPosition.y);
  m_groundAnchor2.set(def.groundAnchorB.x - groundPosition.x, def.groundAnchorB.y - groundPosition.y);
  m_localAnchor1.setV(def.localAnchorA);
  m_localAnchor2.setV(def.localAnchorB);
  m_ratio = def.ratio;
  // With side lengths 5 and 4 and a ratio of 2 the constant is 13. Side A may then reach at most
  // 13 - 2 * 2 = 9 and side B (13 - 2) / 2 = 5.5, unless the definition asks for less.
  m_constant = def.lengthA + m_ratio * def.lengthB;
  m_maxLength1 = KpMath::min(def.maxLengthA, m_constant - m_ratio * kp_minPulleyLength);
  m_maxLength2 = KpMath::min(def.maxLengthB, (m_constant - kp_minPulleyLength) / m_ratio);
}

KpVec2 KpPulleyJoint::getAnchorA() const { return m_bodyA->getWorldPoint(m_localAnchor1); }
KpVec2 KpPulleyJoint::getAnchorB() const { return m_bodyB->getWorldPoint(m_localAnchor2); }
KpVec2 KpPulleyJoint::getReactionForce(double inv_dt) const {
  return KpVec2(inv_dt * m_impulse * m_u2.x, inv_dt * m_impulse * m_u2.y);
}
// The rope acts at a point of the body and so passes on no torque of its own.
double KpPulleyJoint::getReactionTorque(double /*inv_dt*/) const { return 0; }

KpVec2 KpPulleyJoint::getGroundAnchorA() const {
  return KpVec2(m_ground->m_xf.position.x + m_groundAnchor1.x, m_ground->m_xf.position.y + m_groundAnchor1.y);
}
KpVec2 KpPulleyJoint::getGroundAnchorB() const {
  return KpVec2(m_ground->m_xf.position.x + m_groundAnchor2.x, m_ground->m_xf.position.y + m_groundAnchor2.y);
}

// Measured from the body's transform on each call, so it does not depend on m_u1, which holds a
// direction only once a step has begun.
double KpPulleyJoint::getLength1() const {
  const KpVec2 p = m_bodyA->getWorldPoint(m_localAnchor1);
  const KpVec2 s = getGroundAnchorA();
  return std::sqrt((p.x - s.x) * (p.x - s.x) + (p.y - s.y) * (p.y - s.y));
}

double KpPulleyJoint::getLength2() const {
  const KpVec2 p = m_bodyB->getWorldPoint(m_localAnchor2);
  const KpVec2 s = getGroundAnchorB();
  return std::sqrt((p.x - s.x) * (p.x - s.x) + (p.y - s.y) * (p.y - s.y));
}

void KpPulleyJoint::initVelocityConstraints(const KpTimeStep& step) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2 r1 = armOf(bA, m_localAnchor1);
  const KpVec2 r2 = armOf(bB, m_localAnchor2);
  const KpVec2 s1 = getGroundAnchorA();
  const KpVec2 s2 = getGroundAnchorB();

  m_u1.set(bA->m_sweep.c.x + r1.x - s1.x, bA->m_sweep.c.y + r1.y - s1.y);
  m_u2.set(bB->m_sweep.c.x + r2.x - s2.x, bB->m_sweep.c.y + r2.y - s2.y);
  // The lengths have to be read before normalizeSide overwrites the vectors with unit directions.
  const double length1 = m_u1.length();
  const double length2 = m_u2.length();
  normalizeSide(m_u1, length1);
  normalizeSide(m_u2, length2);

  // C is the slack left in the rope. Above 0 the row is switched off and its impulse dropped, or
  // the warm start below would pull on a loose rope. At 0 or below the impulse of the last step is
  // kept as a starting point.
  const double C = m_constant - length1 - m_ratio * length2;
  if (C > 0.0) {
    m_state = e_inactiveLimit;
    m_impulse = 0.0;
  } else {
    m_state = e_atUpperLimit;
  }
  if (length1 < m_maxLength1) {
    m_limitState1 = e_inactiveLimit;
    m_limitImpulse1 = 0.0;
  } else {
    m_limitState1 = e_atUpperLimit;
  }
  if (length2 < m_maxLength2) {
    m_limitState2 = e_inactiveLimit;
    m_limitImpulse2 = 0.0;
  } else {
    m_limitState2 = e_atUpperLimit;
  }

  const double cr1 = r1.perpDot(m_u1);
  const double cr2 = r2.perpDot(m_u2);
  // Inverse mass felt along the rope, including the turning that an off-centre pull causes. With
  // an inverse mass of 1, an inverse inertia of 2 and a lever of 0.5 it is 1 + 2 * 0.25 = 1.5.
  const double lm1 = bA->m_invMass + bA->m_invI * cr1 * cr1;
  const double lm2 = bB->m_invMass + bB->m_invI * cr2 * cr2;
  // A side whose body cannot move along the rope gets no mass rather than an infinite one.
  m_limitMass1 = inverseOrZero(lm1);
  m_limitMass2 = inverseOrZero(lm2);
  // The ratio enters squared: once because body B receives ratio times the impulse, and once
  // because its speed counts ratio times in the row. With lm1 = 1.5, lm2 = 1 and a ratio of 2 the
  // sum is 5.5.
  m_pulleyMass = inverseOrZero(lm1 + m_ratio * m_ratio * lm2);

  if (step.warmStarting) {
    m_impulse *= step.dtRatio;
    m_limitImpulse1 *= step.dtRatio;
    m_limitImpulse2 *= step.dtRatio;
    // The minus signs turn the impulses against m_u1 and m_u2, which point from the ground anchor
    // to the body, so the rope draws each body towards its anchor. One vector per body carries
    // both the pulley row and that side's own limit.
    const double f1 = -m_impulse - m_limitImpulse1;
    const double f2 = -m_ratio * m_impulse - m_limitImpulse2;
    const KpVec2 P1(f1 * m_u1.x, f1 * m_u1.y);
    const KpVec2 P2(f2 * m_u2.x, f2 * m_u2.y);
    bA->m_linearVelocity.x += bA->m_invMass * P1.x;
    bA->m_linearVelocity.y += bA->m_invMass * P1.y;
    bA->m_angularVelocity += bA->m_invI * r1.perpDot(P1);
    bB->m_linearVelocity.x += bB->m_invMass * P2.x;
    bB->m_linearVelocity.y += bB->m_invMass * P2.y;
    bB->m_angularVelocity += bB->m_invI * r2.perpDot(P2);
  } else {
    m_impulse = 0.0;
    m_limitImpulse1 = 0.0;
    m_limitImpulse2 = 0.0;
  }
}

void KpPulleyJoint::solveVelocityConstraints(const KpTimeStep& /*step*/) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2 r1 = armOf(bA, m_localAnchor1);
  const KpVec2 r2 = armOf(bB, m_localAnchor2);

  // Takes the change of an impulse, not the accumulated total. A negative change gives back part
  // of an earlier pull.
  auto pushA = [&](double impulse) {
    const KpVec2 P1(-impulse * m_u1.x, -impulse * m_u1.y);
    bA->m_linearVelocity.x += bA->m_invMass * P1.x;
    bA->m_linearVelocity.y += bA->m_invMass * P1.y;
    bA->m_angularVelocity += bA->m_invI * r1.perpDot(P1);
  };
  auto pushB = [&](double impulse) {
    const KpVec2 P2(-impulse * m_u2.x, -impulse * m_u2.y);
    bB->m_linearVelocity.x += bB->m_invMass * P2.x;
    bB->m_linearVelocity.y += bB->m_invMass * P2.y;
    bB->m_angularVelocity += bB->m_invI * r2.perpDot(P2);
  };
  // Speed at which side A grows longer. It reads the velocities at the moment of the call, so each
  // row below sees what the rows before it have changed.
  auto speedA = [&]() {
    const double wA = bA->m_angularVelocity;
    return m_u1.x * (bA->m_linearVelocity.x - wA * r1.y) + m_u1.y * (bA->m_linearVelocity.y + wA * r1.x);
  };
  auto speedB = [&]() {
    const double wB = bB->m_angularVelocity;
    return m_u2.x * (bB->m_linearVelocity.x - wB * r2.y) + m_u2.y * (bB->m_linearVelocity.y + wB * r2.x);
  };

  if (m_state == e_atUpperLimit) {
    const double Cdot = -speedA() - m_ratio * speedB();
    const double oldImpulse = m_impulse;
    // The clamp is on the running total, so one pass may undo what another did. With a total of
    // 0.5, a mass of 0.5 and Cdot = -2 (lengthening) the total becomes 1.5 and 1.0 is applied.
    // With Cdot = 2 it would be -0.5, is held at 0, and -0.5 is applied.
    m_impulse = KpMath::max(0.0, oldImpulse - m_pulleyMass * Cdot);
    const double impulse = m_impulse - oldImpulse;
    pushA(impulse);
    pushB(m_ratio * impulse);
  }
  if (m_limitState1 == e_atUpperLimit) {
    const double Cdot = -speedA();
    const double oldImpulse = m_limitImpulse1;
    m_limitImpulse1 = KpMath::max(0.0, oldImpulse - m_limitMass1 * Cdot);
    pushA(m_limitImpulse1 - oldImpulse);
  }
  if (m_limitState2 == e_atUpperLimit) {
    const double Cdot = -speedB();
    const double oldImpulse = m_limitImpulse2;
    m_limitImpulse2 = KpMath::max(0.0, oldImpulse - m_limitMass2 * Cdot);
    pushB(m_limitImpulse2 - oldImpulse);
  }
}

// Moves the sweeps directly and leaves the velocities alone. Each block syncs the transforms after
// moving a body, so that the next block works out its arm and length from the new place.
bool KpPulleyJoint::solvePositionConstraints(double /*baumgarte*/) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2 s1 = getGroundAnchorA();
  const KpVec2 s2 = getGroundAnchorB();
  double linearError = 0.0;

  auto moveA = [&](const KpVec2& r1, double impulse) {
    const KpVec2 P1(-impulse * m_u1.x, -impulse * m_u1.y);
    bA->m_sweep.c.x += bA->m_invMass * P1.x;
    bA->m_sweep.c.y += bA->m_invMass * P1.y;
    bA->m_sweep.a += bA->m_invI * r1.perpDot(P1);
  };
  auto moveB = [&](const KpVec2& r2, double impulse) {
    const KpVec2 P2(-impulse * m_u2.x, -impulse * m_u2.y);
    bB->m_sweep.c.x += bB->m_invMass * P2.x;
    bB->m_sweep.c.y += bB->m_invMass * P2.y;
    bB->m_sweep.a += bB->m_invI * r2.perpDot(P2);
  };

  if (m_state == e_atUpperLimit) {
    const KpVec2 r1 = armOf(bA, m_localAnchor1);
    const KpVec2 r2 = armOf(bB, m_localAnchor2);
    m_u1.set(bA->m_sweep.c.x + r1.x - s1.x, bA->m_sweep.c.y + r1.y - s1.y);
    m_u2.set(bB->m_sweep.c.x + r2.x - s2.x, bB->m_sweep.c.y + r2.y - s2.y);
    const double length1 = m_u1.length();
    const double length2 = m_u2.length();
    normalizeSide(m_u1, length1);
    normalizeSide(m_u2, length2);
    double C = m_constant - length1 - m_ratio * length2;
    // The error is noted before the slop and the clamp change C, so it is the true excess length.
    linearError = KpMath::max(linearError, -C);
    // Leaves an excess of up to one slop uncorrected, and limits how much one pass may correct. If
    // the slop were 0.005, an excess of 0.105 would give C = -0.1 and one of 0.003 would give 0.
    C = KpMath::clamp(C + KpSettings::kp_linearSlop, -KpSettings::kp_maxLinearCorrection, 0.0);
    const double impulse = -m_pulleyMass * C;
    moveA(r1, impulse);
    moveB(r2, m_ratio * impulse);
    bA->synchronizeTransform();
    bB->synchronizeTransform();
  }
  if (m_limitState1 == e_atUpperLimit) {
    // Arm and direction are taken again because the pulley row may just have moved and turned body
    // A.
    const KpVec2 r1 = armOf(bA, m_localAnchor1);
    m_u1.set(bA->m_sweep.c.x + r1.x - s1.x, bA->m_sweep.c.y + r1.y - s1.y);
    const double length1 = m_u1.length();
    normalizeSide(m_u1, length1);
    double C = m_maxLength1 - length1;
    linearError = KpMath::max(linearError, -C);
    C = KpMath::clamp(C + KpSettings::kp_linearSlop, -KpSettings::kp_maxLinearCorrection, 0.0);
    moveA(r1, -m_limitMass1 * C);
    bA->synchronizeTransform();
  }
  if (m_limitState2 == e_atUpperLimit) {
    const KpVec2 r2 = armOf(bB, m_localAnchor2);
    m_u2.set(bB->m_sweep.c.x + r2.x - s2.x, bB->m_sweep.c.y + r2.y - s2.y);
    const double length2 = m_u2.length();
    normalizeSide(m_u2, length2);
    double C = m_maxLength2 - length2;
    linearError = KpMath::max(linearError, -C);
    C = KpMath::clamp(C + KpSettings::kp_linearSlop, -KpSettings::kp_maxLinearCorrection, 0.0);
    moveB(r2, -m_limitMass2 * C);
    bB->synchronizeTransform();
  }
  // The errors were measured before each block's own correction, so a pass that had to correct a
  // large excess returns false even if it removed it.
  return linearError < KpSettings::kp_linearSlop;
}

}  // namespace physics
