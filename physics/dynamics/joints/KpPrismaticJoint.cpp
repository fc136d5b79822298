/*
 * Lets body B slide along a line fixed in body A while locking their relative angle, using three
 * coupled rows: across the line, rotation, and along the line for the limit.
 * initVelocityConstraints must run first in a step, since it stores the local centres, inverse
 * masses, arms and matrix. The velocity solver then runs the motor ahead of the rows and keeps
 * running impulse totals. The position solver moves centres and angles directly and leaves the
 * totals alone. In m_impulse, x belongs to the across-line row, y to the angle and z to the limit.
 */
#include "physics/dynamics/joints/KpPrismaticJoint.h"

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpFrame.h"
#include "physics/common/math/KpMat22.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpTimeStep.h"

namespace physics {

namespace {
using frame::rotate;
using frame::cross;
}  // namespace

// The second axis is perpendicular to the given one, and both are used at the length supplied.
// Limits, motor speed and motor force are therefore in plain units only when the axis has length
// 1.
KpPrismaticJoint::KpPrismaticJoint(const KpPrismaticJointDef& def)
    : KpJoint(def),
      m_localAnchor1(def.localAnchorA.x, def.localAnchorA.y),
      m_localAnchor2(def.localAnchorB.x, def.localAnchorB.y),
      m_localXAxis1(def.localAxisA.x, def.localAxisA.y),
      m_localYAxis1(-def.localAxisA.y, def.localAxisA.x),
      m_refAngle(def.referenceAngle),
      m_lowerTranslation(def.lowerTranslation),
      m_upperTranslation(def.upperTranslation),
      m_maxMotorForce(def.maxMotorForce),
      m_motorSpeed(def.motorSpeed),
      m_enableLimit(def.enableLimit),
      m_enableMotor(def.enableMotor) {}

KpVec2 KpPrismaticJoint::getAnchorA() const { return m_bodyA->getWorldPoint(m_localAnchor1); }
KpVec2 KpPrismaticJoint::getAnchorB() const { return m_bodyB->getWorldPoint(m_localAnchor2); }

KpVec2 KpPrismaticJoint::getReactionForce(double inv_dt) const {
  const double t = m_motorImpulse + m_impulse.z;
  return KpVec2(inv_dt * (m_impulse.x * m_perp.x + t * m_axis.x), inv_dt * (m_impulse.x * m_perp.y + t * m_axis.y));
}

// Only the angle lock contributes here; the turning effect of the linear impulses is not included.
double KpPrismaticJoint::getReactionTorque(double inv_dt) const { return inv_dt * m_impulse.y; }

double KpPrismaticJoint::getJointTranslation() const {
  const KpVec2 p1 = m_bodyA->getWorldPoint(m_localAnchor1);
  const KpVec2 p2 = m_bodyB->getWorldPoint(m_localAnchor2);
  const KpVec2 axis = m_bodyA->getWorldVector(m_localXAxis1);
  return axis.x * (p2.x - p1.x) + axis.y * (p2.y - p1.y);
}

// Equals the axial velocity the solver works with, but is computed afresh from the bodies, so it
// can be read without a prior solve. The first two terms account for the axis itself turning with
// body A.
double KpPrismaticJoint::getJointSpeed() const {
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

void KpPrismaticJoint::wakeBodies() {
  m_bodyA->setAwake(true);
  m_bodyB->setAwake(true);
}

void KpPrismaticJoint::enableLimit(bool flag) {
  wakeBodies();
  m_enableLimit = flag;
}
void KpPrismaticJoint::setLimits(double lower, double upper) {
  wakeBodies();
  m_lowerTranslation = lower;
  m_upperTranslation = upper;
}
void KpPrismaticJoint::enableMotor(bool flag) {
  wakeBodies();
  m_enableMotor = flag;
}
void KpPrismaticJoint::setMotorSpeed(double speed) {
  wakeBodies();
  m_motorSpeed = speed;
}
void KpPrismaticJoint::setMaxMotorForce(double force) {
  wakeBodies();
  m_maxMotorForce = force;
}

// Entry by entry, this is the velocity change in one row per unit of impulse in another, and it is
// symmetric because both bodies feel equal and opposite impulses. With A immovable, mB 1, iB 2,
// m_s2 3 and m_a2 0, k11 is 19, k12 is 6, k22 is 2 and k33 is 1. Arms and inverse masses must be
// current before the call.
void KpPrismaticJoint::fillK() {
  const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
  const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
  const double k12 = iA * m_s1 + iB * m_s2;
  const double k13 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
  const double k22 = iA + iB;
  const double k23 = iA * m_a1 + iB * m_a2;
  const double k33 = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
  m_K.col1.set(k11, k12, k13);
  m_K.col2.set(k12, k22, k23);
  m_K.col3.set(k13, k23, k33);
}

// L1 and L2 differ because each body takes the same linear impulse at its own arm; callers add the
// angle lock's impulse equally to both.
void KpPrismaticJoint::apply(double Px, double Py, double L1, double L2) {
  m_bodyA->m_linearVelocity.x -= m_invMassA * Px;
  m_bodyA->m_linearVelocity.y -= m_invMassA * Py;
  m_bodyA->m_angularVelocity -= m_invIA * L1;
  m_bodyB->m_linearVelocity.x += m_invMassB * Px;
  m_bodyB->m_linearVelocity.y += m_invMassB * Py;
  m_bodyB->m_angularVelocity += m_invIB * L2;
}

// Prepares a step in a fixed order: masses and arms, then the matrix built from them, then the
// limit state, and last the warm start, which needs the new directions and must not reuse impulses
// of a limit or motor that is off.
void KpPrismaticJoint::initVelocityConstraints(const KpTimeStep& step) {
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
  m_invIA = bA->m_invI;
  m_invMassB = bB->m_invMass;
  m_invIB = bB->m_invI;
  const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

  m_axis.setV(rotate(RA, m_localXAxis1));
  // The gap plus r1 leads from A's centre to B's anchor, the point where the impulse acts on both
  // bodies.
  m_a1 = cross(dx + r1.x, dy + r1.y, m_axis);
  m_a2 = r2.perpDot(m_axis);
  m_motorMass = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
  if (m_motorMass > KpMath::MIN_VALUE) m_motorMass = 1.0 / m_motorMass;

  m_perp.setV(rotate(RA, m_localYAxis1));
  m_s1 = cross(dx + r1.x, dy + r1.y, m_perp);
  m_s2 = r2.perpDot(m_perp);

  fillK();

  if (m_enableLimit) {
    const double jointTranslation = m_axis.x * dx + m_axis.y * dy;
    if (KpMath::abs(m_upperTranslation - m_lowerTranslation) < 2.0 * KpSettings::kp_linearSlop) {
      m_limitState = e_equalLimits;
    } else if (m_lowerTranslation >= jointTranslation) {
      // A limit only pushes one way, so the total is kept only while the same limit stays reached
      // from step to step. Coming from the upper limit, a negative total would otherwise start the
      // lower limit pulling the wrong way.
      if (m_limitState != e_atLowerLimit) m_impulse.z = 0.0;
      m_limitState = e_atLowerLimit;
    } else if (jointTranslation >= m_upperTranslation) {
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

  // Clearing the total here keeps a motor that was switched off from pushing once more through the
  // warm start.
  if (!m_enableMotor) m_motorImpulse = 0.0;

  if (step.warmStarting) {
    m_impulse.x *= step.dtRatio;
    m_impulse.y *= step.dtRatio;
    m_motorImpulse *= step.dtRatio;
    const double t = m_motorImpulse + m_impulse.z;
    const double Px = m_impulse.x * m_perp.x + t * m_axis.x;
    const double Py = m_impulse.x * m_perp.y + t * m_axis.y;
    // The angle impulse enters without an arm, as a pure twist on both bodies.
    const double L1 = m_impulse.x * m_s1 + m_impulse.y + t * m_a1;
    const double L2 = m_impulse.x * m_s2 + m_impulse.y + t * m_a2;
    apply(Px, Py, L1, L2);
  } else {
    // The solver clamps totals, so without a warm start they have to begin each step at zero.
    m_impulse.setZero();
    m_motorImpulse = 0.0;
  }
}

void KpPrismaticJoint::solveVelocityConstraints(const KpTimeStep& step) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const KpVec2& vA = bA->m_linearVelocity;
  const KpVec2& vB = bB->m_linearVelocity;

  // With equal limits the axial row already holds the slide fixed, so a motor would only fight it.
  if (m_enableMotor && m_limitState != e_equalLimits) {
    const double Cdot = m_axis.x * (vB.x - vA.x) + m_axis.y * (vB.y - vA.y) + m_a2 * bB->m_angularVelocity -
                        m_a1 * bA->m_angularVelocity;
    const double oldImpulse = m_motorImpulse;
    const double maxImpulse = step.dt * m_maxMotorForce;
    // Clamping the sum lets a later iteration take back part of an earlier push. With a bound of
    // 5, a total of 5 and a correction of -2, the total drops to 3 and -2 is applied.
    m_motorImpulse = KpMath::clamp(oldImpulse + m_motorMass * (m_motorSpeed - Cdot), -maxImpulse, maxImpulse);
    const double impulse = m_motorImpulse - oldImpulse;
    apply(impulse * m_axis.x, impulse * m_axis.y, impulse * m_a1, impulse * m_a2);
  }

  const double wA = bA->m_angularVelocity, wB = bB->m_angularVelocity;
  const double cdot1x = m_perp.x * (vB.x - vA.x) + m_perp.y * (vB.y - vA.y) + m_s2 * wB - m_s1 * wA;
  const double cdot1y = wB - wA;

  if (m_enableLimit && m_limitState != e_inactiveLimit) {
    const double cdot2 = m_axis.x * (vB.x - vA.x) + m_axis.y * (vB.y - vA.y) + m_a2 * wB - m_a1 * wA;
    const KpVec3 f1 = m_impulse.copy();
    KpVec3 df;
    // All three rows are solved together, because an impulse in one changes the velocity seen by
    // the others through the arms.
    m_K.solve33(df, -cdot1x, -cdot1y, -cdot2);
    m_impulse.add(df);
    if (m_limitState == e_atLowerLimit) {
      m_impulse.z = KpMath::max(m_impulse.z, 0.0);
    } else if (m_limitState == e_atUpperLimit) {
      m_impulse.z = KpMath::min(m_impulse.z, 0.0);
    }
    // When the clamp alters the axial impulse, the other two rows are solved again against the
    // change that was kept. If the limit total was 2 and the solve wanted -5 more at the lower
    // limit, it ends at 0, the change is -2, and bX gains twice the coupling entry.
    const double bX = -cdot1x - (m_impulse.z - f1.z) * m_K.col3.x;
    const double bY = -cdot1y - (m_impulse.z - f1.z) * m_K.col3.y;
    KpVec2 f2r;
    m_K.solve22(f2r, bX, bY);
    m_impulse.x = f2r.x + f1.x;
    m_impulse.y = f2r.y + f1.y;
    // The difference between new and old totals is what the bodies still have to receive; earlier
    // iterations applied the rest.
    df.set(m_impulse.x - f1.x, m_impulse.y - f1.y, m_impulse.z - f1.z);
    apply(df.x * m_perp.x + df.z * m_axis.x, df.x * m_perp.y + df.z * m_axis.y, df.x * m_s1 + df.y + df.z * m_a1,
          df.x * m_s2 + df.y + df.z * m_a2);
  } else {
    KpVec2 df;
    // With no limit reached, the axial row drops out and the slide stays free while the line and
    // the angle are still held.
    m_K.solve22(df, -cdot1x, -cdot1y);
    m_impulse.x += df.x;
    m_impulse.y += df.y;
    apply(df.x * m_perp.x, df.x * m_perp.y, df.x * m_s1 + df.y, df.x * m_s2 + df.y);
  }
}

// Measures the errors first, then applies one correction, so the result describes the state on
// entry. It relies on local centres and inverse masses from initVelocityConstraints, but takes
// rotations from the sweep angles, which these corrections change.
bool KpPrismaticJoint::solvePositionConstraints(double /*baumgarte*/) {
  KpBody* bA = m_bodyA;
  KpBody* bB = m_bodyB;
  const double aA = bA->m_sweep.a, aB = bB->m_sweep.a;
  const KpMat22 RA = KpMat22::fromAngle(aA);
  const KpMat22 RB = KpMat22::fromAngle(aB);
  const KpVec2 r1 = rotate(RA, KpVec2(m_localAnchor1.x - m_localCenterA.x, m_localAnchor1.y - m_localCenterA.y));
  const KpVec2 r2 = rotate(RB, KpVec2(m_localAnchor2.x - m_localCenterB.x, m_localAnchor2.y - m_localCenterB.y));
  const double dx = bB->m_sweep.c.x + r2.x - bA->m_sweep.c.x - r1.x;
  const double dy = bB->m_sweep.c.y + r2.y - bA->m_sweep.c.y - r1.y;

  double linearError = 0.0;
  double C2 = 0.0;
  bool active = false;
  if (m_enableLimit) {
    m_axis.setV(rotate(RA, m_localXAxis1));
    m_a1 = cross(dx + r1.x, dy + r1.y, m_axis);
    m_a2 = r2.perpDot(m_axis);
    const double translation = m_axis.x * dx + m_axis.y * dy;
    if (KpMath::abs(m_upperTranslation - m_lowerTranslation) < 2.0 * KpSettings::kp_linearSlop) {
      C2 = KpMath::clamp(translation, -KpSettings::kp_maxLinearCorrection, KpSettings::kp_maxLinearCorrection);
      linearError = KpMath::abs(translation);
      active = true;
    } else if (translation <= m_lowerTranslation) {
      // Aiming one slop short of the limit keeps it in contact, and the cap stops a deep overrun
      // from being corrected in one jump. A translation within one slop of the limit gives 0 and
      // no push.
      C2 = KpMath::clamp(translation - m_lowerTranslation + KpSettings::kp_linearSlop,
                         -KpSettings::kp_maxLinearCorrection, 0.0);
      linearError = m_lowerTranslation - translation;
      active = true;
    } else if (translation >= m_upperTranslation) {
      C2 = KpMath::clamp(translation - m_upperTranslation + KpSettings::kp_linearSlop, 0.0,
                         KpSettings::kp_maxLinearCorrection);
      linearError = translation - m_upperTranslation;
      active = true;
    }
  }

  m_perp.setV(rotate(RA, m_localYAxis1));
  m_s1 = cross(dx + r1.x, dy + r1.y, m_perp);
  m_s2 = r2.perpDot(m_perp);

  const double c1x = m_perp.x * dx + m_perp.y * dy;
  // The reference angle is the relative angle to hold: B at 1.2, A at 0.5 and a reference of 0.6
  // leave an error of 0.1.
  const double c1y = aB - aA - m_refAngle;
  linearError = KpMath::max(linearError, KpMath::abs(c1x));
  const double angularError = KpMath::abs(c1y);

  KpVec3 impulse;
  if (active) {
    fillK();
    m_K.solve33(impulse, -c1x, -c1y, -C2);
  } else {
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    const double k12 = iA * m_s1 + iB * m_s2;
    const double k22 = iA + iB;
    // Only the upper-left two by two block is needed here, so the third column is left as it was.
    // The matrix must be refilled before a three-row solve.
    m_K.col1.set(k11, k12, 0.0);
    m_K.col2.set(k12, k22, 0.0);
    KpVec2 impulse1;
    m_K.solve22(impulse1, -c1x, -c1y);
    impulse.set(impulse1.x, impulse1.y, 0.0);
  }

  const double Px = impulse.x * m_perp.x + impulse.z * m_axis.x;
  const double Py = impulse.x * m_perp.y + impulse.z * m_axis.y;
  const double L1 = impulse.x * m_s1 + impulse.y + impulse.z * m_a1;
  const double L2 = impulse.x * m_s2 + impulse.y + impulse.z * m_a2;
  bA->m_sweep.c.x -= m_invMassA * Px;
  bA->m_sweep.c.y -= m_invMassA * Py;
  bA->m_sweep.a = aA - m_invIA * L1;
  bB->m_sweep.c.x += m_invMassB * Px;
  bB->m_sweep.c.y += m_invMassB * Py;
  bB->m_sweep.a = aB + m_invIB * L2;
  // The transforms have to follow the corrected centres and angles, since the anchor queries and
  // the next set-up read them.
  bA->synchronizeTransform();
  bB->synchronizeTransform();

  // Distance and angle are judged apart because they have different units; both must be within
  // their slop.
  return linearError <= KpSettings::kp_linearSlop && angularError <= KpSettings::kp_angularSlop;
}

}  // namespace physics
