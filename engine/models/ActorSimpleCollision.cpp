// Mask-based collision of actors that do without the physics engine: moves with the
// destination test, the sweep and the snap; the queries; the record cycle.
#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/Region.h"
#include "engine/utils/ScratchVector.h"
#include "engine/models/actor/Group.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Mask.h"
#include "physics/dynamics/KpBody.h"

namespace kettrin::models {

namespace {

// Moves actors by testing their masks against the groups their hitbox lists, and keeps a table of
// the resulting contacts. A move first marks the old records for removal, then moves x and y in
// turn; hits gather in collidedList, and getAllCollisionInfo turns them into a record for this
// actor and a mirror for the other. Adding a record for a contact already in the table clears the
// mark, so the contact survives. handleCollisionsSimple reports the unmarked records to listeners,
// and disposeRemovedCollisionInfo drops the marked ones. The box tests read colX and colY, so
// recomputeCorner has to follow a change of position before they run.
constexpr int32_t kTileActorID = 100000000;

// Edges count as meeting: a box at 0 with width 32 meets one that starts at 32. This is the cheap
// test that runs before the masks.
bool boxesMeet(const Actor* a, const Actor* b) {
  return b->colX <= a->colX + a->cacheWidth && b->colY <= a->colY + a->cacheHeight &&
         a->colX <= b->colX + b->cacheWidth && a->colY <= b->colY + b->cacheHeight;
}

// An actor under normal physics answers with its body's group, which may differ from its own
// groupID; this group selects the row and entry in collisionResponses.
int32_t responseGroup(const Actor* a) {
  if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS && a->body != nullptr) return a->body->groupID;
  return a->groupID;
}

}  // namespace

// The mask test of a candidate that meets the actor's box; `used` is the candidate's mask
// that took part (null for a maskless candidate hit on its box).
bool Actor::maskHit(Actor* other, collision::Mask*& used) {
  // With a mask of its own the actor tests the candidate's mask, or its HITBOX if it has none. A
  // candidate with neither is no hit, even though the boxes meet.
  if (_mask) {
    collision::Mask* m = other->_mask ? other->_mask.get() : other->HITBOX.get();
    used = m;
    return m != nullptr && _mask->collide(m);
  }
  if (!other->_mask) {
    used = nullptr;
    return true;
  }
  // Here only the candidate has a mask, so the roles swap and its mask is tested against this
  // actor's HITBOX.
  used = other->_mask.get();
  return HITBOX && other->_mask->collide(HITBOX.get());
}

// Puts the actor at (x, y) for the length of visit and then back, so a query leaves the position
// unchanged. The old position is kept in _x and _y, so a testAt nested inside visit would
// overwrite it.
template <class Visit>
void Actor::testAt(double x, double y, Visit&& visit) {
  _x = realX;
  _y = realY;
  realX = x;
  realY = y;
  recomputeCorner();
  try {
    visit();
  } catch (...) {
    // An exception from visit must not leave the actor at the test position, so position and
    // corner are restored before it goes on.
    realX = _x;
    realY = _y;
    recomputeCorner();
    throw;
  }
  realX = _x;
  realY = _y;
  recomputeCorner();
}

// Returns the first hit in group order and leaves that hit's mask in colMask, which is null for a
// maskless hit and keeps its former value when nothing is hit. An unknown group gives null.
Actor* Actor::collide(int32_t group, double x, double y) {
  Actor* result = nullptr;
  Engine* e = Engine::engine;
  actor::Group* g = e != nullptr ? e->getGroup(group) : nullptr;
  if (g == nullptr) return nullptr;
  testAt(x, y, [&] {
    for (std::size_t i = 0; i < g->list.size(); ++i) {
      Actor* m = g->list[i];
      if (m == nullptr || m == this || m->recycled || !m->collidable || !boxesMeet(this, m)) continue;
      collision::Mask* used = nullptr;
      if (maskHit(m, used)) {
        colMask = used;
        result = m;
        return;
      }
    }
  });
  return result;
}

