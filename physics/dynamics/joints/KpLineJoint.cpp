/*
 * Holds two bodies to a sliding line with impulses along two directions that turn with body A:
 * across the line, and along it for the limit and motor. In each step initVelocityConstraints must
 * run first, because it stores the local centres, inverse masses, arms and matrix that the two
 * solvers read. The velocity solver changes body velocities and keeps running impulse totals,
 * which can seed the next step. The position solver then moves the bodies directly, leaves those
 * totals alone and reuses the arm and matrix fields.
 */
#include "physics/dynamics/joints/KpLineJoint.h"

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpFrame.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpTimeStep.h"

namespace physics {

namespace {
using frame::rotate;
using frame::cross;
}  // namespace

// The across-line axis is the given one turned a quarter turn anticlockwise, so (1, 0) yields (0,
// 1). Both keep the given length, so translations are true distances only for a unit axis: with
// (2, 0), anchors 1 apart along the line read as 2.
KpLineJoint::KpLineJoint(const KpLineJointDef& def)
    : KpJoint(def),
      m_localAnchor1(def.localAnchorA.x, def.localAnchorA.y),
      m_localAnchor2(def.localAnchorB.x, def.localAnchorB.y),
      m_localXAxis1(def.localAxisA.x, def.localAxisA.y),
      m_localYAxis1(-def.localAxisA.y, def.localAxisA.x),
      m_lowerTranslation(def.lowerTranslation),
      m_upperTranslation(def.upperTranslation),
      m_maxMotorForce(def.maxMotorForce),
      m_motorSpeed(def.motorSpeed),
      m_enableLimit(def.enableLimit),
      m_enableMotor(def.enableMotor) {}

KpVec2 KpLineJoint::getAnchorA() const { return m_bodyA->getWorldPoint(m_localAnchor1); }
KpVec2 KpLineJoint::getAnchorB() const { return m_bodyB->getWorldPoint(m_localAnchor2); }

// Motor and limit both push along the axis, so their impulses are summed before inv_dt turns them
// into a force. The directions are those left by the last solve.
KpVec2 KpLineJoint::getReactionForce(double inv_dt) const {
  const double L = m_motorImpulse + m_impulse.y;
  return KpVec2(inv_dt * (m_impulse.x * m_perp.x + L * m_axis.x), inv_dt * (m_impulse.x * m_perp.y + L * m_axis.y));
}

double KpLineJoint::getReactionTorque(double inv_dt) const { return inv_dt * m_impulse.y; }

double KpLineJoint::getJointTranslation() const {
  const KpVec2 pA = m_bodyA->getWorldPoint(m_localAnchor1);
  const KpVec2 pB = m_bodyB->getWorldPoint(m_localAnchor2);
  const KpVec2 axis = m_bodyA->getWorldVector(m_localXAxis1);
  return (pB.x - pA.x) * axis.x + (pB.y - pA.y) * axis.y;
}

// Adds two effects: the axis turning with body A under the anchor gap, and the anchors' relative
// velocity along the axis. With no spin, axis (1, 0), A at rest and B moving at (3, 1), the result
// is 3.
double KpLineJoint::getJointSpeed() const {
  const KpBody* bA = m_bodyA;
  const KpBody* bB = m_bodyB;
  const KpVec2 r1 = armOf(bA, m_localAnchor1);
  const KpVec2 r2 = armOf(bB, m_localAnchor2);
  const double dx = bB->m_sweep.c.x + r2.x - bA->m_sweep.c.x - r1.x;
  const double dy = bB->m_sweep.c.y + r2.y - bA->m_sweep.c.y - r1.y;
  const KpVec2 axis = bA->getWorldVector(m_localXAxis1);
  const double wA = bA->m_angularVelocity, wB = bB->m_angularVelocity;
  const KpVec2& vA = bA->m_linearVelocity;
  const KpVec2& vB = bB->m_linearVelocity;
  return dx * (-wA * axis.y) + dy * (wA * axis.x) +
         (axis.x * (vB.x - wB * r2.y - vA.x + wA * r1.y) + axis.y * (vB.y + wB * r2.x - vA.y - wA * r1.x));
}

// A changed limit or motor has to act on bodies that have come to rest, hence the wake-up in every
// setter.
void KpLineJoint::wakeBodies() {
  m_bodyA->setAwake(true);
  m_bodyB->setAwake(true);
}

void KpLineJoint::enableLimit(bool flag) {
  wakeBodies();
  m_enableLimit = flag;
}
void KpLineJoint::setLimits(double lower, double upper) {
  wakeBodies();
  m_lowerTranslation = lower;
  m_upperTranslation = upper;
}
void KpLineJoint::enableMotor(bool flag) {
  wakeBodies();
  m_enableMotor = flag;
}
void KpLineJoint::setMotorSpeed(double speed) {
  wakeBodies();
  m_motorSpeed = speed;
}
void KpLineJoint::setMaxMotorForce(double force) {
  wakeBodies();
  m_maxMotorForce = force;
}

// Body B receives the linear impulse and A its opposite; L1 and L2 are the matching angular
// impulses about each centre of mass. A body whose stored inverse mass and inertia are 0 is not
// moved.
void KpLineJoint::apply(double Px, double Py, double L1, double L2) {
  m_bodyA->m_linearVelocity.x -= m_invMassA * Px;
  m_bodyA->m_linearVelocity.y -= m_invMassA * Py;
  m_bodyA->m_angularVelocity -= m_invIA * L1;
  m_bodyB->m_linearVelocity.x += m_invMassB * Px;
  m_bodyB->m_linearVelocity.y += m_invMassB * Py;
  m_bodyB->m_angularVelocity += m_invIB * L2;
}

void KpLineJoint::initVelocityConstraints(const KpTimeStep& step) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  m_localCenterA.setV(bA->getLocalCenter());
  m_localCenterB.setV(bB->getLocalCenter());

