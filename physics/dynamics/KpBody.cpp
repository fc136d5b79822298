/*
 * Manages a rigid body: its fixtures, mass, pose, velocities and flags. The sweep's centre of mass
 * and the origin transform m_xf describe one pose, so code that changes either must bring the
 * other into line. Fixtures sit both in an intrusive list used for walking and in a vector of
 * unique_ptr that owns them, and the two must change together. Fixture changes lead to
 * resetMassData, and pose changes reach the broad phase through each fixture's synchronize.
 * Several structural calls do nothing while the world is locked.
 */
#include "physics/dynamics/KpBody.h"

#include <bit>
#include <cstdint>

#include <algorithm>
#include <cmath>
#include <deque>

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpContactManager.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/contacts/KpContact.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

KpTransform KpBody::s_xf1;

namespace {
// c = R * localCenter + position.
void centerFromTransform(const KpTransform& xf, const KpVec2& localCenter, KpVec2& c) {
  // The output must not alias localCenter, since set receives both sums already computed but
  // callers rely on the local centre staying unchanged.
  c.set(xf.R.col1.x * localCenter.x + xf.R.col2.x * localCenter.y + xf.position.x,
        xf.R.col1.y * localCenter.x + xf.R.col2.y * localCenter.y + xf.position.y);
}
}  // namespace

KpBody::KpBody(const KpBodyDef& bd, KpWorld* world) {
  m_flags = 0;
  if (bd.bullet) m_flags |= e_bulletFlag;
  if (bd.fixedRotation) m_flags |= e_fixedRotationFlag;
  if (bd.allowSleep) m_flags |= e_allowSleepFlag;
  if (bd.awake) m_flags |= e_awakeFlag;
  if (bd.active) m_flags |= e_activeFlag;
  if (bd.ignoreGravity) m_flags |= e_ignoreGravityFlag;
  m_world = world;
  m_xf.position.setV(bd.position);
  m_xf.R.set(bd.angle);
  m_sweep.localCenter.setZero();
  // A start time of 1 means the sweep has no motion left, so advancing it does nothing until t0 is
  // lowered.
  m_sweep.t0 = 1.0;
  m_sweep.a0 = m_sweep.a = bd.angle;
  // Needs the position and rotation set above. The local centre is still zero, so the world centre
  // begins at the body origin.
  centerFromTransform(m_xf, m_sweep.localCenter, m_sweep.c);
  m_sweep.c0.setV(m_sweep.c);
  m_linearVelocity.setV(bd.linearVelocity);
  m_angularVelocity = bd.angularVelocity;
  m_linearDamping = bd.linearDamping;
  m_angularDamping = bd.angularDamping;
  m_force.setZero();
  m_torque = 0;
  m_sleepTime = 0;
  m_type = bd.type;
  // A dynamic body starts with mass 1, so it responds to forces even before it has a fixture;
  // other types get inverse mass 0 and impulses cannot move them.
  if (m_type == kp_dynamicBody) {
    m_mass = 1;
    m_invMass = 1;
  } else {
    m_mass = 0;
    m_invMass = 0;
  }
  m_I = 0;
  m_invI = 0;
  m_inertiaScale = bd.inertiaScale;
  m_userData = bd.userData;
  groupID = bd.groupID;
}

KpBody::~KpBody() = default;

// Returns null while the world is locked. Otherwise the body owns the new fixture and the caller
// gets a plain pointer, valid until the fixture is destroyed.
KpFixture* KpBody::createFixture(const KpFixtureDef& def) {
  if (m_world->isLocked()) return nullptr;
  auto owned = std::make_unique<KpFixture>();
  KpFixture* fixture = owned.get();
  m_ownedFixtures.push_back(std::move(owned));
  fixture->create(this, m_xf, def);
  // An inactive body has no proxies; setActive creates them for all fixtures when it is switched
  // on.
  if ((m_flags & e_activeFlag) != 0) fixture->createProxy(m_world->m_contactManager.m_broadPhase.get(), m_xf);
  // New fixtures go to the head, so the list runs from newest to oldest.
  fixture->m_next = m_fixtureList;
  m_fixtureList = fixture;
  ++m_fixtureCount;
  fixture->m_body = this;
  // A fixture without density adds no mass, so the totals can stay as they are.
  if (fixture->m_density > 0) resetMassData();
  m_world->m_flags |= KpWorld::e_newFixture;
  return fixture;
}

KpFixture* KpBody::createFixture2(const KpShape& shape, double density) {
  KpFixtureDef def;
  def.shape = &shape;
  def.density = density;
  return createFixture(def);
}

