/*
 * Owns the bodies and joints of a simulation, advances them in time and answers spatial queries.
 * step finds contacts, then solve groups awake bodies into islands, which m_island integrates one
 * after another; solveTOI can follow to catch impacts between the start and end poses. While
 * e_locked is set, destruction requests are queued and carried out at the end of the step or at
 * the start of the next. Bodies, joints, contacts and controllers hang in doubly linked lists that
 * the methods edit by hand, so list heads, neighbours and counts must change together. The scratch
 * objects are static and shared by all worlds, so two worlds must not step at the same time.
 */
#include "physics/dynamics/KpWorld.h"

#include <algorithm>
#include <stdexcept>

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/KpRayCastInput.h"
#include "physics/collision/KpRayCastOutput.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/collision/shapes/KpShape.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpContactFilter.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/KpDebugDraw.h"
#include "physics/dynamics/KpDebugGraphics.h"
#include "physics/dynamics/KpDestructionListener.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/KpContact.h"
#include "physics/dynamics/controllers/KpController.h"
#include "physics/dynamics/joints/KpJoint.h"
#include "physics/dynamics/joints/KpPulleyJoint.h"

namespace physics {

// s_timestep2 holds the whole step and s_timestep the sub-step after an impact; they are separate
// because solveTOI reads the first while filling the second.
KpTimeStep KpWorld::s_timestep2;
KpTransform KpWorld::s_xf;
KpSweep KpWorld::s_backupA;
KpSweep KpWorld::s_backupB;
KpTimeStep KpWorld::s_timestep;
std::vector<KpBody*> KpWorld::s_queue;
KpColor KpWorld::s_jointColor(0.5, 0.8, 0.8);
// Static, so both switches apply to all worlds, and constructing another world sets them back to
// these values.
bool KpWorld::m_warmStarting = true;
bool KpWorld::m_continuousPhysics = false;

// Only the address of gravity is kept: the caller's vector has to outlive the world, and a change
// to it takes effect in the next step.
KpWorld::KpWorld(KpVec2& gravity, bool doSleep) : m_gravity(&gravity), m_allowSleep(doSleep) {
  m_warmStarting = true;
  m_continuousPhysics = false;
  // Set before the first body is created. The ground body is an ordinary member of the body list
  // and counts in m_bodyCount.
  m_contactManager.m_world = this;
  m_groundBody = createBody(KpBodyDef());
}

KpWorld::~KpWorld() = default;

void KpWorld::setContactFilter(KpContactFilter* filter) { m_contactManager.m_contactFilter = filter; }
void KpWorld::setContactListener(KpContactListener* listener) { m_contactManager.m_contactListener = listener; }

// Returns null while a step is running, because solve and solveTOI walk the list this would
// change. New bodies go to the head, so the list runs from newest to oldest.
KpBody* KpWorld::createBody(const KpBodyDef& def) {
  if (isLocked()) return nullptr;
  auto owned = std::make_unique<KpBody>(def, this);
  KpBody* b = owned.get();
  m_ownedBodies.push_back(std::move(owned));
  b->m_prev = nullptr;
  b->m_next = m_bodyList;
  if (m_bodyList != nullptr) m_bodyList->m_prev = b;
  m_bodyList = b;
  ++m_bodyCount;
  return b;
}

// Null, a body of another world and an already destroyed body are ignored. During a step the body
// is only queued, and once even if asked for repeatedly.
void KpWorld::destroyBody(KpBody* b) {
  if (b == nullptr || b->m_world != this || b->m_destroyed) return;
  if (isLocked()) {
    if (std::find(m_pendingBodies.begin(), m_pendingBodies.end(), b) == m_pendingBodies.end()) {
      m_pendingBodies.push_back(b);
    }
    return;
  }
  destroyBodyNow(b);
}

// Takes the body apart from the outside in: joints, controllers, contacts, fixtures, and last its
// place in the list. Joints and contacts also link other bodies, so they must be gone before this
// body is.
void KpWorld::destroyBodyNow(KpBody* b) {
  // Re-read the head each time: destroying a joint may take others of this body with it.
  while (KpJointEdge* jn = b->m_jointList) {
    // The listener is told first, while the joint is still linked to both bodies and can be
    // examined.
    if (m_destructionListener != nullptr) m_destructionListener->sayGoodbyeJoint(jn->joint);
    destroyJointNow(jn->joint);
  }
  KpControllerEdge* coe = b->m_controllerList;
  while (coe != nullptr) {
    // The successor is read before the call, because removing the body may unlink the edge being
    // visited. The contact and fixture loops below do the same.
    KpControllerEdge* next = coe->nextController;
    coe->controller->removeBody(b);
    coe = next;
  }
  KpContactEdge* ce = b->m_contactList;
  while (ce != nullptr) {
    KpContactEdge* next = ce->next;
    m_contactManager.destroy(ce->contact);
    ce = next;
  }
  b->m_contactList = nullptr;

  KpFixture* f = b->m_fixtureList;
  while (f != nullptr) {
    KpFixture* next = f->m_next;
    if (m_destructionListener != nullptr) m_destructionListener->sayGoodbyeFixture(f);
    // The proxy goes before the shape, so the broad phase does not keep an entry for a fixture
    // without one.
    f->destroyProxy(m_contactManager.m_broadPhase.get());
    f->destroy();
    f = next;
  }
  b->m_fixtureList = nullptr;
  b->m_fixtureCount = 0;
  // Cleared only after the walk above, which still reads m_next from the fixtures.
  b->m_ownedFixtures.clear();

  if (b->m_parked) {
    // Already out of the list and the count.
    b->m_parked = false;
  } else {
    if (b->m_prev != nullptr) b->m_prev->m_next = b->m_next;
    if (b->m_next != nullptr) b->m_next->m_prev = b->m_prev;
    if (b == m_bodyList) m_bodyList = b->m_next;
    --m_bodyCount;
  }
  b->m_prev = b->m_next = nullptr;
  // The body object is not freed here, so destroyBody and finishPendingDestructions can still read
  // this flag through an old pointer.
  b->m_destroyed = true;
}

// Takes a body out of the world's list without destroying it: joints, contacts and fixtures stay
// attached. As solve picks its seeds from the list, a parked body starts no island. Parking it
// twice has no effect, which keeps m_bodyCount right.
void KpWorld::parkBody(KpBody* b) {
  if (b == nullptr || b->m_world != this || b->m_destroyed || b->m_parked) return;
  if (b->m_prev != nullptr) b->m_prev->m_next = b->m_next;
  if (b->m_next != nullptr) b->m_next->m_prev = b->m_prev;
  if (b == m_bodyList) m_bodyList = b->m_next;
  b->m_prev = b->m_next = nullptr;
  --m_bodyCount;
  b->m_parked = true;
}

// Puts a parked body back at the head of the list, not at its former place, so the order of bodies
// changes.
void KpWorld::unparkBody(KpBody* b) {
  if (b == nullptr || b->m_world != this || b->m_destroyed || !b->m_parked) return;
  b->m_prev = nullptr;
  b->m_next = m_bodyList;
  if (m_bodyList != nullptr) m_bodyList->m_prev = b;
  m_bodyList = b;
  ++m_bodyCount;
  b->m_parked = false;
}

// Links the joint into the world's list and, through its two embedded edges, into the joint lists
// of both bodies. Returns null, with nothing changed, if KpJoint::create yields no joint.
KpJoint* KpWorld::createJoint(const KpJointDef& def) {
  std::unique_ptr<KpJoint> owned = KpJoint::create(def, nullptr);
  if (!owned) return nullptr;
  KpJoint* j = owned.get();
  m_ownedJoints.push_back(std::move(owned));

  j->m_prev = nullptr;
  j->m_next = m_jointList;
  if (m_jointList != nullptr) m_jointList->m_prev = j;
  m_jointList = j;
  ++m_jointCount;

  // Each edge sits in the list of one body and names the other, so a walk over a body's joints
  // reaches its neighbours directly. That is how solve spreads an island.
  j->m_edgeA.joint = j;
  j->m_edgeA.other = j->m_bodyB;
  j->m_edgeA.prev = nullptr;
  j->m_edgeA.next = j->m_bodyA->m_jointList;
  if (j->m_bodyA->m_jointList != nullptr) j->m_bodyA->m_jointList->prev = &j->m_edgeA;
  j->m_bodyA->m_jointList = &j->m_edgeA;

  j->m_edgeB.joint = j;
  j->m_edgeB.other = j->m_bodyA;
  j->m_edgeB.prev = nullptr;
  j->m_edgeB.next = j->m_bodyB->m_jointList;
  if (j->m_bodyB->m_jointList != nullptr) j->m_bodyB->m_jointList->prev = &j->m_edgeB;
  j->m_bodyB->m_jointList = &j->m_edgeB;

  // The two bodies may already be in contact; flagging has those contacts filtered again now that
  // a joint forbids them.
  if (!def.collideConnected) {
    for (KpContactEdge* edge = def.bodyB->getContactList(); edge != nullptr; edge = edge->next) {
      if (edge->other == def.bodyA) edge->contact->flagForFiltering();
    }
  }
  return j;
}

// Compares addresses only and does not look inside j, so the question can be asked about a joint
// that was destroyed earlier.
bool KpWorld::ownsLiveJoint(const KpJoint* j) const {
  for (const KpJoint* k = m_jointList; k != nullptr; k = k->m_next) {
    if (k == j) return true;
  }
  return false;
}

// Works like destroyBody: ignored for a joint no longer in the list, queued once during a step,
// otherwise done at once.
void KpWorld::destroyJoint(KpJoint* j) {
  if (j == nullptr || !ownsLiveJoint(j)) return;
  if (isLocked()) {
    if (std::find(m_pendingJoints.begin(), m_pendingJoints.end(), j) == m_pendingJoints.end()) {
      m_pendingJoints.push_back(j);
    }
    return;
  }
  destroyJointNow(j);
}

void KpWorld::destroyJointNow(KpJoint* j) {
  // Read now because it is needed after KpJoint::destroy below.
  const bool collideConnected = j->m_collideConnected;
  if (j->m_prev != nullptr) j->m_prev->m_next = j->m_next;
  if (j->m_next != nullptr) j->m_next->m_prev = j->m_prev;
  if (j == m_jointList) m_jointList = j->m_next;

  KpBody* bodyA = j->m_bodyA;
  KpBody* bodyB = j->m_bodyB;
  // Sleeping bodies are not solved, so a body that was held by this joint would stay hanging where
  // it is unless woken.
  bodyA->setAwake(true);
  bodyB->setAwake(true);

  if (j->m_edgeA.prev != nullptr) j->m_edgeA.prev->next = j->m_edgeA.next;
  if (j->m_edgeA.next != nullptr) j->m_edgeA.next->prev = j->m_edgeA.prev;
  // An edge at the head has no predecessor to patch, so the body's list head moves on instead. The
  // same holds for edge B.
  if (&j->m_edgeA == bodyA->m_jointList) bodyA->m_jointList = j->m_edgeA.next;
  j->m_edgeA.prev = nullptr;
  j->m_edgeA.next = nullptr;

  if (j->m_edgeB.prev != nullptr) j->m_edgeB.prev->next = j->m_edgeB.next;
  if (j->m_edgeB.next != nullptr) j->m_edgeB.next->prev = j->m_edgeB.prev;
  if (&j->m_edgeB == bodyB->m_jointList) bodyB->m_jointList = j->m_edgeB.next;
  j->m_edgeB.prev = nullptr;
  j->m_edgeB.next = nullptr;

  KpJoint::destroy(j, nullptr);
  --m_jointCount;

  // Without the joint the two bodies may be allowed to collide, so their contacts are filtered
  // again.
  if (!collideConnected) {
    for (KpContactEdge* edge = bodyB->getContactList(); edge != nullptr; edge = edge->next) {
      if (edge->other == bodyA) edge->contact->flagForFiltering();
    }
  }

  // A joint that reads this one (a gear coupling it) must not outlive it.
  for (KpJoint* k = m_jointList; k != nullptr;) {
    if (k->dependsOn(j)) {
      if (m_destructionListener != nullptr) m_destructionListener->sayGoodbyeJoint(k);
      destroyJointNow(k);
      // The recursive call may have removed more than k, so any saved successor could be gone; the
      // search starts again at the head.
      k = m_jointList;
    } else {
      k = k->m_next;
    }
  }
}

void KpWorld::finishPendingDestructions() {
  // Joints first: destroying a body also destroys its joints.
  while (!m_pendingJoints.empty()) {
    KpJoint* j = m_pendingJoints.front();
    // Taken off the queue before it is destroyed, and the queue is tested afresh each round, so
    // the loop copes with listeners that change it.
    m_pendingJoints.erase(m_pendingJoints.begin());
    // Checked again, since an earlier entry may have taken this joint along through dependsOn.
    if (ownsLiveJoint(j)) destroyJointNow(j);
  }
  while (!m_pendingBodies.empty()) {
    KpBody* b = m_pendingBodies.front();
    m_pendingBodies.erase(m_pendingBodies.begin());
    if (!b->m_destroyed) destroyBodyNow(b);
  }
}

KpController* KpWorld::addController(KpController* c) {
  c->m_next = m_controllerList;
  c->m_prev = nullptr;
  if (m_controllerList != nullptr) m_controllerList->m_prev = c;
  m_controllerList = c;
  c->m_world = this;
  ++m_controllerCount;
  return c;
}

// Throws if the controller belongs to another world, since its m_next and m_prev can serve only
// one list.
KpController* KpWorld::createController(KpController* c) {
  if (c->m_world != nullptr && c->m_world != this) {
    throw std::runtime_error("Controller can only be a member of one world");
  }
  return addController(c);
}

void KpWorld::removeController(KpController* c) {
  if (c->m_prev != nullptr) c->m_prev->m_next = c->m_next;
  if (c->m_next != nullptr) c->m_next->m_prev = c->m_prev;
  if (m_controllerList == c) m_controllerList = c->m_next;
  --m_controllerCount;
}

void KpWorld::destroyController(KpController* c) {
  c->clear();
  removeController(c);
}

void KpWorld::validate() { m_contactManager.m_broadPhase->validate(); }

int32_t KpWorld::getProxyCount() const { return m_contactManager.m_broadPhase->getProxyCount(); }

// Moves the fixtures of listed bodies to another broad phase. Fixtures without a proxy are left
// without one.
void KpWorld::setBroadPhase(std::unique_ptr<IBroadPhase> broadPhase) {
  // Held in a local until the function ends, because the boxes of the old proxies are read from it
  // below.
  std::unique_ptr<IBroadPhase> oldBroadPhase = std::move(m_contactManager.m_broadPhase);
  m_contactManager.m_broadPhase = std::move(broadPhase);
  for (KpBody* b = m_bodyList; b != nullptr; b = b->m_next) {
    for (KpFixture* f = b->m_fixtureList; f != nullptr; f = f->m_next) {
      if (f->m_proxy == nullptr) continue;
      // Takes the enlarged box rather than the fixture's own, so the margin around it carries
      // over.
      const KpAABB fat = oldBroadPhase->getFatAABB(f->m_proxy);
      f->m_proxy = m_contactManager.m_broadPhase->createProxy(fat, f);
    }
  }
  // The old proxies go with the old broad phase.
}

// step does not call this, so the caller decides for how many steps an applied force keeps acting.
void KpWorld::clearForces() {
  for (KpBody* b = m_bodyList; b != nullptr; b = b->m_next) {
    b->m_force.setZero();
    b->m_torque = 0;
  }
}

namespace {
// Clears the world's lock when the step ends, also when something in it throws.
struct LockGuard {
  int32_t& flags;
  ~LockGuard() { flags &= ~KpWorld::e_locked; }
};
}  // namespace

// Pending destructions are finished on both sides of the locked part, so the solver starts without
// condemned bodies and requests made by callbacks are met before returning. With dt 0 contacts are
// still updated, but nothing moves.
void KpWorld::step(double dt, int32_t velocityIterations, int32_t positionIterations) {
  KpVec2::freePool();
  finishPendingDestructions();
  // Fixtures added since the last step have no contacts yet; finding them first lets collide
  // handle them in this step.
  if ((m_flags & e_newFixture) != 0) {
    m_contactManager.findNewContacts();
    m_flags &= ~e_newFixture;
  }
  {
    // The lock ends with this block, before the queued destructions run, so listeners told about
    // them can destroy further objects at once.
    m_flags |= e_locked;
    LockGuard guard{m_flags};
    KpTimeStep& step = s_timestep2;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inv_dt = dt > 0 ? 1.0 / dt : 0.0;
    // Ratio of this step to the last one that moved: after a step of 0.02, m_inv_dt0 is 50, and a
    // step of 0.01 gives 0.5.
    step.dtRatio = m_inv_dt0 * dt;
    step.warmStarting = m_warmStarting;

    m_contactManager.collide();
    if (step.dt > 0) solve(step);
    if (m_continuousPhysics && step.dt > 0) solveTOI(step);
    // A step of zero length leaves the old value, so the next ratio still refers to a real step.
    if (step.dt > 0) m_inv_dt0 = step.inv_dt;
  }
  finishPendingDestructions();
}

namespace {
// The body's screen box from its position, origin and size.
struct ScreenBox {
  double x, y, w, h;
};
ScreenBox screenBox(const KpBody* b) {
  return {b->m_xf.position.x + b->origin.x, b->m_xf.position.y + b->origin.y, b->size.x, b->size.y};
}
// Shared edges count as touching. With bounds from x 0 to 100, a box starting at 100 touches and
// one starting at 101 does not.
bool touchesBounds(const KpAABB& bounds, const ScreenBox& s) {
  return bounds.lowerBound.x <= s.x + s.w && bounds.lowerBound.y <= s.y + s.h && s.x <= bounds.upperBound.x &&
         s.y <= bounds.upperBound.y;
}
// The exact opposite of touchesBounds for ordinary numbers, so a body activated in solve is not
// deactivated again by the test that follows.
bool whollyOutside(const KpAABB& bounds, const ScreenBox& s) {
  return bounds.lowerBound.x > s.x + s.w || bounds.lowerBound.y > s.y + s.h || s.x > bounds.upperBound.x ||
         s.y > bounds.upperBound.y;
}
}  // namespace

// Builds islands by a depth-first walk over contacts and joints from each awake, active,
// non-static body not yet reached, and solves each island before the next is collected.
void KpWorld::solve(const KpTimeStep& step) {
  // Controllers run first, so forces they set on bodies enter the velocities of this same step.
  for (KpController* c = m_controllerList; c != nullptr; c = c->m_next) c->step(step);

  m_island.initialize(m_bodyCount, m_contactCount, m_jointCount, nullptr, m_contactManager.m_contactListener,
                      &m_contactSolver);

  for (KpBody* b = m_bodyList; b != nullptr; b = b->m_next) b->m_flags &= ~KpBody::e_islandFlag;
  for (KpContact* c = m_contactList; c != nullptr; c = c->m_next) c->m_flags &= ~KpContact::e_islandFlag;
  for (KpJoint* j = m_jointList; j != nullptr; j = j->m_next) j->m_islandFlag = false;

  for (KpBody* seed = m_bodyList; seed != nullptr; seed = seed->m_next) {
    if ((seed->m_flags & KpBody::e_islandFlag) != 0) continue;

    // Screen bounds: without a box set, bodies are neither activated nor deactivated.
    if (m_aabb != nullptr && !seed->isActive() && !seed->isAlwaysActive()) {
      if (touchesBounds(*m_aabb, screenBox(seed))) {
        seed->setActive(true);
        seed->setAwake(true);
      }
    }
    if (!seed->isAwake() || !seed->isActive() || seed->isPaused()) continue;
    // A static body never starts an island; it joins one only when a moving body reaches it.
    if (seed->m_type == KpBody::kp_staticBody) continue;
    // A body that left the bounds is put away before it can seed an island. One marked always
    // active is exempt.
    if (m_aabb != nullptr && !seed->isAlwaysActive() && whollyOutside(*m_aabb, screenBox(seed))) {
      seed->setAwake(false);
      seed->setActive(false);
      continue;
    }

    m_island.clear();
    int32_t stackCount = 0;
    // The flag is set when a body is pushed, not when it is popped, so a body reached by two
    // routes is on the stack only once.
    auto push = [this, &stackCount](KpBody* body) {
      if (static_cast<size_t>(stackCount) >= s_stack.size()) s_stack.resize(static_cast<size_t>(stackCount) + 1);
      s_stack[static_cast<size_t>(stackCount++)] = body;
      body->m_flags |= KpBody::e_islandFlag;
    };
    push(seed);

    while (stackCount > 0) {
      KpBody* b = s_stack[static_cast<size_t>(--stackCount)];
      m_island.addBody(b);
      // A sleeping body connected to an awake one has to wake, or the island would be solved with
      // a partner that does not respond.
      if (!b->isAwake()) b->setAwake(true);
      // The walk stops at static bodies. Otherwise two separate piles on the same floor would
      // merge into one large island.
      if (b->m_type == KpBody::kp_staticBody) continue;

      for (KpContactEdge* ce = b->m_contactList; ce != nullptr; ce = ce->next) {
        KpContact* contact = ce->contact;
        if (!contact->joinsIsland()) continue;
        m_island.addContact(contact);
        contact->m_flags |= KpContact::e_islandFlag;
        KpBody* other = ce->other;
        if ((other->m_flags & KpBody::e_islandFlag) != 0) continue;
        push(other);
      }
      for (KpJointEdge* jn = b->m_jointList; jn != nullptr; jn = jn->next) {
        if (jn->joint->m_islandFlag) continue;
        KpBody* other = jn->other;
        // A joint to an inactive body is left out of the island, and so has no effect in this
        // step.
        if (!other->isActive()) continue;
        m_island.addJoint(jn->joint);
        jn->joint->m_islandFlag = true;
        if ((other->m_flags & KpBody::e_islandFlag) != 0) continue;
        push(other);
      }
    }

    m_island.solve(step, *m_gravity, m_allowSleep);

    // Static bodies are released so that the next island can include them too. The others keep the
    // flag, which stops them from seeding a second island.
    for (int32_t i = 0; i < m_island.m_bodyCount; ++i) {
      KpBody* b = m_island.m_bodies[static_cast<size_t>(i)];
      if (b->m_type == KpBody::kp_staticBody) b->m_flags &= ~KpBody::e_islandFlag;
    }
  }

  // The stack fills from index 0 without gaps, so the first null marks the end of what was used.
  // Clearing it leaves no pointers to bodies that may be destroyed later.
  for (size_t i = 0; i < s_stack.size() && s_stack[i] != nullptr; ++i) s_stack[i] = nullptr;

  for (KpBody* b = m_bodyList; b != nullptr; b = b->m_next) {
    if (!b->isAwake() || !b->isActive()) continue;
    if (b->m_type == KpBody::kp_staticBody) continue;
    b->synchronizeFixtures();
  }
  // Runs once, after the proxies of all islands have moved, so pairs are looked for among the new
  // boxes only.
  m_contactManager.findNewContacts();
}

// Repeatedly takes the earliest impact within the step, moves the bodies involved to that moment,
// and solves a small island for the remaining time. It ends when no contact has an impact before
// the end of the step. Times are fractions of the step, from 0 to 1.
void KpWorld::solveTOI(const KpTimeStep& step) {
  KpIsland& island = m_island;
  // Unlike in solve, the contact and joint capacities are real limits here: the collecting loop
  // below stops adding when they are reached.
  island.initialize(m_bodyCount, KpSettings::kp_maxTOIContactsPerIsland, KpSettings::kp_maxTOIJointsPerIsland,
                    nullptr, m_contactManager.m_contactListener, &m_contactSolver);
  std::vector<KpBody*>& queue = s_queue;

  for (KpBody* b = m_bodyList; b != nullptr; b = b->m_next) {
    b->m_flags &= ~KpBody::e_islandFlag;
    // Sweeps begin again at the start of the step; t0 then records how far along the step each
    // body's start pose has been moved.
    b->m_sweep.t0 = 0.0;
  }
  for (KpContact* c = m_contactList; c != nullptr; c = c->m_next) {
    c->m_flags &= ~(KpContact::e_toiFlag | KpContact::e_islandFlag);
  }
  for (KpJoint* j = m_jointList; j != nullptr; j = j->m_next) j->m_islandFlag = false;

  for (;;) {
    KpContact* minContact = nullptr;
    double minTOI = 1.0;
    for (KpContact* c = m_contactList; c != nullptr; c = c->m_next) {
      if (c->isSensor() || !c->isEnabled() || !c->isContinuous()) continue;
      double toi = 1.0;
      // Times are kept between rounds. The flag is cleared for contacts of bodies that have moved
      // since, so only those are computed again.
      if ((c->m_flags & KpContact::e_toiFlag) != 0) {
        toi = c->m_toi;
      } else {
        KpBody* bodyA = c->getFixtureA()->getBody();
        KpBody* bodyB = c->getFixtureB()->getBody();
        const bool aMoves = bodyA->m_type == KpBody::kp_dynamicBody && bodyA->isAwake();
        const bool bMoves = bodyB->m_type == KpBody::kp_dynamicBody && bodyB->isAwake();
        if (!aMoves && !bMoves) continue;
        // Both sweeps must start at the same moment to be compared, so the body that lags behind
        // is advanced to the later t0.
        double t0 = bodyA->m_sweep.t0;
        if (bodyA->m_sweep.t0 < bodyB->m_sweep.t0) {
          t0 = bodyB->m_sweep.t0;
          bodyA->m_sweep.advance(t0);
        } else if (bodyB->m_sweep.t0 < bodyA->m_sweep.t0) {
          t0 = bodyA->m_sweep.t0;
          bodyB->m_sweep.advance(t0);
        }
        toi = c->computeTOI(bodyA->m_sweep, bodyB->m_sweep);
        KpSettings::kpAssert(0.0 <= toi && toi <= 1.0);
        if (toi > 0.0 && toi < 1.0) {
          // computeTOI measures within the part of the step that is left, so the result is mapped
          // back to the whole step. With t0 0.5 and toi 0.5 the impact is at 0.5 + 0.5 * 0.5 =
          // 0.75. Results of exactly 0 or 1 are kept as they are.
          toi = toi + t0 * (1.0 - toi);
          if (toi > 1.0) toi = 1.0;
        }
        c->m_toi = toi;
        c->m_flags |= KpContact::e_toiFlag;
      }
      if (KpMath::MIN_VALUE < toi && toi < minTOI) {
        minContact = c;
        minTOI = toi;
      }
    }
    if (minContact == nullptr) break;

    KpBody* bodyA = minContact->getFixtureA()->getBody();
    KpBody* bodyB = minContact->getFixtureB()->getBody();
    // Saved before the advance, so the move can be undone if the contact turns out not to count.
    s_backupA.set(bodyA->m_sweep);
    s_backupB.set(bodyB->m_sweep);
    bodyA->advance(minTOI);
    bodyB->advance(minTOI);

    // Evaluates the contact again at the impact pose. The listener takes part and may disable it,
    // hence the test that follows.
    minContact->update(m_contactManager.m_contactListener);
    minContact->m_flags &= ~KpContact::e_toiFlag;

    if (minContact->isSensor() || !minContact->isEnabled()) {
      // The bodies go back to where they were, and the transforms are rebuilt from the restored
      // sweeps. While the contact stays disabled, the search passes over it.
      bodyA->m_sweep.set(s_backupA);
      bodyB->m_sweep.set(s_backupB);
      bodyA->synchronizeTransform();
      bodyB->synchronizeTransform();
      continue;
    }
    // The bodies keep their advanced poses here, and with the time flag cleared the next round
    // computes this contact from the new start.
    if (!minContact->isTouching()) continue;

    // The search accepts only pairs with at least one awake dynamic body, so if A is not dynamic,
    // B is.
    KpBody* seed = bodyA->m_type == KpBody::kp_dynamicBody ? bodyA : bodyB;
    island.clear();
    size_t queueStart = 0;
    size_t queueSize = 0;
    // First in, first out: queueStart only moves forward, so slots are not reused within an island
    // and bodies nearest the impact are added first. That matters because the capacities may cut
    // the island short.
    auto enqueue = [&](KpBody* body) {
      const size_t at = queueStart + queueSize;
      if (at >= queue.size()) queue.resize(at + 1);
      queue[at] = body;
      ++queueSize;
      body->m_flags |= KpBody::e_islandFlag;
    };
    enqueue(seed);

    while (queueSize > 0) {
      KpBody* b = queue[queueStart++];
      --queueSize;
      island.addBody(b);
      if (!b->isAwake()) b->setAwake(true);
      // Kinematic bodies also end the walk here, whereas solve continues through them.
      if (b->m_type != KpBody::kp_dynamicBody) continue;

      for (KpContactEdge* cEdge = b->m_contactList; cEdge != nullptr; cEdge = cEdge->next) {
        if (island.m_contactCount == island.m_contactCapacity) break;
        KpContact* contact = cEdge->contact;
        if (!contact->joinsIsland()) continue;
        island.addContact(contact);
        contact->m_flags |= KpContact::e_islandFlag;
        KpBody* other = cEdge->other;
        if ((other->m_flags & KpBody::e_islandFlag) != 0) continue;
        if (other->m_type != KpBody::kp_staticBody) {
          // Neighbours are brought to the moment of impact as well, so the whole island starts its
          // sub-step at the same time.
          other->advance(minTOI);
          other->setAwake(true);
        }
        enqueue(other);
      }
      for (KpJointEdge* jEdge = b->m_jointList; jEdge != nullptr; jEdge = jEdge->next) {
        if (island.m_jointCount == island.m_jointCapacity) continue;
        if (jEdge->joint->m_islandFlag) continue;
        KpBody* other = jEdge->other;
        if (!other->isActive()) continue;
        island.addJoint(jEdge->joint);
        jEdge->joint->m_islandFlag = true;
        if ((other->m_flags & KpBody::e_islandFlag) != 0) continue;
        if (other->m_type != KpBody::kp_staticBody) {
          other->advance(minTOI);
          other->setAwake(true);
        }
        enqueue(other);
      }
    }

    KpTimeStep& subStep = s_timestep;
    subStep.warmStarting = false;
    // What is left of the step: with dt 0.02 and an impact at 0.75, the sub-step lasts 0.005 and
    // inv_dt is 200. minTOI is below 1 here, so the division has a positive divisor.
    subStep.dt = (1.0 - minTOI) * step.dt;
    subStep.inv_dt = 1.0 / subStep.dt;
    subStep.dtRatio = 0.0;
    subStep.velocityIterations = step.velocityIterations;
    subStep.positionIterations = step.positionIterations;
    island.solveTOI(subStep);

    for (int32_t i = 0; i < island.m_bodyCount; ++i) {
      KpBody* b = island.m_bodies[static_cast<size_t>(i)];
      b->m_flags &= ~KpBody::e_islandFlag;
      if (!b->isAwake() || b->m_type != KpBody::kp_dynamicBody) continue;
      b->synchronizeFixtures();
      // The sub-step changed this body's path, so the impact times stored for its contacts no
      // longer hold.
      for (KpContactEdge* ce = b->m_contactList; ce != nullptr; ce = ce->next) {
        ce->contact->m_flags &= ~KpContact::e_toiFlag;
      }
    }
    // Contacts and joints are released so that a later impact in the same step can include them
    // again.
    for (int32_t i = 0; i < island.m_contactCount; ++i) {
      island.m_contacts[static_cast<size_t>(i)]->m_flags &= ~(KpContact::e_toiFlag | KpContact::e_islandFlag);
    }
    for (int32_t i = 0; i < island.m_jointCount; ++i) island.m_joints[static_cast<size_t>(i)]->m_islandFlag = false;

    // Done in each round, so pairs created by the new poses are considered in the next search.
    m_contactManager.findNewContacts();
  }
}

// The callback object is a member that each call refills, so a callback must not start another
// query of the same kind while this one runs.
void KpWorld::queryAABB(const QueryCallbackFn& callback, const KpAABB& aabb) {
  IBroadPhase* bp = m_contactManager.m_broadPhase.get();
  aabbQueryCallback.broadPhase = bp;
  aabbQueryCallback.callbackMethod = callback;
  bp->query(aabbQueryCallback, aabb);
}

void KpWorld::queryShape(const QueryCallbackFn& callback, const KpShape& shape, const KpTransform* transform) {
  IBroadPhase* bp = m_contactManager.m_broadPhase.get();
  shapeQueryCallback.broadPhase = bp;
  shapeQueryCallback.callbackMethod = callback;
  // Stands in for a missing transform, so the shape is taken to be in world coordinates already.
  // It is declared at function level because the query uses its address until the end.
  KpTransform identity;
  if (transform == nullptr) {
    identity.setIdentity();
    transform = &identity;
  }
  shapeQueryCallback.transform = transform;
  KpAABB aabb;
  shape.computeAABB(aabb, *transform);
  shapeQueryCallback.shape = &shape;
  bp->query(shapeQueryCallback, aabb);
}

void KpWorld::queryPoint(const QueryCallbackFn& callback, const KpVec2& p) {
  IBroadPhase* bp = m_contactManager.m_broadPhase.get();
  pointQueryCallback.broadPhase = bp;
  pointQueryCallback.callbackMethod = callback;
  pointQueryCallback.p = &p;
  // The broad phase searches by box, so the point becomes a square twice kp_linearSlop wide,
  // centred on p.
  KpAABB aabb;
  aabb.lowerBound.set(p.x - KpSettings::kp_linearSlop, p.y - KpSettings::kp_linearSlop);
  aabb.upperBound.set(p.x + KpSettings::kp_linearSlop, p.y + KpSettings::kp_linearSlop);
  bp->query(pointQueryCallback, aabb);
}

// Reports the fixtures hit between the two points. The callback's return value is handed to the
// broad phase as the new maximum fraction, which lets the callback shorten the cast.
void KpWorld::rayCast(const RayCastCallbackFn& callback, const KpVec2& point1, const KpVec2& point2) {
  IBroadPhase* bp = m_contactManager.m_broadPhase.get();
  KpRayCastOutput output;
  const KpVec2 p1 = point1;
  const KpVec2 p2 = point2;
  auto fn = [bp, &output, &p1, &p2, &callback](const KpRayCastInput& input, KpDynamicTreeNode* proxy) -> double {
    KpFixture* fixture = bp->getUserData(proxy);
    // On a miss the current maximum is returned, so the cast continues with its length unchanged.
    if (!fixture->rayCast(output, input)) return input.maxFraction;
    const double fraction = output.fraction;
    // Interpolates between the end points: from (0, 0) to (10, 0), a fraction of 0.25 gives the
    // point (2.5, 0).
    const KpVec2 point(fraction * p2.x + (1.0 - fraction) * p1.x, fraction * p2.y + (1.0 - fraction) * p1.y);
    return callback(fixture, point, output.normal, fraction);
  };
  const KpRayCastInput input(point1, point2);
  bp->rayCast(fn, input);
}

KpFixture* KpWorld::rayCastOne(const KpVec2& point1, const KpVec2& point2) {
  // Keeps the nearest hit: the tree reports leaves in its own order, and a later miss
  // lengthens the cast again, so the last hit reported need not be the nearest.
  KpFixture* result = nullptr;
  // Larger than any fraction on the segment, so the first hit is accepted. After hits at 0.6, 0.3
  // and 0.5 the one at 0.3 remains; with no hit the result is null.
  double best = 2.0;
  rayCast(
      [&result, &best](KpFixture* fixture, const KpVec2&, const KpVec2&, double fraction) {
        if (fraction < best) {
          best = fraction;
          result = fixture;
        }
        return best;
      },
      point1, point2);
  return result;
}

std::vector<KpFixture*> KpWorld::rayCastAll(const KpVec2& point1, const KpVec2& point2) {
  std::vector<KpFixture*> result;
  rayCast(
      [&result](KpFixture* fixture, const KpVec2&, const KpVec2&, double) {
        result.push_back(fixture);
        // Keeps the cast at full length, so a near hit does not hide those behind it. The result
        // is in the order of reporting, not of distance.
        return 1.0;
      },
      point1, point2);
  return result;
}

// Draws the layers chosen by the flags, from shapes up to centres of mass, so later layers lie
// over earlier ones. Without a debug drawer nothing happens.
void KpWorld::drawDebugData() {
  if (m_debugDraw == nullptr) return;
  if (m_debugDraw->m_sprite != nullptr) m_debugDraw->m_sprite->clear();
  const int32_t flags = m_debugDraw->getFlags();
  KpColor color(0, 0, 0);

  if ((flags & KpDebugDraw::e_shapeBit) != 0) {
    for (KpBody* b = m_bodyList; b != nullptr; b = b->m_next) {
      for (KpFixture* f = b->m_fixtureList; f != nullptr; f = f->m_next) {
        // The tests run in order of precedence: an inactive body gets the inactive colour whatever
        // its type, and only dynamic bodies are told apart by being awake or asleep.
        if (!b->isActive()) {
          color.set(0.5, 0.5, 0.3);
        } else if (b->m_type == KpBody::kp_staticBody) {
          color.set(0.5, 0.9, 0.5);
        } else if (b->m_type == KpBody::kp_kinematicBody) {
          color.set(0.5, 0.5, 0.9);
        } else if (b->isAwake()) {
          color.set(0.9, 0.7, 0.7);
        } else {
          color.set(0.6, 0.6, 0.6);
        }
        drawShape(*f->getShape(), b->m_xf, color);
      }
    }
  }
  if ((flags & KpDebugDraw::e_jointBit) != 0) {
    for (KpJoint* j = m_jointList; j != nullptr; j = j->m_next) drawJoint(j);
  }
  if ((flags & KpDebugDraw::e_controllerBit) != 0) {
    for (KpController* c = m_controllerList; c != nullptr; c = c->m_next) c->draw(m_debugDraw);
  }
  if ((flags & KpDebugDraw::e_pairBit) != 0) {
    color.set(0.3, 0.9, 0.9);
    for (KpContact* c = m_contactList; c != nullptr; c = c->getNext()) {
      // The line joins the box centres of any pair with a contact object, whether or not the
      // shapes touch.
      const KpVec2 cA = c->getFixtureA()->getAABB().getCenter();
      const KpVec2 cB = c->getFixtureB()->getAABB().getCenter();
      m_debugDraw->drawSegment(cA, cB, color);
    }
  }
  if ((flags & KpDebugDraw::e_aabbBit) != 0) {
    IBroadPhase* bp = m_contactManager.m_broadPhase.get();
    KpVec2 vs[4];
    for (KpBody* b = m_bodyList; b != nullptr; b = b->m_next) {
      if (!b->isActive()) continue;
      for (KpFixture* f = b->m_fixtureList; f != nullptr; f = f->m_next) {
        if (f->m_proxy == nullptr) continue;
        // Shows the enlarged box that the broad phase works with, not the tighter m_aabb of the
        // fixture.
        const KpAABB& aabb = bp->getFatAABB(f->m_proxy);
        vs[0].set(aabb.lowerBound.x, aabb.lowerBound.y);
        vs[1].set(aabb.upperBound.x, aabb.lowerBound.y);
        vs[2].set(aabb.upperBound.x, aabb.upperBound.y);
        vs[3].set(aabb.lowerBound.x, aabb.upperBound.y);
        m_debugDraw->drawPolygon(vs, 4, color);
      }
    }
  }
  if ((flags & KpDebugDraw::e_centerOfMassBit) != 0) {
    for (KpBody* b = m_bodyList; b != nullptr; b = b->m_next) {
      // Combines the body's rotation with its centre of mass, as the body's own transform is
      // placed at its origin instead.
      s_xf.R.setM(b->m_xf.R);
      s_xf.position.setV(b->getWorldCenter());
      m_debugDraw->drawTransform(s_xf);
    }
  }
}

// Shapes store local coordinates, so points pass through xf before drawing. A type without a case
// is left undrawn.
void KpWorld::drawShape(const KpShape& shape, const KpTransform& xf, const KpColor& color) {
  switch (shape.getType()) {
    case KpShape::e_edgeShape: {
      const auto& edge = static_cast<const KpEdgeShape&>(shape);
      m_debugDraw->drawSegment(KpMath::mulX(xf, edge.getVertex1()), KpMath::mulX(xf, edge.getVertex2()), color);
      break;
    }
    case KpShape::e_polygonShape: {
      const auto& poly = static_cast<const KpPolygonShape&>(shape);
      const int32_t n = poly.getVertexCount();
      std::vector<KpVec2> vertices;
      vertices.reserve(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) vertices.push_back(KpMath::mulX(xf, poly.m_vertices[static_cast<size_t>(i)]));
      m_debugDraw->drawSolidPolygon(vertices.data(), n, color);
      break;
    }
    case KpShape::e_circleShape: {
      const auto& circle = static_cast<const KpCircleShape&>(shape);
      // The first column of the rotation is passed as the circle's axis, which makes its turning
      // visible.
      m_debugDraw->drawSolidCircle(KpMath::mulX(xf, circle.m_p), circle.m_radius, xf.R.col1, color);
      break;
    }
    default:
      break;
  }
}

void KpWorld::drawJoint(KpJoint* joint) {
  KpBody* bodyA = joint->getBodyA();
  KpBody* bodyB = joint->getBodyB();
  const KpVec2& x1 = bodyA->m_xf.position;
  const KpVec2& x2 = bodyB->m_xf.position;
  const KpVec2 p1 = joint->getAnchorA();
  const KpVec2 p2 = joint->getAnchorB();
  const KpColor& color = s_jointColor;
  switch (joint->m_type) {
    case KpJoint::e_distanceJoint:
    case KpJoint::e_mouseJoint:
      m_debugDraw->drawSegment(p1, p2, color);
      break;
    case KpJoint::e_pulleyJoint: {
      const auto* pulley = static_cast<const KpPulleyJoint*>(joint);
      // The rope is drawn in three parts: from each ground anchor to its body anchor, and between
      // the two ground anchors.
      const KpVec2 s1 = pulley->getGroundAnchorA();
      const KpVec2 s2 = pulley->getGroundAnchorB();
      m_debugDraw->drawSegment(s1, p1, color);
      m_debugDraw->drawSegment(s2, p2, color);
      m_debugDraw->drawSegment(s1, s2, color);
      break;
    }
    default:
      // The line from body origin to anchor is omitted for the ground body, whose origin says
      // nothing about the joint.
      if (bodyA != m_groundBody) m_debugDraw->drawSegment(x1, p1, color);
      m_debugDraw->drawSegment(p1, p2, color);
      if (bodyB != m_groundBody) m_debugDraw->drawSegment(x2, p2, color);
      break;
  }
}

}  // namespace physics