  const KpMat22& RA = bA->m_xf.R;
  const KpMat22& RB = bB->m_xf.R;
  const KpVec2 r1 = rotate(RA, KpVec2(m_localAnchor1.x - m_localCenterA.x, m_localAnchor1.y - m_localCenterA.y));
  const KpVec2 r2 = rotate(RB, KpVec2(m_localAnchor2.x - m_localCenterB.x, m_localAnchor2.y - m_localCenterB.y));
  const double dx = bB->m_sweep.c.x + r2.x - bA->m_sweep.c.x - r1.x;
  const double dy = bB->m_sweep.c.y + r2.y - bA->m_sweep.c.y - r1.y;

  m_invMassA = bA->m_invMass;
  m_invMassB = bB->m_invMass;
  m_invIA = bA->m_invI;
  m_invIB = bB->m_invI;
  const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

  m_axis.setV(rotate(RA, m_localXAxis1));
  // A's arm reaches from its centre to B's anchor rather than to its own, because the line turns
  // with A and sweeps past that point.
  m_a1 = cross(dx + r1.x, dy + r1.y, m_axis);
  m_a2 = r2.perpDot(m_axis);
  const double k = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
  // k is the axial speed gained per unit of impulse. With mA 0, mB 0.5 and no arm terms it is 0.5,
  // giving a motor mass of 2; when neither body can move, 0 switches the motor's push off.
  m_motorMass = k > KpMath::MIN_VALUE ? 1.0 / k : 0.0;

  m_perp.setV(rotate(RA, m_localYAxis1));
  m_s1 = cross(dx + r1.x, dy + r1.y, m_perp);
  m_s2 = r2.perpDot(m_perp);
  const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
  const double k12 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
  const double k22 = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
  m_K.col1.set(k11, k12);
  m_K.col2.set(k12, k22);

  if (m_enableLimit) {
    const double t = m_axis.x * dx + m_axis.y * dy;
    if (KpMath::abs(m_upperTranslation - m_lowerTranslation) < 2.0 * KpSettings::kp_linearSlop) {
      m_limitState = e_equalLimits;
    } else if (m_lowerTranslation >= t) {
      // An impulse kept from another state may have the wrong sign: the upper limit's is negative
      // and would drive B further below the lower limit, so a change of state drops it.
      if (m_limitState != e_atLowerLimit) m_impulse.y = 0.0;
      m_limitState = e_atLowerLimit;
    } else if (t >= m_upperTranslation) {
      if (m_limitState != e_atUpperLimit) m_impulse.y = 0.0;
      m_limitState = e_atUpperLimit;
    } else {
      m_limitState = e_inactiveLimit;
      m_impulse.y = 0.0;
    }
  } else {
    // A limit that is off pushes no more: its accumulated impulse must not be warm-started.
    m_limitState = e_inactiveLimit;
    m_impulse.y = 0.0;
  }

