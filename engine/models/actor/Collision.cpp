/*
 * Keeps one actor's view of a contact, pools such records, and lets chosen pairs of groups pass
 * through each other. A record comes from get(), is filled in, can be mirrored by switchData() for
 * the actor on the other side, and goes back through recycle(), which clears it. Mirrored records
 * share one point list, so clearing and destruction look at its use count first. The response
 * table is static and separate from the records: addResponse() fills it and preSolve() reads it by
 * the group IDs of a contact's two bodies.
 */
#include "engine/models/actor/Collision.h"

#include "engine/models/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/KpContact.h"
#include "platform/runtime/BlockPool.h"

namespace kettrin::models::actor {

std::vector<CollisionPtr> Collision::recycledCollisions;
std::map<int32_t, std::map<int32_t, std::string>> Collision::collisionResponses;

namespace {

using PointVector = std::vector<CollisionPointPtr>;
// The storage of the point lists of records gone: a record given points takes one
// (reservePoints), so that a contact with as many points as one before it allocates nothing.
using SparePoints = platform::SpareStorage<PointVector, 256, 16>;

}  // namespace

// The list just made has a use count of 1, so clear() empties it in place and makes no second one.
Collision::Collision() : points(platform::makePooled<PointVector>()) { clear(); }

Collision::~Collision() {
  // Only a list no one else holds (no mirror shares it) gives up its storage.
  if (points && points.use_count() == 1) SparePoints::give(*points);
}

void Collision::reservePoints(std::size_t n) {
  // A reused record keeps the capacity of its earlier contacts: with room for 4 points, a call for
  // 2 does nothing.
  if (!points || points->capacity() >= n) return;
  // Spare storage is tried only while the list is empty, since points already in it must survive;
  // reserve() below keeps them.
  if (points->empty() && SparePoints::take(n, *points)) return;
  points->reserve(n);
}

void Collision::clear() {
  // A mirrored record shares the point list; clearing gives this record a list of its own.
  if (points.use_count() > 1) {
    // In a mirrored pair the count is 2: the first record cleared leaves the old list to its
    // partner, whose own clear() then sees 1 and empties it in place. Emptying the shared list
    // here would take the points from a record still in use.
    points = platform::makePooled<PointVector>();
  } else {
    points->clear();
  }
  thisFromTop = thisFromLeft = thisFromBottom = thisFromRight = false;
  thisCollidedWithActor = thisCollidedWithTile = thisCollidedWithSensor = thisCollidedWithTerrain = false;
  otherFromTop = otherFromLeft = otherFromBottom = otherFromRight = false;
  otherCollidedWithActor = otherCollidedWithTile = otherCollidedWithSensor = otherCollidedWithTerrain = false;
  useBounds = false;
  remove = false;
  solidCollision = false;
  thisActor = otherActor = nullptr;
  thisShape = otherShape = nullptr;
  actorA = actorB = nullptr;
  maskA = maskB = nullptr;
  linkedCollision.reset();
  bounds = platform::Rectangle(0, 0, 0, 0);
}

// Fills c with the two viewpoints exchanged: what is "this" here becomes "other" there. c must be
// a different record, because the first assignments would otherwise overwrite fields that the
// later ones read.
Collision* Collision::switchData(Collision* c) {
  if (c == nullptr) return nullptr;
  c->thisActor = otherActor;
  c->thisShape = otherShape;
  c->thisFromTop = otherFromTop;
  c->thisFromLeft = otherFromLeft;
  c->thisFromBottom = otherFromBottom;
  c->thisFromRight = otherFromRight;
  c->thisCollidedWithActor = otherCollidedWithActor;
  c->thisCollidedWithTile = otherCollidedWithTile;
  c->thisCollidedWithSensor = otherCollidedWithSensor;
  c->thisCollidedWithTerrain = otherCollidedWithTerrain;
  c->otherActor = thisActor;
  c->otherShape = thisShape;
  c->otherFromTop = thisFromTop;
  c->otherFromLeft = thisFromLeft;
  c->otherFromBottom = thisFromBottom;
  c->otherFromRight = thisFromRight;
  c->otherCollidedWithActor = thisCollidedWithActor;
  c->otherCollidedWithTile = thisCollidedWithTile;
  c->otherCollidedWithSensor = thisCollidedWithSensor;
  c->otherCollidedWithTerrain = thisCollidedWithTerrain;
  // The A and B fields are copied unswapped, so both records name the same A and the same B.
  c->actorA = actorA;
  // Only the pointer is copied: a point added through one record shows in the other until either
  // is cleared.
  c->points = points;
  c->useBounds = useBounds;
  c->actorB = actorB;
  c->maskA = maskA;
  c->maskB = maskB;
  c->solidCollision = solidCollision;
  c->groupA = groupA;
  c->groupB = groupB;
  c->linkedCollision = weak_from_this();
  linkedCollision = c->weak_from_this();
  return c;
}

CollisionPtr Collision::get() {
  // A record that someone besides the pool still holds (a listener kept it) stays out of use.
  while (!recycledCollisions.empty()) {
    CollisionPtr c = std::move(recycledCollisions.back());
    recycledCollisions.pop_back();
    // A record recycled twice in a row is handed out once: the first pop sees a count of 2 and
    // drops its reference, the second sees 1 and returns it.
    if (c.use_count() == 1) return c;
  }
  return platform::makePooled<Collision>();
}

void Collision::recycle(const CollisionPtr& c) {
  if (!c) return;
  // Clearing first means the pool holds no actors, shapes or points. The points are merely
  // released, so a caller that wants them reused passes them to CollisionPoint::free before this.
  c->clear();
  recycledCollisions.push_back(c);
}

namespace {

// Types and groups share one key space: an ActorType with groupID 3 and the Group with ID 3 give
// the same key.
int32_t responseKey(const platform::Value& v) {
  if (auto* type = v.as<ActorType>()) return type->groupID;
  if (auto* group = v.as<Group>()) return group->ID;
  return -1;
}

}  // namespace

void Collision::addResponse(const platform::Value& a, const platform::Value& b, const std::string& response) {
  addResponse(responseKey(a), responseKey(b), response);
}

// Both orders are stored, so preSolve() needs one lookup whichever body comes first: keys 1 and 2
// fill [1][2] and [2][1]. A later call for the same pair replaces the text.
void Collision::addResponse(int32_t keyA, int32_t keyB, const std::string& response) {
  collisionResponses[keyA][keyB] = response;
  collisionResponses[keyB][keyA] = response;
}

void Collision::preSolve(physics::KpContact* contact, const physics::KpManifold* manifold) {
  (void)manifold;
  const int32_t gA = contact->getFixtureA()->getBody()->groupID;
  const int32_t gB = contact->getFixtureB()->getBody()->groupID;
  // find() is used because operator[] would add an empty row for each group without a response. A
  // missing pair, or a text other than "sensor", leaves the contact as it was.
  auto row = collisionResponses.find(gA);
  if (row == collisionResponses.end()) return;
  auto entry = row->second.find(gB);
  if (entry != row->second.end() && entry->second == "sensor") contact->setEnabled(false);
}

void Collision::resetStatics() {
  recycledCollisions.clear();
  collisionResponses.clear();
}

KETTRIN_REGISTER(Collision, "com.kettrin.models.actor.Collision", ::platform::NoBase) {
  c.field("thisFromTop", &Collision::thisFromTop);
  c.field("thisFromLeft", &Collision::thisFromLeft);
  c.field("thisFromBottom", &Collision::thisFromBottom);
  c.field("thisFromRight", &Collision::thisFromRight);
  c.field("thisCollidedWithActor", &Collision::thisCollidedWithActor);
  c.field("thisCollidedWithTile", &Collision::thisCollidedWithTile);
  c.field("thisCollidedWithSensor", &Collision::thisCollidedWithSensor);
  c.field("thisCollidedWithTerrain", &Collision::thisCollidedWithTerrain);
  c.field("otherFromTop", &Collision::otherFromTop);
  c.field("otherFromLeft", &Collision::otherFromLeft);
  c.field("otherFromBottom", &Collision::otherFromBottom);
  c.field("otherFromRight", &Collision::otherFromRight);
  c.field("otherCollidedWithActor", &Collision::otherCollidedWithActor);
  c.field("otherCollidedWithTile", &Collision::otherCollidedWithTile);
  c.field("otherCollidedWithSensor", &Collision::otherCollidedWithSensor);
  c.field("otherCollidedWithTerrain", &Collision::otherCollidedWithTerrain);
  c.field("groupA", &Collision::groupA);
  c.field("groupB", &Collision::groupB);
  c.field("useBounds", &Collision::useBounds);
  c.field("remove", &Collision::remove);
  c.field("solidCollision", &Collision::solidCollision);
  // The actors, shapes and points that the engine filled the record with: read only (the pool
  // hands the record out again, and the engine owns what it refers to); `points` reads as a
  // new list of the record's own points.
  c.readOnly("thisActor", [](const Collision& r) { return platform::Value(r.thisActor); }, "object");
  c.readOnly("otherActor", [](const Collision& r) { return platform::Value(r.otherActor); }, "object");
  c.readOnly("actorA", [](const Collision& r) { return platform::Value(r.actorA); }, "object");
  c.readOnly("actorB", [](const Collision& r) { return platform::Value(r.actorB); }, "object");
  c.readOnly("thisShape", [](const Collision& r) { return platform::Value(r.thisShape); }, "object");
  c.readOnly("otherShape", [](const Collision& r) { return platform::Value(r.otherShape); }, "object");
  c.readOnly(
      "points",
      [](const Collision& r) {
        platform::Value out = platform::Value::newList();
        if (r.points) {
          // valueOf() marks the point as given to a script, which makes CollisionPoint::get()
          // renew its handle before reuse; a Value built directly from the point would skip that
          // mark.
          for (const CollisionPointPtr& p : *r.points) out.list()->push_back(p->valueOf());
        }
        return out;
      },
      "list");
}

}  // namespace kettrin::models::actor
