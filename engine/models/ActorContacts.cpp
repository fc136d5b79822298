// Physics contacts of an actor: the tables the contact listener keeps, the collision records
// made from them once a step, and their dispatch.
#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "platform/runtime/BlockPool.h"
#include "engine/models/Region.h"
#include "engine/utils/ScratchVector.h"
#include "physics/collision/KpManifold.h"
#include "physics/collision/KpWorldManifold.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/KpContact.h"

namespace kettrin::models {

namespace {

// Gives null for a missing fixture and for user data that is not an Actor, so a caller has to test
// the result before using it.
Actor* actorOf(const physics::KpFixture* fixture) {
  return fixture != nullptr ? dynamic_cast<Actor*>(fixture->getUserData()) : nullptr;
}

// An ordinary actor: neither a region, nor the tile terrain, nor a terrain region.
bool ordinary(const Actor* a) {
  return a->groupID != GameModel::REGION_ID && a->groupID != GameModel::TERRAIN_ID && !a->isTerrainRegion;
}

// The contact's points, or 0 when its manifold holds none (sensor contacts never have any).
int32_t pointCount(physics::KpContact* contact) {
  const physics::KpManifold* m = contact->getManifold();
  return m != nullptr ? m->m_pointCount : 0;
}

}  // namespace

// Describes the contact from this actor's side. Fixture A is this side when its actor is this one;
// in every other case B is taken as this side without a further test, so the contact must really
// involve this actor.
void Actor::fillCollision(actor::Collision& record, physics::KpContact* contact) {
  physics::KpFixture* fa = contact->getFixtureA();
  physics::KpFixture* fb = contact->getFixtureB();
  Actor* a = actorOf(fa);
  Actor* b = actorOf(fb);
  const bool thisIsA = a == this;
  record.thisShape = thisIsA ? fa : fb;
  record.otherShape = thisIsA ? fb : fa;
  record.otherActor = thisIsA ? b : a;
  record.thisActor = this;
  record.actorA = a;
  record.actorB = b;
  Actor* other = record.otherActor;
  physics::KpBody* thisBody = record.thisShape != nullptr ? record.thisShape->getBody() : nullptr;
  physics::KpBody* otherBody = record.otherShape != nullptr ? record.otherShape->getBody() : nullptr;
  physics::KpBody* bodyA = fa != nullptr ? fa->getBody() : nullptr;
  physics::KpBody* bodyB = fb != nullptr ? fb->getBody() : nullptr;

  // When this actor's own shape is a sensor the record gets no points and no side flags; the kind
  // flags further down are still set.
  const bool sensor = record.thisShape != nullptr && record.thisShape->isSensor();
  const int32_t count = sensor ? 0 : pointCount(contact);
  if (count > 0) {
    record.reservePoints(static_cast<std::size_t>(count));
    // The member manifold is working storage that the next getWorldManifold call overwrites, here
    // or in refreshCollision. The normal and points are therefore copied out of it at once.
    contact->getWorldManifold(*manifold);
    const double nx = manifold->m_normal.x, ny = manifold->m_normal.y;
    // The index is held below both the contact's count and the size of the point list, so a
    // shorter list is never read past its end.
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(manifold->m_points.size()); ++i) {
      const physics::KpVec2& p = manifold->m_points[static_cast<std::size_t>(i)];
      record.points->push_back(actor::CollisionPoint::get(p.x, p.y, nx, ny));
      // The same normal means opposite sides for the two bodies. With normal (0, 1) and this actor
      // as A, ny > 0 sets thisFromBottom, while the other body, as B, gets otherFromTop. A
      // component of 0 sets neither side of its axis, and the || keeps a side that an earlier
      // point has set.
      auto sides = [&](physics::KpBody* who, bool& top, bool& bottom, bool& left, bool& right) {
        if (who == bodyA) {
          top = top || ny < 0;
          bottom = bottom || ny > 0;
          left = left || nx < 0;
          right = right || nx > 0;
        } else if (who == bodyB) {
          top = top || ny > 0;
          bottom = bottom || ny < 0;
          left = left || nx > 0;
          right = right || nx < 0;
        }
      };
      sides(thisBody, record.thisFromTop, record.thisFromBottom, record.thisFromLeft, record.thisFromRight);
      sides(otherBody, record.otherFromTop, record.otherFromBottom, record.otherFromLeft, record.otherFromRight);
    }
  }
  // The kind flags describe the two parties, whatever the contact's points.
  if (other != nullptr) {
    // The flags are crosswise: those named for this actor tell what kind the other one is, and
    // those named for the other tell what this one is. Without an other actor the first three keep
    // the record's own starting values.
    record.thisCollidedWithActor = ordinary(other);
    record.thisCollidedWithTerrain = other->isTerrainRegion;
    record.thisCollidedWithTile = other->groupID == GameModel::TERRAIN_ID;
  }
  record.otherCollidedWithActor = ordinary(this);
  record.otherCollidedWithTerrain = isTerrainRegion;
  record.otherCollidedWithTile = groupID == GameModel::TERRAIN_ID;
  record.thisCollidedWithSensor = record.otherShape != nullptr && record.otherShape->isSensor();
  record.otherCollidedWithSensor = sensor;
}