// Unlike collide, this gathers every hit of the group and adds only actors not yet in the list.
// moveAxis relies on that: the list grows only when a step meets somebody new.
void Actor::collideInto(int32_t group, double x, double y, std::vector<Actor*>& list) {
  Engine* e = Engine::engine;
  actor::Group* g = e != nullptr ? e->getGroup(group) : nullptr;
  if (g == nullptr) return;
  testAt(x, y, [&] {
    for (std::size_t i = 0; i < g->list.size(); ++i) {
      Actor* m = g->list[i];
      if (m == nullptr || m == this || m->recycled || !m->collidable || !boxesMeet(this, m)) continue;
      collision::Mask* used = nullptr;
      if (maskHit(m, used) && std::find(list.begin(), list.end(), m) == list.end()) list.push_back(m);
    }
  });
}

// Appends to collidedList without clearing it and returns the last actor added. Hits that were
// listed before the call do not count, so the result can be null although the actor overlaps one
// of them.
Actor* Actor::collideTypes(const std::vector<int32_t>& groups, double x, double y) {
  const std::size_t before = collidedList.size();
  for (int32_t g : groups) {
    if (g == GameModel::REGION_ID) continue;
    collideInto(g, x, y, collidedList);
  }
  return collidedList.size() > before ? collidedList.back() : nullptr;
}

// Tests a single actor without looking at its group. Both actors must be collidable, and colMask
// is left alone.
Actor* Actor::collideWith(Actor* other, double x, double y) {
  if (other == nullptr) return nullptr;
  Actor* result = nullptr;
  testAt(x, y, [&] {
    if (!boxesMeet(this, other) || !collidable || !other->collidable) return;
    collision::Mask* used = nullptr;
    if (maskHit(other, used)) result = other;
  });
  return result;
}

void Actor::moveActorTo(double x, double y, bool noCollision, bool sweep) {
  moveActorBy(x - realX, y - realY, noCollision, sweep);
}

// The offset is built in the member _point, so whatever it held before is lost.
void Actor::moveActorTowards(double x, double y, double speed, bool noCollision, bool sweep) {
  _point->x = x - realX;
  _point->y = y - realY;
  _point->normalize(speed);
  moveActorBy(_point->x, _point->y, noCollision, sweep);
}

void Actor::moveActorBy(double x, double y, bool noCollision, bool sweep) {
  // A distance that is not a number is no move on its axis.
  if (std::isnan(x)) x = 0;
  if (std::isnan(y)) y = 0;
  // A zero move returns before the records are marked, so an actor that stands still keeps its
  // contacts.
  if (x == 0 && y == 0) return;
  clearCollisionInfoList();
  if (noCollision || !collidable || !HITBOX) {
    realX += x;
    realY += y;
    recomputeCorner();
    testRegionsAtDestination();
    return;
  }
  // The axes are resolved one after the other, y from the x already reached. An actor blocked
  // sideways can therefore still move up or down in the same call.
  if (x != 0) moveAxis(x, true, sweep);
  if (y != 0) moveAxis(y, false, sweep);
  recomputeCorner();
  testRegionsAtDestination();
}