// Takes the fixture out of the walking list only; the count, the ownership and the fixture's own
// links are left to the caller.
void KpBody::unlinkFixture(KpFixture* fixture) {
  KpFixture* prev = nullptr;
  for (KpFixture* f = m_fixtureList; f != nullptr; prev = f, f = f->m_next) {
    if (f != fixture) continue;
    if (prev == nullptr) m_fixtureList = f->m_next; else prev->m_next = f->m_next;
    return;
  }
}

// Hands ownership to the caller, or null if this body does not own the fixture. Dropping the
// result deletes the fixture.
std::unique_ptr<KpFixture> KpBody::releaseFixture(KpFixture* fixture) {
  auto it = std::find_if(m_ownedFixtures.begin(), m_ownedFixtures.end(),
                         [fixture](const auto& f) { return f.get() == fixture; });
  if (it == m_ownedFixtures.end()) return nullptr;
  std::unique_ptr<KpFixture> owned = std::move(*it);
  m_ownedFixtures.erase(it);
  return owned;
}

void KpBody::adoptFixture(std::unique_ptr<KpFixture> fixture) {
  if (fixture) m_ownedFixtures.push_back(std::move(fixture));
}

void KpBody::DestroyFixture(KpFixture* fixture) {
  if (m_world->isLocked()) return;
  // Only a fixture of this body can be destroyed here; any other is left alone.
  if (fixture == nullptr || fixture->m_body != this) return;
  unlinkFixture(fixture);

  KpContactManager& cm = m_world->m_contactManager;
  KpContactEdge* edge = m_contactList;
  // The next edge is read before the contact is destroyed, because destroying it takes its edges
  // out of this list.
  while (edge != nullptr) {
    KpContact* c = edge->contact;
    edge = edge->next;
    if (c->getFixtureA() == fixture || c->getFixtureB() == fixture) cm.destroy(c);
  }
  // Proxies exist only while the body is active, so there is nothing to remove otherwise.
  if ((m_flags & e_activeFlag) != 0) fixture->destroyProxy(cm.m_broadPhase.get());
  fixture->destroy();
  fixture->m_body = nullptr;
  fixture->m_next = nullptr;
  --m_fixtureCount;
  // The returned owner is discarded, which deletes the fixture here; the pointer must not be used
  // after this line.
  releaseFixture(fixture);
  resetMassData();
}

// Rebuilds mass, centre of mass and inertia from the fixtures and replaces anything given to
// setMassData. Static and kinematic bodies end with zero mass and a zero local centre. The origin
// stays in place while the centre of mass moves.
void KpBody::resetMassData() {
  m_mass = 0;
  m_invMass = 0;
  m_I = 0;
  m_invI = 0;
  m_sweep.localCenter.setZero();
  if (m_type == kp_staticBody || m_type == kp_kinematicBody) return;

  KpVec2 center;
  KpMassData massData;
  for (KpFixture* f = m_fixtureList; f != nullptr; f = f->m_next) {
    if (f->m_density == 0.0) continue;
    f->getMassData(massData);
    m_mass += massData.mass;
    // Sums centres weighted by mass, to be divided by the total later: mass 1 at x = 0 and mass 3
    // at x = 4 give 12 / 4 = 3.
    center.x += massData.center.x * massData.mass;
    center.y += massData.center.y * massData.mass;
    m_I += massData.I;
  }
  if (m_mass > 0) {
    m_invMass = 1.0 / m_mass;
    center.multiply(m_invMass);
  } else {
    // With no mass at all the body is treated as mass 1, which keeps the inverse finite and leaves
    // the centre at the origin.
    m_mass = 1;
    m_invMass = 1;
  }
  if (m_I > 0 && (m_flags & e_fixedRotationFlag) == 0) {
    // Fixture inertias are summed about the body origin, so the parallel axis term moves them to
    // the centre of mass: inertia 50 with mass 4 and centre 3 away gives 50 - 4 * 9 = 14, before
    // scaling.
    m_I = (m_I - m_mass * (center.x * center.x + center.y * center.y)) * m_inertiaScale;
    KpSettings::kpAssert(m_I > 0);
    m_invI = 1.0 / m_I;
  } else {
    m_I = 0;
    m_invI = 0;
  }
  // Copied by value, because the sweep centre is overwritten below and the velocity correction
  // needs the old one.
  const KpVec2 oldCenter = m_sweep.c;
  m_sweep.localCenter.setV(center);
  centerFromTransform(m_xf, m_sweep.localCenter, m_sweep.c0);
  m_sweep.c.setV(m_sweep.c0);
  // The stored velocity belongs to the centre of mass. When that point shifts on a spinning body
  // its velocity changes by the spin times the shift, so the body's motion as a whole stays the
  // same.
  m_linearVelocity.x -= m_angularVelocity * (m_sweep.c.y - oldCenter.y);
  m_linearVelocity.y += m_angularVelocity * (m_sweep.c.x - oldCenter.x);
}