// Updates the points of a record kept from an earlier step and leaves its side and kind flags as
// fillCollision set them. Point objects are reused in place: if the record had two points and the
// contact now has one, the first is rewritten and the second goes back to the pool.
void Actor::refreshCollision(actor::Collision& record, physics::KpContact* contact) {
  const bool sensor = record.thisShape != nullptr && record.thisShape->isSensor();
  const int32_t count = sensor ? 0 : pointCount(contact);
  auto& pts = *record.points;
  std::size_t i = 0;
  if (count > 0) {
    contact->getWorldManifold(*manifold);
    const double nx = manifold->m_normal.x, ny = manifold->m_normal.y;
    for (int32_t k = 0; k < count && k < static_cast<int32_t>(manifold->m_points.size()); ++k, ++i) {
      const physics::KpVec2& p = manifold->m_points[static_cast<std::size_t>(k)];
      if (i < pts.size()) {
        pts[i]->x = p.x;
        pts[i]->y = p.y;
        pts[i]->normalX = nx;
        pts[i]->normalY = ny;
      } else {
        pts.push_back(actor::CollisionPoint::get(p.x, p.y, nx, ny));
      }
    }
  }
  // Here i is the number of points that are current. For a sensor or an empty manifold it is 0, so
  // the whole list is emptied.
  while (pts.size() > i) {
    actor::CollisionPoint::free(pts.back());
    pts.pop_back();
  }
}

// Works in two passes: it first gives every live contact an up-to-date record, then announces the
// records. A contact that lasts keeps its one record under its key and is announced again on each
// call until removeCollision takes the record out.
void Actor::handleCollisions() {
  if (contactCount > 0 && contacts && collisions) {
    for (const auto& [key, contact] : contacts->entries()) {
      if (contact == nullptr) continue;
      if (actor::CollisionPtr* kept = collisions->get(key); kept != nullptr && *kept) {
        refreshCollision(**kept, contact);
      } else {
        auto record = platform::makePooled<actor::Collision>();
        fillCollision(*record, contact);
        collisions->set(key, std::move(record));
        ++collisionsCount;
      }
    }
  }
  // collisionsCount rises when a record is made above and falls in removeCollision; at 0 there is
  // nothing to announce and no snapshot is built.
  if (collisionsCount <= 0 || !collisions) return;
  // Listeners may end contacts (recycling, destruction): walk a snapshot of the records and
  // hold each one for its dispatch.
  utils::ScratchVector<actor::CollisionPtr> snapshot;
  // Copying the shared pointers keeps a record alive even if a listener ends its contact halfway
  // through the walk. Such a record is still dispatched, but with both of its shapes null.
  for (const auto& entry : collisions->entries()) snapshot->push_back(entry.second);
  for (const actor::CollisionPtr& record : *snapshot) {
    // A listener of the previous record may have destroyed this actor, and destroy() releases the
    // lists used below.
    if (destroyed) return;
    if (!record || record->thisActor == nullptr || record->otherActor == nullptr) continue;
    // Both actors have to accept collisions. A record skipped here stays in the table, so it is
    // announced in a later step once both flags are set.
    if (!record->thisActor->handlesCollisions || !record->otherActor->handlesCollisions) continue;
    // Set before the listeners run, so they already see the current partner.
    lastCollided = record->otherActor;
    Engine::invokeListeners2(collisionListeners, record);
    if (Engine::engine != nullptr) Engine::engine->handleCollision(this, record);
  }
}

