/*
 * Advances one group of connected bodies through a step or a time-of-impact sub-step. The world
 * calls initialize, fills the arrays through the add methods, then runs solve or solveTOI. solve
 * turns forces into velocities, lets joints and contacts correct them, moves the bodies, corrects
 * the remaining position error and finally updates the sleep timers. solveTOI skips the forces and
 * the sleeping. Both end in report, which leaves contact impulses in the static s_impulse shared
 * by all islands.
 */
#include "physics/dynamics/KpIsland.h"

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpLanes.h"
#include "physics/common/math/KpMath.h"
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/KpTimeStep.h"
#include "physics/dynamics/contacts/KpContactConstraint.h"
#include "physics/dynamics/contacts/KpContactSolver.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

KpContactImpulse KpIsland::s_impulse;

namespace {
// Only grows, so arrays left from a larger island keep their size. The signed 64-bit comparison
// stops a negative n from turning into a huge size.
template <typename T>
void growTo(std::vector<T*>& v, int32_t n) {
  if (static_cast<int64_t>(v.size()) < n) v.resize(static_cast<size_t>(n), nullptr);
}
}  // namespace

// Counts go back to zero but old pointers stay in the arrays, so loops must stop at the counts and
// not at size().
void KpIsland::initialize(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, void* allocator,
                          KpContactListener* listener, KpContactSolver* contactSolver) {
  m_bodyCapacity = bodyCapacity;
  m_contactCapacity = contactCapacity;
  m_jointCapacity = jointCapacity;
  m_bodyCount = 0;
  m_contactCount = 0;
  m_jointCount = 0;
  m_allocator = allocator;
  m_listener = listener;
  m_contactSolver = contactSolver;
  growTo(m_bodies, bodyCapacity);
  growTo(m_contacts, contactCapacity);
  growTo(m_joints, jointCapacity);
}

void KpIsland::integratePositions(const KpTimeStep& step) {
  const double dt = step.dt;
  const double inv_dt = step.inv_dt;
  for (int32_t i = 0; i < m_bodyCount; ++i) {
    KpBody* b = m_bodies[static_cast<size_t>(i)];
    if (b->m_type == KpBody::kp_staticBody) continue;
    KpVec2& v = b->m_linearVelocity;
    const lanes::D2 translation = lanes::splat(dt) * lanes::load(v);
    if (lanes::sum(translation * translation) > KpSettings::kp_maxTranslationSquared) {
      // Scales the velocity so that dt times it is exactly kp_maxTranslation long, with the
      // direction kept. With dt 0.5 and a limit of 2, a speed of 10 would move 5 and is cut to 4.
      // This relies on inv_dt being 1 / dt.
      v.normalize();
      v.x *= KpSettings::kp_maxTranslation * inv_dt;
      v.y *= KpSettings::kp_maxTranslation * inv_dt;
    }
    const double rotation = dt * b->m_angularVelocity;
    if (rotation * rotation > KpSettings::kp_maxRotationSquared) {
      b->m_angularVelocity = b->m_angularVelocity < 0 ? -KpSettings::kp_maxRotation * inv_dt
                                                      : KpSettings::kp_maxRotation * inv_dt;
    }
    const lanes::D2 c = lanes::load(b->m_sweep.c);
    // The start pose is saved before the centre and angle move; solveTOI of the world later sweeps
    // between the two poses.
    lanes::store(b->m_sweep.c0, c);
    b->m_sweep.a0 = b->m_sweep.a;
    b->keepStartRotation();
    lanes::store(b->m_sweep.c, c + lanes::splat(dt) * lanes::load(v));
    b->m_sweep.a += dt * b->m_angularVelocity;
    b->synchronizeTransform();
  }
}