// Overrides the mass computed from the fixtures, for dynamic bodies only. It lasts until the next
// resetMassData, which adding a dense fixture, destroying one, or changing type or fixed rotation
// will trigger.
void KpBody::setMassData(const KpMassData& massData) {
  KpSettings::kpAssert(!m_world->isLocked());
  if (m_type != kp_dynamicBody) return;
  m_I = 0;
  m_invI = 0;
  m_mass = massData.mass;
  if (m_mass <= 0) m_mass = 1;
  m_invMass = 1.0 / m_mass;
  if (massData.I > 0 && (m_flags & e_fixedRotationFlag) == 0) {
    // The given inertia is about the body origin. Mass 2 with its centre at (3, 0) and inertia 20
    // leaves 20 - 2 * 9 = 2 about the centre.
    m_I = massData.I - m_mass * (massData.center.x * massData.center.x + massData.center.y * massData.center.y);
    m_invI = 1.0 / m_I;
  }
  const KpVec2 oldCenter = m_sweep.c;
  m_sweep.localCenter.setV(massData.center);
  centerFromTransform(m_xf, m_sweep.localCenter, m_sweep.c0);
  m_sweep.c.setV(m_sweep.c0);
  m_linearVelocity.x -= m_angularVelocity * (m_sweep.c.y - oldCenter.y);
  m_linearVelocity.y += m_angularVelocity * (m_sweep.c.x - oldCenter.x);
}

void KpBody::getMassData(KpMassData& massData) const {
  massData.mass = m_mass;
  massData.I = m_I;
  massData.center.setV(m_sweep.localCenter);
}