void Actor::moveAxis(double d, bool horizontal, bool sweep) {
  // A copy, so a change to the hitbox's list while the move runs cannot disturb the loops below.
  const std::vector<int32_t> groups = HITBOX->collideTypes;
  double& pos = horizontal ? realX : realY;
  auto testGroups = [&](double p) {
    for (int32_t g : groups) {
      if (g == GameModel::REGION_ID) continue;
      if (horizontal) {
        collideInto(g, p, realY, collidedList);
      } else {
        collideInto(g, realX, p, collidedList);
      }
    }
  };

  collidedList.clear();
  listChecked = 0;
  // A move as long as the actor's smaller side could jump over a thin obstacle: sweep it.
  const double smaller = std::min(cacheWidth, cacheHeight);
  // Short moves get one test at the destination. For an actor of 32 by 8, a move of 10 is swept
  // because 10 >= 8, while a move of 5 is tested once.
  if (!sweep && !(std::fabs(d) >= smaller && smaller > 0)) {
    // The test position is rounded outward in the direction of travel: from 10.2 a move of 0.5 is
    // tested at 11, but the actor itself goes to 10.7.
    const double target = d > 0 ? std::ceil(pos + d) : std::floor(pos + d);
    testGroups(target);
    if (collidedList.empty()) {
      pos += d;
      return;
    }
    // The sweep has to find these actors again. If they stayed listed, collideInto would skip
    // them, the list would not grow and the obstacle would be passed.
    collidedList.clear();
  }

  while (d != 0) {
    // Steps are at most one pixel long, and the last takes what is left: 2.5 is walked as 1, 1 and
    // 0.5.
    const double step = std::clamp(d, -1.0, 1.0);
    const double p = step > 0 ? std::ceil(pos + step) : std::floor(pos + step);
    // Regions are tested at each step, so a swept actor also enters one that it passes through and
    // leaves behind.
    Actor* region = horizontal ? collide(GameModel::REGION_ID, p, realY) : collide(GameModel::REGION_ID, realX, p);
    if (region != nullptr && region->kind() == ActorKind::Region) static_cast<Region*>(region)->addActor(this);
    const std::size_t before = collidedList.size();
    testGroups(p);
    if (collidedList.size() > before) {
      // The result is null when none of the new hits is solid. Their records are made all the
      // same, and the actor moves on through them.
      actor::CollisionPtr c = horizontal ? getAllCollisionInfo(step, 0) : getAllCollisionInfo(0, step);
      if (c) {
        if (horizontal) {
          xSpeed = 0;
        } else {
          ySpeed = 0;
        }
        if (c->useBounds) {
          // Snaps the actor flush to the obstacle. With bounds at x 100 and width 32 and an actor
          // reaching 16 to either side, it stops at 84 when moving right and at 148 when moving
          // left.
          const platform::Rectangle& b = c->bounds;
          if (horizontal) {
            pos = step > 0 ? b.x - std::ceil(adjustByWidth(true)) : b.x + b.width + std::floor(adjustByWidth(false));
          } else {
            pos = step > 0 ? b.y - std::ceil(adjustByHeight(true)) : b.y + b.height + std::floor(adjustByHeight(false));
          }
        }
        // The rest of the distance is dropped. Without bounds the actor stays where the previous
        // step left it.
        return;
      }
    }
    pos += step;
    d -= step;
  }
}

void Actor::testRegionsAtDestination() {
  // Without the physics engine regions are masks: every move's destination is tested, so an
  // actor that moves without collision testing still enters them.
  if (!Engine::NO_PHYSICS || kind_ != ActorKind::Actor || !collidable || Engine::engine == nullptr) return;
  actor::Group* g = Engine::engine->getGroup(GameModel::REGION_ID);
  if (g == nullptr) return;
  // Goes through the whole group instead of stopping at the first hit, so overlapping regions each
  // receive the actor.
  for (std::size_t i = 0; i < g->list.size(); ++i) {
    Actor* m = g->list[i];
    if (m == nullptr || m == this || m->kind() != ActorKind::Region || !boxesMeet(this, m)) continue;
    collision::Mask* used = nullptr;
    if (maskHit(m, used)) static_cast<Region*>(m)->addActor(this);
  }
}

// Distance from the actor's position to the side of its mask that was last checked, or half the
// width if that was no hitbox. With W 32 and a hitbox at _x 4 of _width 20, it is 16 - (32 - 24) =
// 8 to the right and 16 - 4 = 12 to the left.
double Actor::adjustByWidth(bool right) {
  const double W = cacheWidth;
  if (_mask && _mask->lastCheckedMask != nullptr && _mask->lastCheckedMask->isHitbox()) {
    auto* h = static_cast<collision::Hitbox*>(_mask->lastCheckedMask.get());
    return right ? 0.5 * W - (W - (h->_x + h->_width)) : 0.5 * W - h->_x;
  }
  return 0.5 * W;
}

// The vertical counterpart: with H 40, _y 10 and _height 26 it gives 16 downward and 10 upward.
double Actor::adjustByHeight(bool down) {
  const double H = cacheHeight;
  if (_mask && _mask->lastCheckedMask != nullptr && _mask->lastCheckedMask->isHitbox()) {
    auto* h = static_cast<collision::Hitbox*>(_mask->lastCheckedMask.get());
    return down ? 0.5 * H - (H - (h->_y + h->_height)) : 0.5 * H - h->_y;
  }
  return 0.5 * H;
}

