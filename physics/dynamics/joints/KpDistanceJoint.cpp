/*
 * Solves a two-body distance constraint with one scalar impulse along the line between the
 * anchors. In each step initVelocityConstraints has to run first: it stores the axis, the
 * effective mass and the spring terms that solveVelocityConstraints reads on its passes, while
 * m_impulse keeps the running total and seeds the next step. solvePositionConstraints moves the
 * bodies' sweeps directly and does so only for a rigid joint.
 */
#include "physics/dynamics/joints/KpDistanceJoint.h"

#include <cmath>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpTimeStep.h"

namespace physics {

KpDistanceJoint::KpDistanceJoint(const KpDistanceJointDef& def)
    : KpJoint(def),
      m_localAnchor1(def.localAnchorA.x, def.localAnchorA.y),
      m_localAnchor2(def.localAnchorB.x, def.localAnchorB.y),
      m_frequencyHz(def.frequencyHz),
      m_dampingRatio(def.dampingRatio),
      m_length(def.length) {}

KpVec2 KpDistanceJoint::getAnchorA() const { return m_bodyA->getWorldPoint(m_localAnchor1); }
KpVec2 KpDistanceJoint::getAnchorB() const { return m_bodyB->getWorldPoint(m_localAnchor2); }

// The accumulated impulse along the axis divided by the step time: an impulse of 2 with inv_dt 60
// is a force of 120.
KpVec2 KpDistanceJoint::getReactionForce(double inv_dt) const {
  return KpVec2(inv_dt * m_impulse * m_u.x, inv_dt * m_impulse * m_u.y);
}

double KpDistanceJoint::getReactionTorque(double /*inv_dt*/) const { return 0; }

void KpDistanceJoint::initVelocityConstraints(const KpTimeStep& step) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2 r1 = armOf(bA, m_localAnchor1);
  const KpVec2 r2 = armOf(bB, m_localAnchor2);
  // The axis points from anchor A to anchor B, so a positive impulse pushes the bodies apart and a
  // negative one pulls them together.
  m_u.x = bB->m_sweep.c.x + r2.x - bA->m_sweep.c.x - r1.x;
  m_u.y = bB->m_sweep.c.y + r2.y - bA->m_sweep.c.y - r1.y;

  const double length = std::sqrt(m_u.x * m_u.x + m_u.y * m_u.y);
  if (length > KpSettings::kp_linearSlop) {
    m_u.multiply(1.0 / length);
  } else {
    // Anchors this close give no dependable direction. With a zero axis the impulses applied below
    // change no velocity.
    m_u.set(0.0, 0.0);
  }

  const double cr1 = r1.x * m_u.y - r1.y * m_u.x;
  const double cr2 = r2.x * m_u.y - r2.y * m_u.x;
  // How much the anchors' separation speed changes per unit of impulse. Inverse masses 1 and 0.5
  // with both arms along the axis give 1.5, so m_mass is 0.667; two immovable bodies give 0, and
  // m_mass stays 0 instead of dividing by it.
  const double invMass = bA->m_invMass + bA->m_invI * cr1 * cr1 + bB->m_invMass + bB->m_invI * cr2 * cr2;
  m_mass = invMass != 0.0 ? 1.0 / invMass : 0.0;

  if (m_frequencyHz > 0.0) {
    const double C = length - m_length;
    const double omega = 2.0 * KpSettings::kp_pi * m_frequencyHz;
    // Damping and stiffness need the rigid m_mass, so they are taken before it is replaced below.
    // With m_mass 1, omega 10, damping ratio 0.5 and h 0.1, d is 10 and k is 100; m_gamma becomes
    // 1 / (0.1 * 20) = 0.5, m_bias is 5 * C and m_mass drops to 1 / 1.5.
    const double d = 2.0 * m_mass * m_dampingRatio * omega;
    const double k = m_mass * omega * omega;
    const double h = step.dt;
    m_gamma = h * (d + h * k);
    m_gamma = m_gamma != 0.0 ? 1.0 / m_gamma : 0.0;
    m_bias = C * h * k * m_gamma;
    m_mass = invMass + m_gamma;
    m_mass = m_mass != 0.0 ? 1.0 / m_mass : 0.0;
  }