void KpIsland::solve(const KpTimeStep& step, const KpVec2& gravity, bool allowSleep) {
  const double dt = step.dt;
  for (int32_t i = 0; i < m_bodyCount; ++i) {
    KpBody* b = m_bodies[static_cast<size_t>(i)];
    // Kinematic bodies keep the velocity they were given: forces, gravity and damping reach
    // dynamic bodies only.
    if (b->m_type != KpBody::kp_dynamicBody) continue;
    // Both coordinates of the linear velocity in one pair of lanes.
    lanes::D2 v = lanes::load(b->m_linearVelocity);
    const lanes::D2 acceleration = lanes::splat(b->m_invMass) * lanes::load(b->m_force);
    if (b->isIgnoringGravity()) {
      v += lanes::splat(dt) * acceleration;
    } else {
      v += lanes::splat(dt) * (lanes::load(gravity) + acceleration);
    }
    b->m_angularVelocity += dt * b->m_invI * b->m_torque;
    // Damping acts after the forces, as a factor held between 0 and 1. With dt 0.5 and damping 0.5
    // the velocity keeps 0.75 of its size; a product above 1 stops the body instead of reversing
    // it.
    lanes::store(b->m_linearVelocity, lanes::splat(KpMath::clamp(1.0 - dt * b->m_linearDamping, 0.0, 1.0)) * v);
    b->m_angularVelocity *= KpMath::clamp(1.0 - dt * b->m_angularDamping, 0.0, 1.0);
  }

  m_contactSolver->initialize(step, m_contacts, m_contactCount, m_allocator);
  m_contactSolver->initVelocityConstraints(step);
  for (int32_t i = 0; i < m_jointCount; ++i) m_joints[static_cast<size_t>(i)]->initVelocityConstraints(step);

  for (int32_t it = 0; it < step.velocityIterations; ++it) {
    // Joints go before contacts in each pass, so the contacts have the last word on the velocities
    // that integratePositions uses.
    for (int32_t i = 0; i < m_jointCount; ++i) m_joints[static_cast<size_t>(i)]->solveVelocityConstraints(step);
    m_contactSolver->solveVelocityConstraints();
  }
  for (int32_t i = 0; i < m_jointCount; ++i) m_joints[static_cast<size_t>(i)]->finalizeVelocityConstraints();
  m_contactSolver->finalizeVelocityConstraints();

  integratePositions(step);

  for (int32_t it = 0; it < step.positionIterations; ++it) {
    // The joints read the transforms; the contact passes bring up to date what they read.
    const bool contactsOkay = m_contactSolver->correctPositions(KpSettings::kp_contactBaumgarte);
    if (m_jointCount > 0) m_contactSolver->synchronizeStaleTransforms();
    bool jointsOkay = true;
    for (int32_t i = 0; i < m_jointCount; ++i) {
      // The call stands on its own line because inside the && it would be skipped for the
      // remaining joints once one joint had failed.
      const bool jointOkay = m_joints[static_cast<size_t>(i)]->solvePositionConstraints(KpSettings::kp_contactBaumgarte);
      jointsOkay = jointsOkay && jointOkay;
    }
    if (contactsOkay && jointsOkay) break;
  }
  // Needed after the loop as well: without joints no pass refreshes the transforms, and the
  // fixtures are synchronized after this.
  m_contactSolver->synchronizeStaleTransforms();

  report(m_contactSolver->m_constraints);

  if (!allowSleep) return;
  // The island sleeps as a whole, so the body that has rested the shortest time decides. One body
  // that is too fast, or not allowed to sleep, sets the minimum to 0 and keeps its neighbours
  // awake.
  double minSleepTime = KpMath::MAX_VALUE;
  const double linTolSqr = KpSettings::kp_linearSleepTolerance * KpSettings::kp_linearSleepTolerance;
  const double angTolSqr = KpSettings::kp_angularSleepTolerance * KpSettings::kp_angularSleepTolerance;
  for (int32_t i = 0; i < m_bodyCount; ++i) {
    KpBody* b = m_bodies[static_cast<size_t>(i)];
    if (b->m_type == KpBody::kp_staticBody) continue;
    const KpVec2& v = b->m_linearVelocity;
    if ((b->m_flags & KpBody::e_allowSleepFlag) == 0 || b->m_angularVelocity * b->m_angularVelocity > angTolSqr ||
        KpMath::dot(v, v) > linTolSqr) {
      b->m_sleepTime = 0;
      minSleepTime = 0;
    } else {
      b->m_sleepTime += dt;
      minSleepTime = KpMath::min(minSleepTime, b->m_sleepTime);
    }
  }
  if (minSleepTime >= KpSettings::kp_timeToSleep) {
    for (int32_t i = 0; i < m_bodyCount; ++i) m_bodies[static_cast<size_t>(i)]->setAwake(false);
  }
}

// Handles the rest of a step after an impact. Gravity and forces are not added again, since solve
// has already put them into the velocities.
void KpIsland::solveTOI(const KpTimeStep& step) {
  m_contactSolver->initialize(step, m_contacts, m_contactCount, m_allocator);
  for (int32_t i = 0; i < m_jointCount; ++i) m_joints[static_cast<size_t>(i)]->initVelocityConstraints(step);
  for (int32_t it = 0; it < step.velocityIterations; ++it) {
    m_contactSolver->solveVelocityConstraints();
    for (int32_t i = 0; i < m_jointCount; ++i) m_joints[static_cast<size_t>(i)]->solveVelocityConstraints(step);
  }
  integratePositions(step);
  // Contacts use this factor here, while joints keep kp_contactBaumgarte as in solve.
  constexpr double kToiBaumgarte = 0.75;
  for (int32_t it = 0; it < step.positionIterations; ++it) {
    const bool contactsOkay = m_contactSolver->solvePositionConstraints(kToiBaumgarte);
    bool jointsOkay = true;
    for (int32_t i = 0; i < m_jointCount; ++i) {
      const bool jointOkay = m_joints[static_cast<size_t>(i)]->solvePositionConstraints(KpSettings::kp_contactBaumgarte);
      jointsOkay = jointsOkay && jointOkay;
    }
    if (contactsOkay && jointsOkay) break;
  }
  report(m_contactSolver->m_constraints);
}

void KpIsland::report(const std::vector<KpContactConstraint>& constraints) {
  if (m_listener == nullptr) return;
  // The listener's postSolve takes nothing from the impulses, so each contact's are not copied
  // in turn: the shared arrays are left as those reports would leave them. They grow to the
  // most points of any contact (new entries 0), and entry j holds the impulse of the last
  // contact with more than j points. Walking back from the last contact, each entry is final
  // once written; with all kp_maxManifoldPoints entries written, no earlier contact can change
  // the arrays.
  constexpr auto kMaxPoints = static_cast<size_t>(KpSettings::kp_maxManifoldPoints);
  size_t filled = 0;
  for (int32_t i = m_contactCount - 1; i >= 0 && filled < kMaxPoints; --i) {
    const KpContactConstraint* cc = &constraints[static_cast<size_t>(i)];
    const auto count = static_cast<size_t>(cc->pointCount > 0 ? cc->pointCount : 0);
    if (count <= filled) continue;
    if (s_impulse.normalImpulses.size() < count) {
      s_impulse.normalImpulses.resize(count, 0.0);
      s_impulse.tangentImpulses.resize(count, 0.0);
    }
    // With two contacts of 2 and 1 points, the last contact fills entry 0 and the first one then
    // adds only entry 1.
    for (size_t j = filled; j < count; ++j) {
      s_impulse.normalImpulses[j] = cc->points[j].normalImpulse;
      s_impulse.tangentImpulses[j] = cc->points[j].tangentImpulse;
    }
    filled = count;
  }
}

}  // namespace physics