// listChecked is a cursor into collidedList, so each hit is handled once even when later steps
// call this again. If several new hits are solid, the last one is returned and decides the snap.
actor::CollisionPtr Actor::getAllCollisionInfo(double xDir, double yDir) {
  actor::CollisionPtr result;
  while (listChecked < static_cast<int32_t>(collidedList.size())) {
    Actor* other = collidedList[static_cast<std::size_t>(listChecked)];
    ++listChecked;
    if (other->kind() == ActorKind::Region) {
      static_cast<Region*>(other)->addActor(this);
      continue;
    }
    actor::CollisionPtr info = actor::Collision::get();
    // Set anew for each hit, because the tests leave another candidate's mask here. A maskless
    // actor gives null, even if its HITBOX took part in the test.
    colMask = other->_mask.get();
    fillCollisionInfo(*info, other, xDir, yDir);
    addCollision(info);
    // Checked after addCollision, which may already have refilled the mirror of a replaced record.
    // The link is weak: the mirror lives on only if the other actor's table or somebody else holds
    // it.
    if (info->linkedCollision.expired()) {
      actor::CollisionPtr mirror = actor::Collision::get();
      info->switchData(mirror.get());
      other->addCollision(mirror);
    }
    if (info->solidCollision) result = info;
  }
  return result;
}

void Actor::fillCollisionInfo(actor::Collision& info, Actor* other, double xDir, double yDir) {
  if (other->kind() == ActorKind::Region) {
    static_cast<Region*>(other)->addActor(this);
    return;
  }
  info.actorA = info.thisActor = this;
  info.actorB = info.otherActor = other;
  info.maskA = _mask.get();
  info.maskB = colMask;
  info.solidCollision = _mask && _mask->solid && colMask != nullptr && colMask->solid;
  if (_mask && _mask->lastCheckedMask != nullptr) {
    info.groupA = _mask->lastCheckedMask->groupID;
    info.groupB = _mask->lastCheckedMask->lastColID;
  }
  // Empty means that no rule exists for the two groups, and the masks decide. A rule overrides
  // them: "sensor" makes the contact non-solid, any other text makes it solid.
  std::optional<bool> sensorResponse;
  auto row = actor::Collision::collisionResponses.find(responseGroup(this));
  if (row != actor::Collision::collisionResponses.end()) {
    auto entry = row->second.find(responseGroup(other));
    if (entry != row->second.end()) sensorResponse = entry->second == "sensor";
  }
  if (sensorResponse) info.solidCollision = !*sensorResponse;
  if (colMask != nullptr) {
    info.useBounds = true;
    info.bounds = colMask->lastBounds;
  }
  const bool tile = other->ID == kTileActorID;
  if (xDir != 0) {
    // Actors compare their corners: with colX 50 against 20 the other is on the left, so
    // thisFromLeft is true. For the tiles the direction of the move decides instead.
    info.thisFromLeft = tile ? xDir < 0 : colX > other->colX;
    info.thisFromRight = tile ? xDir > 0 : other->colX > colX;
    info.otherFromLeft = !info.thisFromLeft;
    info.otherFromRight = !info.thisFromRight;
    info.thisFromTop = info.thisFromBottom = info.otherFromTop = info.otherFromBottom = false;
  }
  if (yDir != 0) {
    info.thisFromTop = tile ? yDir < 0 : colY > other->colY;
    info.thisFromBottom = tile ? yDir > 0 : other->colY > colY;
    info.otherFromTop = !info.thisFromTop;
    info.otherFromBottom = !info.thisFromBottom;
    info.thisFromLeft = info.thisFromRight = info.otherFromLeft = info.otherFromRight = false;
  }
  // The same rule as for physics contacts: an ordinary actor is neither a region, nor the
  // tiles, nor a terrain region.
  auto ordinary = [](const Actor* a) {
    return a->groupID != GameModel::REGION_ID && a->groupID != GameModel::TERRAIN_ID && !a->isTerrainRegion;
  };
  info.thisCollidedWithActor = ordinary(other);
  info.thisCollidedWithTile = tile;
  info.thisCollidedWithSensor = sensorResponse ? *sensorResponse : !(colMask != nullptr && colMask->solid);
  info.thisCollidedWithTerrain = false;
  info.otherCollidedWithActor = ordinary(this);
  info.otherCollidedWithTile = tile;
  info.otherCollidedWithSensor = !(_mask && _mask->solid);
  info.otherCollidedWithTerrain = false;
}