  if (step.warmStarting) {
    // Starts the passes from the last step's impulse, rescaled for a changed step length, so that
    // fewer passes are needed to converge.
    m_impulse *= step.dtRatio;
    const double Px = m_impulse * m_u.x;
    const double Py = m_impulse * m_u.y;
    bA->m_linearVelocity.x -= bA->m_invMass * Px;
    bA->m_linearVelocity.y -= bA->m_invMass * Py;
    bA->m_angularVelocity -= bA->m_invI * (r1.x * Py - r1.y * Px);
    bB->m_linearVelocity.x += bB->m_invMass * Px;
    bB->m_linearVelocity.y += bB->m_invMass * Py;
    bB->m_angularVelocity += bB->m_invI * (r2.x * Py - r2.y * Px);
  } else {
    m_impulse = 0.0;
  }
}

void KpDistanceJoint::solveVelocityConstraints(const KpTimeStep& /*step*/) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2 r1 = armOf(bA, m_localAnchor1);
  const KpVec2 r2 = armOf(bB, m_localAnchor2);
  const double s1x = bA->m_linearVelocity.x - bA->m_angularVelocity * r1.y;
  const double s1y = bA->m_linearVelocity.y + bA->m_angularVelocity * r1.x;
  const double s2x = bB->m_linearVelocity.x - bB->m_angularVelocity * r2.y;
  const double s2y = bB->m_linearVelocity.y + bB->m_angularVelocity * r2.x;
  const double Cdot = m_u.x * (s2x - s1x) + m_u.y * (s2y - s1y);

  // For a spring, m_bias drives the length towards rest and m_gamma times the total so far lets
  // the joint give way. That total must be read before this pass's impulse is added to it.
  const double impulse = -m_mass * (Cdot + m_bias + m_gamma * m_impulse);
  m_impulse += impulse;

  const double Px = impulse * m_u.x;
  const double Py = impulse * m_u.y;
  bA->m_linearVelocity.x -= bA->m_invMass * Px;
  bA->m_linearVelocity.y -= bA->m_invMass * Py;
  bA->m_angularVelocity -= bA->m_invI * (r1.x * Py - r1.y * Px);
  bB->m_linearVelocity.x += bB->m_invMass * Px;
  bB->m_linearVelocity.y += bB->m_invMass * Py;
  bB->m_angularVelocity += bB->m_invI * (r2.x * Py - r2.y * Px);
}

bool KpDistanceJoint::solvePositionConstraints(double /*baumgarte*/) {
  // A spring gets its correction through m_bias; moving the bodies here as well would make it
  // rigid.
  if (m_frequencyHz > 0.0) return true;

  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2 r1 = armOf(bA, m_localAnchor1);
  const KpVec2 r2 = armOf(bB, m_localAnchor2);
  const double dx = bB->m_sweep.c.x + r2.x - bA->m_sweep.c.x - r1.x;
  const double dy = bB->m_sweep.c.y + r2.y - bA->m_sweep.c.y - r1.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  double ux = 0.0;
  double uy = 0.0;
  if (length != 0.0) {
    ux = dx / length;
    uy = dy / length;
  }
  // The clamp bounds what one pass may correct, so a large error is worked off over several
  // passes.
  const double C = KpMath::clamp(length - m_length, -KpSettings::kp_maxLinearCorrection,
                                 KpSettings::kp_maxLinearCorrection);

  // An overlong joint has a positive C and gets a negative impulse, which pulls the bodies
  // together. m_mass is the value from initVelocityConstraints, not recomputed for the moved
  // bodies.
  const double impulse = -m_mass * C;
  m_u.set(ux, uy);
  const double Px = impulse * ux;
  const double Py = impulse * uy;

  bA->m_sweep.c.x -= bA->m_invMass * Px;
  bA->m_sweep.c.y -= bA->m_invMass * Py;
  bA->m_sweep.a -= bA->m_invI * (r1.x * Py - r1.y * Px);
  bB->m_sweep.c.x += bB->m_invMass * Px;
  bB->m_sweep.c.y += bB->m_invMass * Py;
  bB->m_sweep.a += bB->m_invI * (r2.x * Py - r2.y * Px);

  // armOf reads the transform, so it has to follow the changed sweep before the next pass takes
  // its arms.
  bA->synchronizeTransform();
  bB->synchronizeTransform();
  return KpMath::abs(C) < KpSettings::kp_linearSlop;
}

}  // namespace physics