// contactCount lets handleCollisions pass over the contact table while it is 0. The matching
// decrement is in removeContact(KpContact*).
void Actor::addContact(physics::KpContact* contact) {
  if (!contacts || contact == nullptr) return;
  contacts->set(contact->key, contact);
  ++contactCount;
}

// The collision record goes together with its contact, whether or not the contact table knows the
// key. The count drops only when the table reports a removal, so ending the same contact twice
// does not lower it twice.
void Actor::removeContact(physics::KpContact* contact) {
  if (contact == nullptr) return;
  removeCollision(contact->key);
  if (removeContact(contact->key)) --contactCount;
}

// Region contacts have a table of their own and touch neither contactCount nor the collision
// records, so handleCollisions does not announce them from here.
void Actor::addRegionContact(physics::KpContact* contact) {
  if (regionContacts && contact != nullptr) regionContacts->set(contact->key, contact);
}

void Actor::removeRegionContact(physics::KpContact* contact) {
  if (regionContacts && contact != nullptr) regionContacts->unset(contact->key);
}

// --- the contact listener's view ---

void Actor::setContact(int32_t key, physics::KpContact* contact) {
  // Changes the table alone. contactCount stays as it is, and handleCollisions does not read the
  // table while that count is 0.
  if (contacts) contacts->set(key, contact);
}

// The result tells whether an entry was removed; removeContact(KpContact*) depends on it to keep
// contactCount right.
bool Actor::removeContact(int32_t key) { return contacts && contacts->unset(key); }

void Actor::setRegionContact(int32_t key, physics::KpContact* contact) {
  if (regionContacts) regionContacts->set(key, contact);
}

void Actor::removeRegionContact(int32_t key) {
  if (regionContacts) regionContacts->unset(key);
}

// Stops at the first contact for which visit returns true. The walk goes over the table itself,
// not over a snapshot as in handleCollisions, so visit should not add or remove region contacts.
bool Actor::anyRegionContact(const std::function<bool(physics::KpContact*)>& visit) const {
  if (!regionContacts) return false;
  for (const auto& entry : regionContacts->entries()) {
    if (entry.second != nullptr && visit(entry.second)) return true;
  }
  return false;
}

// Returns true when the key had an entry, even an empty one, and lowers collisionsCount in just
// that case.
bool Actor::removeCollision(int32_t key) {
  if (!collisions) return false;
  actor::CollisionPtr* found = collisions->get(key);
  if (found == nullptr) return false;
  // found points into the table, so the pointer is copied before unset removes the entry; the copy
  // also keeps the record alive for the steps below.
  actor::CollisionPtr record = *found;
  collisions->unset(key);
  --collisionsCount;
  if (record) {
    // The contact has ended, often because one of its fixtures is being destroyed (a new
    // animation with another shape): a record still held for its dispatch must not reach
    // them, so its sides fall back to their actors.
    record->thisShape = nullptr;
    record->otherShape = nullptr;
    // The points of a record a listener kept stay with it; the pool never hands them out again.
    if (record.use_count() == 1 && record->points.use_count() == 1) {
      auto& pts = *record->points;
      while (!pts.empty()) {
        actor::CollisionPoint::free(pts.back());
        pts.pop_back();
      }
    }
  }
  return true;
}

void Actor::regionAddActor(physics::KpActor* actor) { (void)actor; }
void Actor::regionRemoveActor(physics::KpActor* actor) { (void)actor; }

}  // namespace kettrin::models
