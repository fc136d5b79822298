/*
 * Creates, links, updates and destroys the contacts between fixtures. findNewContacts passes this
 * object to the broad phase as the receiver of pairs, and addPair turns an accepted pair into a
 * contact at the head of the world's list and of both bodies' lists. collide walks the world's
 * list, updating contacts and handing those that are refused or no longer overlap to destroy,
 * which undoes the linking. m_world must be set before addPair, destroy or collide runs, because
 * the list head and the count live there.
 */
#include "physics/dynamics/KpContactManager.h"

#include "physics/collision/KpDynamicTreeBroadPhase.h"
#include "physics/collision/KpPlacedBox.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpContactFilter.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/contacts/KpContact.h"

namespace physics {

KpContactPoint KpContactManager::s_evalCP;

KpContactManager::KpContactManager()
    : m_broadPhase(std::make_unique<KpDynamicTreeBroadPhase>()),
      m_contactFilter(&KpContactFilter::kp_defaultFilter),
      m_contactListener(&KpContactListener::kp_defaultListener),
      m_contactFactory(nullptr) {}

KpContactManager::~KpContactManager() = default;

void KpContactManager::addPair(KpFixture* fixtureA, KpFixture* fixtureB) {
  KpBody* bodyA = fixtureA->getBody();
  KpBody* bodyB = fixtureB->getBody();
  if (bodyA == bodyB) return;

  // A pair that already has a contact is dropped. Both fixture orders are compared because the
  // factory may have stored them the other way round, so (A, B) also matches a contact held as (B,
  // A).
  for (KpContactEdge* edge = bodyB->getContactList(); edge != nullptr; edge = edge->next) {
    if (edge->other != bodyA) continue;
    KpFixture* fA = edge->contact->getFixtureA();
    KpFixture* fB = edge->contact->getFixtureB();
    if ((fA == fixtureA && fB == fixtureB) || (fA == fixtureB && fB == fixtureA)) return;
  }
  if (!bodyB->shouldCollide(bodyA)) return;
  if (!m_contactFilter->shouldCollide(fixtureA, fixtureB)) return;

  KpContact* c = m_contactFactory.create(fixtureA, fixtureB);
  if (c == nullptr) return;

  // The factory may have exchanged the fixtures.
  fixtureA = c->getFixtureA();
  fixtureB = c->getFixtureB();
  bodyA = fixtureA->getBody();
  bodyB = fixtureB->getBody();

  // Linking at the head means a walk of the list already under way does not reach the new contact.
  c->m_prev = nullptr;
  c->m_next = m_world->m_contactList;
  if (m_world->m_contactList != nullptr) m_world->m_contactList->m_prev = c;
  m_world->m_contactList = c;

  // The list nodes are members of the contact itself. Body A's node names body B as the other and
  // the reverse, which is what the duplicate search above compares.
  c->m_nodeA.contact = c;
  c->m_nodeA.other = bodyB;
  c->m_nodeA.prev = nullptr;
  c->m_nodeA.next = bodyA->m_contactList;
  if (bodyA->m_contactList != nullptr) bodyA->m_contactList->prev = &c->m_nodeA;
  bodyA->m_contactList = &c->m_nodeA;

  c->m_nodeB.contact = c;
  c->m_nodeB.other = bodyA;
  c->m_nodeB.prev = nullptr;
  c->m_nodeB.next = bodyB->m_contactList;
  if (bodyB->m_contactList != nullptr) bodyB->m_contactList->prev = &c->m_nodeB;
  bodyB->m_contactList = &c->m_nodeB;

  ++m_world->m_contactCount;
}

void KpContactManager::findNewContacts() { m_broadPhase->updatePairs(*this); }

void KpContactManager::destroy(KpContact* c) {
  KpBody* bodyA = c->getFixtureA()->getBody();
  KpBody* bodyB = c->getFixtureB()->getBody();

  // The listener is told while the contact is still linked and its fixtures can be read; a contact
  // that is not touching ends silently.
  if (c->isTouching()) m_contactListener->endContact(c);

  if (c->m_prev != nullptr) c->m_prev->m_next = c->m_next;
  if (c->m_next != nullptr) c->m_next->m_prev = c->m_prev;
  if (c == m_world->m_contactList) m_world->m_contactList = c->m_next;

  if (c->m_nodeA.prev != nullptr) c->m_nodeA.prev->next = c->m_nodeA.next;
  if (c->m_nodeA.next != nullptr) c->m_nodeA.next->prev = c->m_nodeA.prev;
  if (&c->m_nodeA == bodyA->m_contactList) bodyA->m_contactList = c->m_nodeA.next;

  if (c->m_nodeB.prev != nullptr) c->m_nodeB.prev->next = c->m_nodeB.next;
  if (c->m_nodeB.next != nullptr) c->m_nodeB.next->prev = c->m_nodeB.prev;
  if (&c->m_nodeB == bodyB->m_contactList) bodyB->m_contactList = c->m_nodeB.next;

  // Comes last, since the neighbours are relinked through pointers held inside the contact.
  m_contactFactory.destroy(c);
  --m_world->m_contactCount;
}

namespace {
// Marks the pass of collide in a locked world, within which a fixture's box placement is shared
// by its pairs; the pass closes also when a listener throws. Unlocked (called by hand), the
// listeners may move bodies, and every pair places its boxes itself.
struct PlacementPass {
  explicit PlacementPass(bool locked) : open(locked) {
    if (open) KpPlacedBox::beginPass();
  }
  ~PlacementPass() {
    if (open) KpPlacedBox::endPass();
  }
  bool open;
  PlacementPass(const PlacementPass&) = delete;
  PlacementPass& operator=(const PlacementPass&) = delete;
};
}  // namespace

void KpContactManager::collide() {
  const PlacementPass pass(m_world->isLocked());
  KpContact* c = m_world->m_contactList;
  // The tree broad phase (the world's own) is tested without a virtual call per contact, as
  // long as it is still the one in use (a listener may replace it within the pass).
  const auto* tree = dynamic_cast<const KpDynamicTreeBroadPhase*>(m_broadPhase.get());
  // Stays null when the broad phase is of another kind; the comparison below then fails and the
  // ordinary virtual call is used, so tree is never dereferenced as null.
  const IBroadPhase* treeBroadPhase = tree;
  const auto overlaps = [this, tree, treeBroadPhase](KpDynamicTreeNode* a, KpDynamicTreeNode* b) {
    const IBroadPhase* broadPhase = m_broadPhase.get();
    return broadPhase == treeBroadPhase ? tree->KpDynamicTreeBroadPhase::testOverlap(a, b)
                                        : broadPhase->testOverlap(a, b);
  };
  while (c != nullptr) {
    KpFixture* fixtureA = c->getFixtureA();
    KpFixture* fixtureB = c->getFixtureB();
    KpBody* bodyA = fixtureA->getBody();
    KpBody* bodyB = fixtureB->getBody();
    // With both bodies asleep the contact is kept as it is, without filtering, overlap test or
    // update; one awake body is enough to process it.
    if (!bodyA->isAwake() && !bodyB->isAwake()) {
      c = c->getNext();
      continue;
    }
    // The filters are asked again only for a flagged contact, and the flag is cleared once the
    // pair passes.
    if ((c->m_flags & KpContact::e_filterFlag) != 0) {
      if (!bodyB->shouldCollide(bodyA) || !m_contactFilter->shouldCollide(fixtureA, fixtureB)) {
        // The successor is read first because destroy gives the contact back to the factory.
        KpContact* next = c->getNext();
        destroy(c);
        c = next;
        continue;
      }
      c->m_flags &= ~KpContact::e_filterFlag;
    }
    if (!overlaps(fixtureA->m_proxy, fixtureB->m_proxy)) {
      KpContact* next = c->getNext();
      destroy(c);
      c = next;
      continue;
    }
    c->update(m_contactListener);
    c = c->getNext();
  }
}

}  // namespace physics