// Looks for a record of the same two masks in either order and returns its key, or -1. A solid
// terrain contact must also share the axis, so a floor and a wall of one terrain mask keep
// separate records.
int32_t Actor::alreadyCollided(const actor::Collision& info) const {
  if (!simpleCollisions) return -1;
  for (const auto& [key, r] : simpleCollisions->entries()) {
    if (!r) continue;
    const bool same = (r->maskA == info.maskA && r->maskB == info.maskB) ||
                      (r->maskA == info.maskB && r->maskB == info.maskA);
    if (!same) continue;
    const bool tileA = r->maskA != nullptr && r->maskA->groupID == GameModel::TERRAIN_ID;
    const bool tileB = r->maskB != nullptr && r->maskB->groupID == GameModel::TERRAIN_ID;
    if (!r->solidCollision || (!tileA && !tileB)) return key;
    const bool rHorizontal = r->thisFromLeft || r->thisFromRight;
    const bool iHorizontal = info.thisFromLeft || info.thisFromRight;
    const bool rVertical = r->thisFromTop || r->thisFromBottom;
    const bool iVertical = info.thisFromTop || info.thisFromBottom;
    if ((rHorizontal && iHorizontal) || (rVertical && iVertical)) return key;
  }
  return -1;
}

actor::CollisionPtr Actor::addCollision(actor::CollisionPtr info) {
  if (!simpleCollisions || !info) return info;
  const int32_t k = alreadyCollided(*info);
  if (k == -1) {
    simpleCollisions->set(collisionsCount, info);
    ++collisionsCount;
    return info;
  }
  // Copied, so the old record stays alive after its slot is overwritten below.
  actor::CollisionPtr old = *simpleCollisions->get(k);
  if (old && old != info) {
    actor::CollisionPtr mirror = old->linkedCollision.lock();
    if (mirror) {
      // The other actor's record is refilled in place and unmarked, so its table keeps one entry
      // for this contact.
      info->switchData(mirror.get());
      mirror->remove = false;
    }
    info->remove = false;
    simpleCollisions->set(k, info);
    old->linkedCollision.reset();
    // A record that a script kept stays as the script saw it: only one held by nothing else
    // goes back to the pool.
    if (old.use_count() == 1) actor::Collision::recycle(old);
  } else {
    info->remove = false;
  }
  return info;
}

// Only marks the records, along with their mirrors in other actors' tables. A contact met again
// during the move loses the mark in addCollision.
void Actor::clearCollisionInfoList() {
  if (collisionsCount < 1 || !simpleCollisions) return;
  for (const auto& [key, r] : simpleCollisions->entries()) {
    if (!r) continue;
    r->remove = true;
    if (auto mirror = r->linkedCollision.lock()) mirror->remove = true;
  }
}

// Both are reset together: a cursor left beyond the end of the emptied list would skip the next
// hits.
void Actor::clearCollidedList() {
  collidedList.clear();
  listChecked = 0;
}

void Actor::handleCollisionsSimple() {
  if (collisionsCount < 1 || !simpleCollisions) return;
  // Listeners may change the table (a kill, a recycle): walk a snapshot, holding each record.
  utils::ScratchVector<actor::CollisionPtr> snapshot;
  for (const auto& entry : simpleCollisions->entries()) snapshot->push_back(entry.second);
  for (const actor::CollisionPtr& r : *snapshot) {
    // A listener may have destroyed this actor or marked a later record, so both are checked again
    // for each entry.
    if (destroyed) return;
    if (!r || r->remove) continue;
    lastCollided = r->otherActor;
    Engine::invokeListeners2(collisionListeners, r);
    if (Engine::engine != nullptr) Engine::engine->handleCollision(this, r);
  }
}

void Actor::disposeRemovedCollisionInfo() {
  if (collisionsCount < 1 || !simpleCollisions) return;
  int32_t highest = -1;
  for (int32_t key : simpleCollisions->keys()) {
    actor::CollisionPtr* r = simpleCollisions->get(key);
    if (r != nullptr && *r && (*r)->remove) {
      simpleCollisions->unset(key);
    } else {
      highest = std::max(highest, key);
    }
  }
  // The next key follows the highest one still in use. Of keys 0, 1 and 2, removing 2 gives 2, but
  // removing 1 leaves 3, so a new record cannot land on a live one.
  collisionsCount = highest + 1;
}

}  // namespace kettrin::models
