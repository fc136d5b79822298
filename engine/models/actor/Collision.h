#pragma once
// One collision between two actors as seen from one of them ("this" and "other"), handed to
// collision listeners. Also the table of group-pair responses ("sensor" lets two groups pass
// through each other while their collisions are still reported).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/models/actor/CollisionPoint.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace physics {
class KpContact;
class KpFixture;
struct KpManifold;
}  // namespace physics

namespace kettrin::models {
class Actor;
}
namespace kettrin::models::collision {
class Mask;
}

namespace kettrin::models::actor {

class Collision;
using CollisionPtr = std::shared_ptr<Collision>;

// A script value kept alive by the values that hold it (the pool never hands out a record
// that someone still holds).
class Collision : public platform::Reflected, public std::enable_shared_from_this<Collision> {
  KETTRIN_REFLECTED(Collision)
  std::string toText() const override { return "[object Collision]"; }
  bool thisFromTop = false;
  bool thisFromLeft = false;
  bool thisFromBottom = false;
  bool thisFromRight = false;
  bool thisCollidedWithActor = false;
  bool thisCollidedWithTile = false;
  bool thisCollidedWithSensor = false;
  bool thisCollidedWithTerrain = false;
  bool otherFromTop = false;
  bool otherFromLeft = false;
  bool otherFromBottom = false;
  bool otherFromRight = false;
  bool otherCollidedWithActor = false;
  bool otherCollidedWithTile = false;
  bool otherCollidedWithSensor = false;
  bool otherCollidedWithTerrain = false;
  // Shared with a mirrored record.
  std::shared_ptr<std::vector<CollisionPointPtr>> points;
  // What the engine filled the record with; a listener may keep the record past a scene
  // change, so each reads as null once its object is freed.
  platform::Ref<Actor> thisActor;
  platform::Ref<Actor> otherActor;
  platform::Ref<physics::KpFixture> thisShape;
  platform::Ref<physics::KpFixture> otherShape;
  platform::Ref<Actor> actorA;
  platform::Ref<Actor> actorB;
  platform::Ref<collision::Mask> maskA;
  platform::Ref<collision::Mask> maskB;
  int32_t groupA = 0;
  int32_t groupB = 0;
  platform::Rectangle bounds;
  bool useBounds = false;
  bool remove = false;
  bool solidCollision = false;
  // The mirror made by switchData; the two records refer to each other without owning.
  std::weak_ptr<Collision> linkedCollision;

  // Records live in shared pointers (make them with std::make_shared or get()).
  Collision();
  // The storage of its point list, when no mirror shares it, is kept for a later record.
  ~Collision() override;
  // Room for `n` points in its list: while the list is empty, the storage of a record gone
  // when one has enough.
  void reservePoints(std::size_t n);

  void clear();
  // Makes c the mirror of this record and returns it; null gives null.
  Collision* switchData(Collision* c);

  // Spare records, used last in, first out. A record still held by someone other than the
  // pool (a listener kept it) is never handed out again.
  static std::vector<CollisionPtr> recycledCollisions;
  // Group key -> group key -> response text.
  static std::map<int32_t, std::map<int32_t, std::string>> collisionResponses;

  static CollisionPtr get();
  static void recycle(const CollisionPtr& c);
  // a, b: an ActorType (its group), a Group (its ID), anything else -1.
  static void addResponse(const platform::Value& a, const platform::Value& b, const std::string& response);
  static void addResponse(int32_t keyA, int32_t keyB, const std::string& response);
  static void preSolve(physics::KpContact* contact, const physics::KpManifold* manifold);
  static void resetStatics();
};

}  // namespace kettrin::models::actor
