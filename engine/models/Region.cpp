/*
 * Tracks which actors are inside an area and tells listeners about changes. addActor and
 * removeActor update containedActors at once and queue the news in justAdded and justRemoved,
 * which innerUpdate drains into the listeners. Without physics, innerUpdate first tests the
 * contained actors against the region's mask and queues those that left. Positions passed to setX
 * and setY are centres, while setLocation takes the top-left corner.
 */
#include "engine/models/Region.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/models/GameModel.h"
#include "engine/models/RegionShapes.h"
#include "engine/models/collision/Mask.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models {

namespace {

// Runs while the base constructor's arguments are built, so it must cope with an empty list or a
// null first shape. Without physics the base gets no shape.
ActorShape firstShape(const ShapeList& shapes) {
  if (Engine::NO_PHYSICS || shapes.empty() || !shapes.front()) return {};
  return shapes.front();
}

}  // namespace

Region::Region(Engine* engine, double x, double y, const ShapeList& shapes, const platform::Rectangle& bounds)
    : Actor(ActorKind::Region, engine, -1, GameModel::REGION_ID, x, y, -1,
            Engine::NO_PHYSICS ? bounds.width : 1, Engine::NO_PHYSICS ? bounds.height : 1, nullptr, nullptr, nullptr,
            nullptr, false, false, false, false, firstShape(shapes), Engine::NO_PHYSICS, false,
            PhysicsMode::NORMAL_PHYSICS) {
  alwaysSimulate = true;
  isRegion = true;
  isTerrainRegion = false;
  solid = false;
  setName("Region");
  simpleBounds = bounds;
  copy = shapes.empty() ? nullptr : shapes.front();
  whenActorEntersListeners = RegionListeners::create();
  whenActorExitsListeners = RegionListeners::create();

  if (!Engine::NO_PHYSICS) {
    if (body != nullptr) {
      body->setSleepingAllowed(true);
      body->setAwake(false);
      body->setIgnoreGravity(true);
    }
    if (copy && copy->getType() == physics::KpShape::e_polygonShape) {
      isCircle = false;
      // The construction made the first shape's fixture; one fixture per shape, so a touch
      // is one contact.
      for (std::size_t i = 1; i < shapes.size() && body != nullptr; ++i) {
        if (!shapes[i]) continue;
        physics::KpFixtureDef fd;
        fd.shape = shapes[i].get();
        fd.density = 0.1;
        fd.friction = 1.0;
        fd.restitution = 0;
        fd.isSensor = true;
        fd.groupID = GameModel::INHERIT_ID;
        fd.userData = this;
        body->createFixture(fd);
      }
      double w = 0, h = 0;
      // The original sizes are what resetSize() returns to; if no size can be computed, the
      // region's sizes stay 0.
      if (regionshapes::polygonSize(shapes, w, h)) {
        regionWidth = originalWidth = cacheWidth = w;
        regionHeight = originalHeight = cacheHeight = h;
      }
    } else if (copy && copy->getType() == physics::KpShape::e_circleShape) {
      isCircle = true;
      // The radius is in physical units, the region's sizes in pixels.
      const double d = Engine::toPixelUnits(2 * copy->m_radius);
      regionWidth = originalWidth = cacheWidth = d;
      regionHeight = originalHeight = cacheHeight = d;
    }
  } else {
    regionWidth = originalWidth = cacheWidth = platform::roundHalfUp(std::fabs(bounds.width));
    regionHeight = originalHeight = cacheHeight = platform::roundHalfUp(std::fabs(bounds.height));
    // Shifts by half the size so that x and y name the centre: a 64 by 32 region gets the offset
    // (-32, -16).
    currOffset = platform::Point(-cacheWidth * 0.5, -cacheHeight * 0.5);
    resetReal(x, y);
  }
}

void Region::addActor(Actor* actor) {
  if (actor == nullptr || actor->ID == -1 || containedActors.count(actor->ID) > 0) return;
  containedActors[actor->ID] = actor;
  // An actor that left and came back before the next step cancels its pending exit, so neither
  // event is announced. One that entered and left in between stays in both queues and gets both,
  // entry first.
  auto it = std::find(justRemoved.begin(), justRemoved.end(), actor);
  if (it != justRemoved.end()) {
    justRemoved.erase(it);
    return;
  }
  justAdded.push_back(actor);
}

void Region::removeActor(Actor* actor) {
  if (actor == nullptr || actor->ID == -1) return;
  if (std::find(justRemoved.begin(), justRemoved.end(), actor) != justRemoved.end()) return;
  containedActors.erase(actor->ID);
  justRemoved.push_back(actor);
}