  if (!m_enableMotor) m_motorImpulse = 0.0;

  // Reapplying the last totals, scaled for a changed step length, starts the solver near its
  // answer. This comes after the new directions are set and stale impulses cleared.
  if (step.warmStarting) {
    m_impulse.x *= step.dtRatio;
    m_impulse.y *= step.dtRatio;
    m_motorImpulse *= step.dtRatio;
    const double L = m_motorImpulse + m_impulse.y;
    apply(m_impulse.x * m_perp.x + L * m_axis.x, m_impulse.x * m_perp.y + L * m_axis.y, m_impulse.x * m_s1 + L * m_a1,
          m_impulse.x * m_s2 + L * m_a2);
  } else {
    m_impulse.setZero();
    m_motorImpulse = 0.0;
  }
}

void KpLineJoint::solveVelocityConstraints(const KpTimeStep& step) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2& vA = bA->m_linearVelocity;
  const KpVec2& vB = bB->m_linearVelocity;

  if (m_enableMotor && m_limitState != e_equalLimits) {
    const double Cdot = m_axis.x * (vB.x - vA.x) + m_axis.y * (vB.y - vA.y) + m_a2 * bB->m_angularVelocity -
                        m_a1 * bA->m_angularVelocity;
    double impulse = m_motorMass * (m_motorSpeed - Cdot);
    const double oldImpulse = m_motorImpulse;
    const double maxImpulse = step.dt * m_maxMotorForce;
    // The running total is clamped, not the single push, so repeated iterations cannot exceed the
    // force bound. With dt 0.1 and force 50 the bound is 5: a total of 4 and a new push of 3 give
    // 5, and only 1 is applied.
    m_motorImpulse = KpMath::clamp(oldImpulse + impulse, -maxImpulse, maxImpulse);
    impulse = m_motorImpulse - oldImpulse;
    apply(impulse * m_axis.x, impulse * m_axis.y, impulse * m_a1, impulse * m_a2);
  }

  // Read after the motor's push so that the constraint rows see its effect; vA and vB are
  // references and are already up to date.
  const double wA = bA->m_angularVelocity, wB = bB->m_angularVelocity;
  const double cdot1 = m_perp.x * (vB.x - vA.x) + m_perp.y * (vB.y - vA.y) + m_s2 * wB - m_s1 * wA;

  if (m_enableLimit && m_limitState != e_inactiveLimit) {
    const double cdot2 = m_axis.x * (vB.x - vA.x) + m_axis.y * (vB.y - vA.y) + m_a2 * wB - m_a1 * wA;
    const KpVec2 f1 = m_impulse.copy();
    KpVec2 df;
    m_K.solve(df, -cdot1, -cdot2);
    m_impulse.add(df);
    if (m_limitState == e_atLowerLimit) {
      m_impulse.y = KpMath::max(m_impulse.y, 0.0);
    } else if (m_limitState == e_atUpperLimit) {
      m_impulse.y = KpMath::min(m_impulse.y, 0.0);
    }
    // Clamping may have changed the axial impulse from the solved one, so the across-line row is
    // solved again for the change that really happened. If the axial total was 1 and the solve
    // asked for -3 at the lower limit, the total becomes 0, the change is -1, and b is -cdot1 plus
    // the coupling term.
    const double b = -cdot1 - (m_impulse.y - f1.y) * m_K.col2.x;
    m_impulse.x = m_K.col1.x != 0.0 ? b / m_K.col1.x + f1.x : f1.x;
    df.set(m_impulse.x - f1.x, m_impulse.y - f1.y);
    apply(df.x * m_perp.x + df.y * m_axis.x, df.x * m_perp.y + df.y * m_axis.y, df.x * m_s1 + df.y * m_a1,
          df.x * m_s2 + df.y * m_a2);
  } else {
    const double df = m_K.col1.x != 0.0 ? -cdot1 / m_K.col1.x : 0.0;
    m_impulse.x += df;
    apply(df * m_perp.x, df * m_perp.y, df * m_s1, df * m_s2);
  }
}

