/*
 * Pulls a point of body B to a target by treating a damped spring as a softened velocity
 * constraint. initVelocityConstraints turns frequency and damping into two coefficients, an
 * effective mass and the current stretch, and solveVelocityConstraints then iterates on them while
 * capping the total impulse. The stretch stays fixed during those iterations, so a new target
 * takes effect at the next set-up.
 */
#include "physics/dynamics/joints/KpMouseJoint.h"

#include "physics/common/KpSettings.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpTimeStep.h"

namespace physics {

KpMouseJoint::KpMouseJoint(const KpMouseJointDef& def) : KpJoint(def) {
  KpSettings::kpAssert(def.bodyB != nullptr);
  m_target.setV(def.target);
  const KpTransform& xf = m_bodyB->m_xf;
  const double dx = m_target.x - xf.position.x;
  const double dy = m_target.y - xf.position.y;
  // Multiplying by the transposed rotation brings the target into B's frame, so the spring starts
  // unstretched. For B at (1, 1) turned 90 degrees, a target of (1, 3) gives the local point (2,
  // 0).
  m_localAnchor.set(xf.R.col1.x * dx + xf.R.col1.y * dy, xf.R.col2.x * dx + xf.R.col2.y * dy);
  m_maxForce = def.maxForce;
  m_frequencyHz = def.frequencyHz;
  m_dampingRatio = def.dampingRatio;
}

KpVec2 KpMouseJoint::getAnchorB() const { return m_bodyB->getWorldPoint(m_localAnchor); }
KpVec2 KpMouseJoint::getReactionForce(double inv_dt) const { return KpVec2(inv_dt * m_impulse.x, inv_dt * m_impulse.y); }
double KpMouseJoint::getReactionTorque(double /*inv_dt*/) const { return 0; }

void KpMouseJoint::setTarget(const KpVec2& target) {
  if (!m_bodyB->isAwake()) m_bodyB->setAwake(true);
  m_target.setV(target);
}

void KpMouseJoint::initVelocityConstraints(const KpTimeStep& step) {
  KpBody* b = m_bodyB;
  const double mass = b->getMass();
  const double omega = 2.0 * KpSettings::kp_pi * m_frequencyHz;
  const double d = 2.0 * mass * m_dampingRatio * omega;
  const double k = mass * omega * omega;
  const double h = step.dt;
  const double softness = h * (d + h * k);
  // With h 0.1, d 2 and k 20, softness is 0.4, m_gamma 2.5 and m_beta 5. A frequency of 0 leaves
  // both at 0, and the solver then only resists the point's velocity.
  m_gamma = softness != 0.0 ? 1.0 / softness : 0.0;
  m_beta = h * k * m_gamma;

  const KpVec2 r = armOf(b, m_localAnchor);
  const double invMass = b->m_invMass;
  const double invI = b->m_invI;
  K1.col1.set(invMass, 0.0);
  K1.col2.set(0.0, invMass);
  K2.col1.set(invI * r.y * r.y, -invI * r.x * r.y);
  K2.col2.set(-invI * r.x * r.y, invI * r.x * r.x);
  K.setM(K1);
  K.addM(K2);
  // Adding m_gamma to the diagonal before inverting is what makes the constraint yield like a
  // spring.
  K.col1.x += m_gamma;
  K.col2.y += m_gamma;
  K.getInverse(m_mass);

  m_C.set(b->m_sweep.c.x + r.x - m_target.x, b->m_sweep.c.y + r.y - m_target.y);

  b->m_angularVelocity *= 0.98;

  m_impulse.multiply(step.dtRatio);
  b->m_linearVelocity.x += invMass * m_impulse.x;
  b->m_linearVelocity.y += invMass * m_impulse.y;
  b->m_angularVelocity += invI * r.perpDot(m_impulse);
}

void KpMouseJoint::solveVelocityConstraints(const KpTimeStep& step) {
  KpBody* b = m_bodyB;
  const KpVec2 r = armOf(b, m_localAnchor);
  const double w = b->m_angularVelocity;
  const double cdotX = b->m_linearVelocity.x - w * r.y;
  const double cdotY = b->m_linearVelocity.y + w * r.x;
  const KpVec2 oldImpulse = m_impulse.copy();
  const double bx = cdotX + m_beta * m_C.x + m_gamma * oldImpulse.x;
  const double by = cdotY + m_beta * m_C.y + m_gamma * oldImpulse.y;
  m_impulse.x -= m_mass.col1.x * bx + m_mass.col2.x * by;
  m_impulse.y -= m_mass.col1.y * bx + m_mass.col2.y * by;

  const double maxImpulse = step.dt * m_maxForce;
  // The cap applies to the length of the total, keeping its direction: with a bound of 5, (6, 8)
  // becomes (3, 4).
  if (m_impulse.lengthSquared() > maxImpulse * maxImpulse) {
    m_impulse.multiply(maxImpulse / m_impulse.length());
  }

  const KpVec2 delta(m_impulse.x - oldImpulse.x, m_impulse.y - oldImpulse.y);
  b->m_linearVelocity.x += b->m_invMass * delta.x;
  b->m_linearVelocity.y += b->m_invMass * delta.y;
  b->m_angularVelocity += b->m_invI * r.perpDot(delta);
}

// The stretch is already fed into the velocity solve, so there is no position error left to report
// here.
bool KpMouseJoint::solvePositionConstraints(double /*baumgarte*/) { return true; }

}  // namespace physics
