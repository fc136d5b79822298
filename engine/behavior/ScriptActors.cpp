// The static scripting interface over actors and the physics world: creating, recycling and
// finding actors, actor types and groups; gravity, continuous collision and physics units.
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpWorld.h"
#include "platform/runtime/Log.h"

namespace kettrin::behavior {

using models::Actor;
using models::PhysicsMode;
using models::actor::ActorType;

namespace {

// The three creating methods below return through here when they fail as well as when they
// succeed, so a failed creation leaves null in lastCreatedActor instead of the actor from an
// earlier call. createActorInNextScene returns nothing and does not pass through here.
Actor* remember(Actor* actor) {
  Script::lastCreatedActor = actor;
  return actor;
}

}  // namespace

// ---- actors ----

Actor* Script::getLastCreatedActor() { return lastCreatedActor.get(); }

Actor* Script::createActor(ActorType* type, double x, double y, int32_t layerID) {
  if (engine == nullptr) return remember(nullptr);
  return remember(engine->createActorOfType(type, x, y, layerID));
}

Actor* Script::createRecycledActor(ActorType* type, double x, double y, int32_t layerOrder) {
  // The pools are kept by type, so there is nothing to revive without one.
  if (type == nullptr) {
    KLOG("Tried to create a recycled actor with no type.");
    return remember(nullptr);
  }
  if (engine == nullptr) return remember(nullptr);
  return remember(engine->getRecycledActorOfType(type, x, y, layerOrder));
}

Actor* Script::createRecycledActorOnLayer(ActorType* type, double x, double y, models::scene::layers::RegularLayer* layer) {
  if (type == nullptr) {
    KLOG("Tried to create a recycled actor with no type.");
    return remember(nullptr);
  }
  if (layer == nullptr) {
    KLOG("Tried to create a recycled actor on no layer.");
    return remember(nullptr);
  }
  if (engine == nullptr) return remember(nullptr);
  // The engine is given the layer's ID, not the pointer, so a null layer has to be turned away
  // before this line reads it.
  return remember(engine->getRecycledActorOfTypeOnLayer(type, x, y, layer->ID));
}

void Script::recycleActor(Actor* actor) {
  if (engine != nullptr) engine->recycleActor(actor);
}

void Script::createActorInNextScene(ActorType* type, double x, double y, int32_t layerID) {
  if (engine != nullptr) engine->createActorInNextScene(type, x, y, layerID);
}

ActorType* Script::getActorTypeByName(const std::string& name) {
  Data* data = Data::get();
  if (data == nullptr || !data->resourceMap) return nullptr;
  // The cast gives null for an empty entry and also for a resource of another kind, so a caller
  // cannot tell the two cases apart. getActorType behaves the same way for an ID.
  return dynamic_cast<ActorType*>(data->resourceMap->get(name).get());
}

ActorType* Script::getActorType(int32_t ID) {
  Data* data = Data::get();
  if (data == nullptr || !data->resources) return nullptr;
  return dynamic_cast<ActorType*>(data->resources->get(ID).get());
}

std::vector<ActorType*> Script::getAllActorTypes() {
  Data* data = Data::get();
  return data != nullptr ? data->getAllActorTypes() : std::vector<ActorType*>();
}

std::shared_ptr<std::vector<Actor*>> Script::getActorsOfType(ActorType* type) {
  // With no engine the caller gets a new empty list, so it can loop over the result without a null
  // test for that case.
  if (engine == nullptr) return std::make_shared<std::vector<Actor*>>();
  return engine->getActorsOfType(type);
}

Actor* Script::getActor(int32_t ID) { return engine != nullptr ? engine->getActor(ID) : nullptr; }

models::actor::Group* Script::getActorGroup(int32_t ID) {
  return engine != nullptr ? engine->getGroup(ID, nullptr) : nullptr;
}

// ---- physics ----

void Script::setGravity(double x, double y) {
  if (engine == nullptr) return;
  // Gravity is written in two places. getGravity answers from the world when there is one and
  // falls back to these two fields otherwise, so both have to be kept up to date.
  engine->gravityX = x;
  engine->gravityY = y;
  // The world keeps the engine's vector by reference: writing it changes the world's gravity.
  if (engine->world) engine->world->getGravity() = physics::KpVec2(x, y);
}

// The result is a reference that can be written through. With a world it is the world's own
// vector. Without one it is the shared dummyVec, refilled on each such call, so a reference kept
// from one call changes with the next.
physics::KpVec2& Script::getGravity() {
  if (engine != nullptr && engine->world) return engine->world->getGravity();
  dummyVec.x = engine != nullptr ? engine->gravityX : 0;
  dummyVec.y = engine != nullptr ? engine->gravityY : 0;
  return dummyVec;
}

void Script::enableContinuousCollisions() { physics::KpWorld::setContinuousPhysics(true); }

double Script::toPhysicalUnits(double value) { return Engine::toPhysicalUnits(value); }

double Script::toPixelUnits(double value) { return Engine::toPixelUnits(value); }

void Script::makeActorNotPassThroughTerrain(Actor* actor) {
  if (Engine::NO_PHYSICS) {
    if (actor != nullptr && actor->physicsMode == PhysicsMode::SIMPLE_PHYSICS) actor->continuousCollision = true;
    return;
  }
  // With physics on, two settings work together: this switch, which belongs to the world class and
  // not to one actor, and the bullet flag on the actor's body. The switch goes on even when the
  // actor is null or in another physics mode.
  physics::KpWorld::setContinuousPhysics(true);
  if (actor != nullptr && actor->physicsMode == PhysicsMode::NORMAL_PHYSICS && actor->body != nullptr) {
    actor->body->setBullet(true);
  }
}

void Script::makeActorPassThroughTerrain(Actor* actor) {
  if (Engine::NO_PHYSICS) {
    if (actor != nullptr && actor->physicsMode == PhysicsMode::SIMPLE_PHYSICS) actor->continuousCollision = false;
    return;
  }
  if (actor == nullptr || actor->physicsMode != PhysicsMode::NORMAL_PHYSICS || actor->body == nullptr) return;
  // The flag is cleared before the scan below. Otherwise the actor would find itself as a
  // remaining bullet and the switch would stay on.
  actor->body->setBullet(false);
  // Continuous collision stays on while any live actor is still a bullet.
  if (engine != nullptr && engine->allActors) {
    // With two bullets A and B, a call for A finds B and returns with the switch still on. A later
    // call for B finds no bullet and goes on to turn it off.
    for (const auto& [id, other] : *engine->allActors) {
      if (other != nullptr && other->body != nullptr && other->body->isBullet()) return;
    }
  }
  // This is the same switch that enableContinuousCollisions sets, so it goes off here whichever
  // call turned it on.
  physics::KpWorld::setContinuousPhysics(false);
}

}  // namespace kettrin::behavior