// Corrects centres and angles directly, using the local centres and inverse masses stored by
// initVelocityConstraints. The result tells whether the error measured before this pass's
// correction was within the slop, so a pass that has just fixed a large error still returns false.
bool KpLineJoint::solvePositionConstraints(double /*baumgarte*/) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpMat22 R1 = KpMat22::fromAngle(bA->m_sweep.a);
  const KpMat22 R2 = KpMat22::fromAngle(bB->m_sweep.a);
  const KpVec2 r1 = rotate(R1, KpVec2(m_localAnchor1.x - m_localCenterA.x, m_localAnchor1.y - m_localCenterA.y));
  const KpVec2 r2 = rotate(R2, KpVec2(m_localAnchor2.x - m_localCenterB.x, m_localAnchor2.y - m_localCenterB.y));
  const double dx = bB->m_sweep.c.x + r2.x - bA->m_sweep.c.x - r1.x;
  const double dy = bB->m_sweep.c.y + r2.y - bA->m_sweep.c.y - r1.y;

  double linearError = 0.0;
  double C2 = 0.0;
  bool active = false;
  if (m_enableLimit) {
    m_axis.setV(rotate(R1, m_localXAxis1));
    m_a1 = cross(dx + r1.x, dy + r1.y, m_axis);
    m_a2 = r2.perpDot(m_axis);
    const double t = m_axis.x * dx + m_axis.y * dy;
    if (KpMath::abs(m_upperTranslation - m_lowerTranslation) < 2.0 * KpSettings::kp_linearSlop) {
      C2 = KpMath::clamp(t, -KpSettings::kp_maxLinearCorrection, KpSettings::kp_maxLinearCorrection);
      linearError = KpMath::abs(t);
      active = true;
    } else if (m_lowerTranslation >= t) {
      // The correction stops one slop short of the limit, which keeps the limit touching instead
      // of flickering on and off. If the slop were 0.005, a lower limit of 1 and t of 0.98 would
      // give -0.015, moving t to about 0.995.
      C2 = KpMath::clamp(t - m_lowerTranslation + KpSettings::kp_linearSlop, -KpSettings::kp_maxLinearCorrection, 0.0);
      linearError = m_lowerTranslation - t;
      active = true;
    } else if (t >= m_upperTranslation) {
      C2 = KpMath::clamp(t - m_upperTranslation + KpSettings::kp_linearSlop, 0.0, KpSettings::kp_maxLinearCorrection);
      linearError = t - m_upperTranslation;
      active = true;
    }
  }

  m_perp.setV(rotate(R1, m_localYAxis1));
  m_s1 = cross(dx + r1.x, dy + r1.y, m_perp);
  m_s2 = r2.perpDot(m_perp);
  const double C1 = m_perp.x * dx + m_perp.y * dy;
  linearError = KpMath::max(linearError, KpMath::abs(C1));

  const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
  KpVec2 impulse;
  if (active) {
    // The matrix is rebuilt for the moved bodies, overwriting the one from the velocity phase;
    // initVelocityConstraints must run again before velocities are next solved.
    const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    const double k12 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
    const double k22 = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    m_K.col1.set(k11, k12);
    m_K.col2.set(k12, k22);
    m_K.solve(impulse, -C1, -C2);
  } else {
    const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    impulse.set(k11 != 0.0 ? -C1 / k11 : 0.0, 0.0);
  }

  const double Px = impulse.x * m_perp.x + impulse.y * m_axis.x;
  const double Py = impulse.x * m_perp.y + impulse.y * m_axis.y;
  const double L1 = impulse.x * m_s1 + impulse.y * m_a1;
  const double L2 = impulse.x * m_s2 + impulse.y * m_a2;
  bA->m_sweep.c.x -= mA * Px;
  bA->m_sweep.c.y -= mA * Py;
  bA->m_sweep.a -= iA * L1;
  bB->m_sweep.c.x += mB * Px;
  bB->m_sweep.c.y += mB * Py;
  bB->m_sweep.a += iB * L2;
  bA->synchronizeTransform();
  bB->synchronizeTransform();

  return linearError <= KpSettings::kp_linearSlop;
}

}  // namespace physics