// Teleports the body: start and end of the sweep are made equal, so no motion is left between
// them. Velocities are kept and a sleeping body is not woken.
void KpBody::setPositionAndAngle(const KpVec2& position, double angle) {
  if (m_world->isLocked()) return;
  m_xf.R.set(angle);
  m_xf.position.setV(position);
  centerFromTransform(m_xf, m_sweep.localCenter, m_sweep.c);
  m_sweep.c0.setV(m_sweep.c);
  m_sweep.a0 = m_sweep.a = angle;
  IBroadPhase* bp = m_world->m_contactManager.m_broadPhase.get();
  // The same transform is passed as start and end, so the fixtures are placed at the new pose
  // without covering the path from the old one.
  for (KpFixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->synchronize(bp, m_xf, m_xf);
  m_world->m_contactManager.findNewContacts();
}

void KpBody::setPosition(const KpVec2& position) { setPositionAndAngle(position, getAngle()); }

void KpBody::setAngle(double angle) {
  const KpVec2 position = m_xf.position;
  setPositionAndAngle(position, angle);
}

// The angle is recovered from the matrix, so whole turns are lost: a rotation by 7 radians comes
// back as about 0.717.
void KpBody::setTransform(const KpTransform& xf) { setPositionAndAngle(xf.position, xf.getAngle()); }

// Moves the pose and the sweep centre but skips the fixtures and the contact search, so the broad
// phase keeps the old boxes until something synchronizes them. The angle is untouched.
void KpBody::setPositionFast(const KpVec2& position) {
  if (m_world->isLocked()) return;
  m_xf.position.setV(position);
  centerFromTransform(m_xf, m_sweep.localCenter, m_sweep.c);
  m_sweep.c0.setV(m_sweep.c);
}

void KpBody::synchronizeFixtures() {
  // Scratch storage shared by all bodies, so two threads must not run this at once; it is filled
  // completely before use.
  KpTransform& xf1 = s_xf1;
  // The start angle is mostly one whose rotation was worked out already (the end of the last
  // step, kept as this step began).
  const std::uint64_t startBits = std::bit_cast<std::uint64_t>(m_sweep.a0);
  // Angles are compared by bit pattern, so a stored sine and cosine are reused only for exactly
  // the same double; even 0.0 and -0.0 count as different. A miss merely costs working out the
  // rotation again.
  if (startBits == m_startAngleBits) {
    xf1.R.col1.set(m_startCos, m_startSin);
    xf1.R.col2.set(-m_startSin, m_startCos);
  } else if (startBits == m_rotationAngleBits) {
    xf1.R.col1.set(m_rotationCos, m_rotationSin);
    xf1.R.col2.set(-m_rotationSin, m_rotationCos);
  } else {
    xf1.R.set(m_sweep.a0);
  }
  const KpVec2& lc = m_sweep.localCenter;
  // The sweep stores the centre of mass, so the rotated local centre is taken off to get the
  // origin at the start of the step.
  xf1.position.set(m_sweep.c0.x - (xf1.R.col1.x * lc.x + xf1.R.col2.x * lc.y),
                   m_sweep.c0.y - (xf1.R.col1.y * lc.x + xf1.R.col2.y * lc.y));
  IBroadPhase* bp = m_world->m_contactManager.m_broadPhase.get();
  // Each fixture receives both the start and the current transform, so its box can cover the
  // motion between them.
  for (KpFixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->synchronize(bp, xf1, m_xf);
}

// Moves the body to time t of the step and drops the rest of its motion: the sweep's start goes to
// t, then its end is pulled back to that start. The transform is refreshed last because it depends
// on the new centre and angle.
void KpBody::advance(double t) {
  m_sweep.advance(t);
  m_sweep.c.setV(m_sweep.c0);
  m_sweep.a = m_sweep.a0;
  synchronizeTransform();
}

// Static bodies must keep zero velocity, so the call is ignored for them. A sleeping body is not
// woken.
void KpBody::setLinearVelocity(const KpVec2& v) {
  if (m_type == kp_staticBody) return;
  m_linearVelocity.setV(v);
}

void KpBody::setAngularVelocity(double w) {
  if (m_type == kp_staticBody) return;
  m_angularVelocity = w;
}

// Adds to the force and torque totals and leaves velocity alone. Wakes the body first, since
// sleeping cleared those totals.
void KpBody::applyForce(const KpVec2& force, const KpVec2& point) {
  if (m_type != kp_dynamicBody) return;
  if (!isAwake()) {
    m_flags |= e_awakeFlag;
    m_sleepTime = 0;
  }
  m_force.add(force);
  // The torque is the cross product of the arm from the centre of mass and the force: an arm of
  // (2, 0) and a force of (0, 3) give 6.
  m_torque += (point.x - m_sweep.c.x) * force.y - (point.y - m_sweep.c.y) * force.x;
}

void KpBody::applyTorque(double torque) {
  if (m_type != kp_dynamicBody) return;
  if (!isAwake()) {
    m_flags |= e_awakeFlag;
    m_sleepTime = 0;
  }
  m_torque += torque;
}

void KpBody::applyImpulse(const KpVec2& impulse, const KpVec2& point) {
  if (m_type != kp_dynamicBody) return;
  if (!isAwake()) {
    m_flags |= e_awakeFlag;
    m_sleepTime = 0;
  }
  // An impulse changes velocity at once, scaled by the inverse mass. With fixed rotation m_invI is
  // 0, so only the linear part has an effect.
  m_linearVelocity.x += m_invMass * impulse.x;
  m_linearVelocity.y += m_invMass * impulse.y;
  m_angularVelocity += m_invI * ((point.x - m_sweep.c.x) * impulse.y - (point.y - m_sweep.c.y) * impulse.x);
}

KpVec2 KpBody::getWorldPoint(const KpVec2& p) const { return KpMath::mulX(m_xf, p); }
KpVec2 KpBody::getWorldVector(const KpVec2& v) const { return KpMath::mulMV(m_xf.R, v); }
// Returns a vector lent from the pool, unlike the three neighbours that return by value; copy it
// if it must be kept.
KpVec2& KpBody::getLocalPoint(const KpVec2& p) const { return KpMath::mulXT(m_xf, p); }
KpVec2 KpBody::getLocalVector(const KpVec2& v) const { return KpMath::mulTMV(m_xf.R, v); }

KpVec2 KpBody::getLinearVelocityFromWorldPoint(const KpVec2& p) const {
  // Adds the spin's share, angular velocity times the arm turned by 90 degrees: at spin 2, a point
  // 3 to the right of the centre gains 6 in y.
  return KpVec2(m_linearVelocity.x - m_angularVelocity * (p.y - m_sweep.c.y),
                m_linearVelocity.y + m_angularVelocity * (p.x - m_sweep.c.x));
}

KpVec2 KpBody::getLinearVelocityFromLocalPoint(const KpVec2& p) const {
  return getLinearVelocityFromWorldPoint(getWorldPoint(p));
}

void KpBody::setType(int32_t type) {
  if (m_type == type) return;
  m_type = type;
  // Must follow the change of m_type, which decides whether the fixtures' mass counts at all.
  resetMassData();
  if (m_type == kp_staticBody) {
    m_linearVelocity.setZero();
    m_angularVelocity = 0;
  }
  m_flags |= e_awakeFlag;
  m_sleepTime = 0;
  m_force.setZero();
  m_torque = 0;
  // Whether two bodies collide depends on their types, so existing contacts are marked to be
  // filtered again.
  for (KpContactEdge* ce = m_contactList; ce != nullptr; ce = ce->next) ce->contact->flagForFiltering();
}

void KpBody::setAwake(bool flag) {
  if (flag) {
    m_flags |= e_awakeFlag;
    m_sleepTime = 0;
  } else {
    // Falling asleep discards velocity and pending force, so waking later starts from rest and
    // does not resume the old motion.
    m_flags &= ~e_awakeFlag;
    m_sleepTime = 0;
    m_linearVelocity.setZero();
    m_angularVelocity = 0;
    m_force.setZero();
    m_torque = 0;
  }
}

void KpBody::setSleepingAllowed(bool flag) {
  if (flag) {
    m_flags |= e_allowSleepFlag;
  } else {
    m_flags &= ~e_allowSleepFlag;
    // A body that may no longer sleep is woken at once, otherwise it could stay asleep.
    m_flags |= e_awakeFlag;
    m_sleepTime = 0;
  }
}

// Keeps proxies in step with the active flag. The early return matters: repeating the current
// state would create or destroy every proxy twice.
void KpBody::setActive(bool flag) {
  if (flag == isActive()) return;
  KpContactManager& cm = m_world->m_contactManager;
  IBroadPhase* bp = cm.m_broadPhase.get();
  if (flag) {
    m_flags |= e_activeFlag;
    for (KpFixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->createProxy(bp, m_xf);
    return;
  }
  m_flags &= ~e_activeFlag;
  for (KpFixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->destroyProxy(bp);
  KpContactEdge* ce = m_contactList;
  while (ce != nullptr) {
    // Read before the contact is destroyed, as its edge goes with it.
    KpContactEdge* next = ce->next;
    cm.destroy(ce->contact);
    ce = next;
  }
  m_contactList = nullptr;
}

void KpBody::setFixedRotation(bool flag) {
  setFlag(e_fixedRotationFlag, flag);
  // Inertia is forced to zero under fixed rotation and has to be rebuilt from the fixtures when
  // rotation is allowed again.
  resetMassData();
}

void KpBody::setFriction(double friction) {
  for (KpFixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->m_friction = friction;
}

void KpBody::setBounciness(double bounciness) {
  for (KpFixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->m_restitution = bounciness;
}

// At least one body must be dynamic, and a single joint between the two that forbids collision is
// enough to refuse the pair. Only this body's joint list is searched.
bool KpBody::shouldCollide(const KpBody* other) const {
  if (m_type != kp_dynamicBody && other->m_type != kp_dynamicBody) return false;
  for (KpJointEdge* jn = m_jointList; jn != nullptr; jn = jn->next) {
    if (jn->other == other && !jn->joint->m_collideConnected) return false;
  }
  return true;
}

KpBodyDef KpBody::getDefinition() const {
  KpBodyDef bd;
  bd.type = m_type;
  bd.allowSleep = isSleepingAllowed();
  bd.angle = m_sweep.a;
  bd.angularDamping = m_angularDamping;
  bd.angularVelocity = m_angularVelocity;
  bd.fixedRotation = isFixedRotation();
  bd.bullet = isBullet();
  bd.awake = isAwake();
  bd.linearDamping = m_linearDamping;
  bd.linearVelocity.setV(m_linearVelocity);
  bd.position.setV(m_xf.position);
  bd.userData = m_userData;
  return bd;
}

// Moves each fixture that the callback accepts to a new body made from this one's definition. Both
// start at the same pose, so the fixtures' local shapes need no conversion. Returns null if no
// body could be made, and then no fixture has moved.
KpBody* KpBody::split(const std::function<bool(KpFixture*)>& callback) {
  // A locked world makes no body, so there is nowhere to move the fixtures: nothing happens.
  if (m_world->isLocked()) return nullptr;
  const KpVec2 linearVelocity = m_linearVelocity;
  const double angularVelocity = m_angularVelocity;
  const KpVec2& center = m_sweep.c;

  KpBody* body2 = m_world->createBody(getDefinition());
  if (body2 == nullptr) return nullptr;

  KpFixture* prev = nullptr;
  KpFixture* f = m_fixtureList;
  while (f != nullptr) {
    // Saved first, because a moved fixture's m_next is rewritten to point into the other body's
    // list.
    KpFixture* next = f->m_next;
    if (callback(f)) {
      if (prev == nullptr) m_fixtureList = next; else prev->m_next = next;
      --m_fixtureCount;
      f->m_next = body2->m_fixtureList;
      body2->m_fixtureList = f;
      ++body2->m_fixtureCount;
      f->m_body = body2;
      // Ownership moves along with the list entry; otherwise the new body would hold a fixture
      // that dies with the old one.
      body2->adoptFixture(releaseFixture(f));
    } else {
      // prev advances only past fixtures that stay, so it remains the last one kept in this list.
      prev = f;
    }
    f = next;
  }

  resetMassData();
  body2->resetMassData();

  KpVec2 v1(linearVelocity.x - angularVelocity * (m_sweep.c.y - center.y),
            linearVelocity.y + angularVelocity * (m_sweep.c.x - center.x));
  KpVec2 v2(linearVelocity.x - angularVelocity * (body2->m_sweep.c.y - center.y),
            linearVelocity.y + angularVelocity * (body2->m_sweep.c.x - center.x));
  setLinearVelocity(v1);
  body2->setLinearVelocity(v2);
  setAngularVelocity(angularVelocity);
  body2->setAngularVelocity(angularVelocity);

  // Runs after both mass resets, since the start transform is derived from the new local centres.
  synchronizeFixtures();
  body2->synchronizeFixtures();
  return body2;
}

// Takes over every fixture of the other body, which remains in the world without fixtures. Shapes
// keep their local coordinates, so they hold their place in the world only if both bodies share
// the same pose.
void KpBody::merge(KpBody* other) {
  KpFixture* f = other->m_fixtureList;
  while (f != nullptr) {
    KpFixture* next = f->m_next;
    --other->m_fixtureCount;
    f->m_next = m_fixtureList;
    m_fixtureList = f;
    ++m_fixtureCount;
    f->m_body = this;
    adoptFixture(other->releaseFixture(f));
    f = next;
  }
  other->m_fixtureList = nullptr;
  resetMassData();
  synchronizeFixtures();
}

// Links the end of s1 to the start of s2 and gives both the same corner data. angle1 is the
// direction angle of s1, and the returned angle of s2 can be passed on when linking the next pair
// in a chain.
double KpBody::connectEdges(KpEdgeShape* s1, KpEdgeShape* s2, double angle1) {
  const KpVec2 d1 = s1->getDirectionVector();
  const KpVec2 d2 = s2->getDirectionVector();
  const KpVec2 n2 = s2->getNormalVector();
  const double angle2 = std::atan2(d2.y, d2.x);
  // Tangent of half the turn between the edges: a right angle gives tan(45 degrees) = 1. Tangent
  // repeats every half turn, so a jump of 2 pi between the two angles does not change it.
  const double coreOffset = std::tan((angle2 - angle1) * 0.5);
  // The two edges keep references to the core vertex and the corner direction, so they live
  // for the whole run (nothing in the game links edges this way; the store does not grow in play).
  static std::deque<KpVec2> s_cornerStore;
  // Growing a deque at its end leaves references to its elements valid, so core survives the next
  // emplace_back and the edges can keep what they are given.
  KpVec2& core = s_cornerStore.emplace_back(KpSettings::kp_toiSlop * (coreOffset * d2.x - n2.x),
                                            KpSettings::kp_toiSlop * (coreOffset * d2.y - n2.y));
  core.add(s2->getVertex1());
  KpVec2& cornerDir = s_cornerStore.emplace_back(d1.x + d2.x, d1.y + d2.y);
  // The sum of the two unit directions points midway between them, and scaling it to length 1
  // gives the corner direction.
  cornerDir.normalize();
  // The corner is convex when s1 runs towards the side that the normal of s2 faces; parallel edges
  // give 0 and count as not convex.
  const bool convex = KpMath::dot(d1, n2) > 0.0;
  s1->setNextEdge(s2, core, cornerDir, convex);
  s2->setPrevEdge(s1, core, cornerDir, convex);
  return angle2;
}

}  // namespace physics