bool Region::containsActor(Actor* actor) const { return actor != nullptr && containedActors.count(actor->ID) > 0; }

void Region::recordExit(Actor* actor) {
  if (actor == nullptr || actor->ID == -1) return;
  if (std::find(justRemoved.begin(), justRemoved.end(), actor) != justRemoved.end()) return;
  containedActors.erase(actor->ID);
  justRemoved.push_back(actor);
}

void Region::innerUpdate(double elapsedTime, bool hudCheck) {
  (void)elapsedTime;
  (void)hudCheck;
  clearCollisionInfoList();

  if (Engine::NO_PHYSICS) {
    // Works on a copy because the loop erases from containedActors, which would invalidate the
    // iterator in use.
    std::vector<std::pair<int32_t, Actor*>> inside(containedActors.begin(), containedActors.end());
    for (const auto& [id, held] : inside) {
      // The held pointer is compared with the engine's current actor for that ID before anything
      // is read through the result, so a reused ID counts as an exit too.
      Actor* actor = Engine::engine != nullptr ? Engine::engine->getActor(id) : nullptr;
      // An actor that is gone, or parked, has left.
      if (actor == nullptr || actor != held || actor->recycled || actor->destroyed) {
        if (std::find(justRemoved.begin(), justRemoved.end(), held) == justRemoved.end()) {
          containedActors.erase(id);
          justRemoved.push_back(held);
        }
        continue;
      }
      if (!_mask) continue;
      // Falls back to the hitbox when the actor has no mask of its own; with neither, it is
      // recorded as having left.
      collision::Mask* theirs = actor->_mask ? actor->_mask.get() : actor->HITBOX.get();
      if (theirs != nullptr && _mask->collide(theirs)) continue;
      recordExit(actor);
    }
  }

  // Each actor is popped before its listeners run, so they may add or remove actors meanwhile. The
  // latest entry is announced first, and exits recorded by an entry listener still go out in this
  // step.
  while (!justAdded.empty()) {
    Actor* a = justAdded.back();
    justAdded.pop_back();
    Engine::invokeListeners2(whenActorEntersListeners, a);
  }
  while (!justRemoved.empty()) {
    Actor* a = justRemoved.back();
    justRemoved.pop_back();
    Engine::invokeListeners2(whenActorExitsListeners, a);
  }

  if (mouseOverListeners && !mouseOverListeners->empty()) runMouseStateMachine();
}

void Region::follow(Actor* actor) {
  if (actor == nullptr) return;
  setX(actor->realX + actor->cacheWidth * 0.5);
  setY(actor->realY + actor->cacheHeight * 0.5);
}

// The mouse is moved by the camera and divided by the scale to match region coordinates. Left and
// top edges count as inside, right and bottom do not: a region at 100 with width 50 includes 100
// but not 150.
bool Region::isMouseOver() {
  const double px = (Input::mouseX + Engine::cameraX) / Engine::SCALE;
  const double py = (Input::mouseY + Engine::cameraY) / Engine::SCALE;
  const double x = getX(true), y = getY(true);
  return x <= px && y <= py && px < x + regionWidth && py < y + regionHeight;
}

// With x 100 and width 50 the centre goes to 125.
void Region::setLocation(double x, double y) {
  setX(x + regionWidth * 0.5);
  setY(y + regionHeight * 0.5);
}

void Region::setRegionSize(double width, double height) {
  const double oldW = regionWidth, oldH = regionHeight;
  const double w = Engine::toPhysicalUnits(width);
  // A circle has one diameter for both sizes.
  const double h = isCircle ? w : Engine::toPhysicalUnits(height);
  auto shape = regionshapes::resizedShape(isCircle, w, h);
  if (body != nullptr && body->getFixtureList() != nullptr) {
    // The old fixtures go first, so a region made of several shapes ends up with this single one.
    regionshapes::clearFixtures(body);
    physics::KpFixtureDef fd;
    fd.shape = shape.get();
    fd.isSensor = true;
    fd.userData = this;
    fd.groupID = GameModel::INHERIT_ID;
    body->createFixture(fd);
    regionWidth = cacheWidth = Engine::toPixelUnits(w);
    regionHeight = cacheHeight = Engine::toPixelUnits(h);
  }
  setLocation(getX(true) + (regionWidth - oldW) * 0.5, getY(true) + (regionHeight - oldH) * 0.5);
}

// An object that is not an Actor becomes null in the cast, which addActor and removeActor ignore.
void Region::regionAddActor(physics::KpActor* actor) { addActor(dynamic_cast<Actor*>(actor)); }
void Region::regionRemoveActor(physics::KpActor* actor) { removeActor(dynamic_cast<Actor*>(actor)); }

}  // namespace kettrin::models
