/*
 * Sets up an engine by hand for actor tests and drives it in fixed steps. The constructor fills
 * static engine settings, then the world, groups and collision map, and the destructor undoes part
 * of that. makeActor builds an actor and passes it to adopt, which gives ownership to the engine
 * before entering it in its group and in the map of live actors. Much of this state is static, so
 * two fixtures alive at once would share it.
 */
#include "actor_Fixture.h"

#include "engine/Config.h"
#include "engine/models/GameModel.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/Region.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/Layer.h"
#include "engine/utils/motion/TweenManager.h"
#include "physics/dynamics/KpContactFilter.h"
#include "physics/dynamics/KpWorld.h"
#include "platform/runtime/Log.h"

namespace kettrin::testing {

ActorFixture::ActorFixture(bool noPhysics, double scale) {
  // The empty sink drops whatever is logged while the engine is constructed; it is taken out again
  // straight afterwards, so later log lines are not swallowed.
  platform::log::setSink([](const std::string&, bool) {});
  Config::initSceneID = 0;
  Config::physicsMode = noPhysics ? models::PhysicsMode::SIMPLE_PHYSICS : models::PhysicsMode::NORMAL_PHYSICS;
  engine_ = std::make_unique<Engine>(root_);
  platform::log::setSink(nullptr);
  Engine::NO_PHYSICS = noPhysics;
  Engine::SCALE = scale;
  Engine::screenWidth = 1136;
  Engine::screenHeight = 640;
  Engine::sceneWidth = 2000;
  Engine::sceneHeight = 1000;
  Engine::cameraX = Engine::cameraY = 0;
  if (!noPhysics) engine_->world = std::make_unique<physics::KpWorld>(gravity, false);
  engine_->groups = std::make_shared<std::map<int32_t, std::shared_ptr<models::actor::Group>>>();
  for (auto [id, name] : std::vector<std::pair<int32_t, const char*>>{
           {-2, "Regions"}, {0, "Players"}, {1, "Terrain"}, {2, "Doodads"}, {3, "Actors"}, {4, "Enemies"}}) {
    (*engine_->groups)[id] = std::make_shared<models::actor::Group>(id, name);
  }
  if (!engine_->regions) engine_->regions = std::make_shared<std::map<int32_t, models::Region*>>();
  // Indices 0 to 5 cover groups 0 to 4 above; group -2 has no row of its own.
  models::GameModel::collisionMap.assign(6, std::vector<bool>(6, true));
  physics::KpContactFilter::setCollisionMap(&models::GameModel::collisionMap);
  layer = std::make_unique<models::scene::Layer>(0, "test", 0, 1, 1, 1, 10, nullptr);
}

ActorFixture::~ActorFixture() {
  // The engine goes first, while the collision map its actors used is still filled and set.
  engine_.reset();
  Engine::NO_PHYSICS = false;
  Engine::SCALE = 1;
  models::GameModel::collisionMap.clear();
  physics::KpContactFilter::setCollisionMap(nullptr);
  utils::motion::TweenManager::resetStatics();
}

models::Actor* ActorFixture::makeActor(int32_t physicsMode, double x, double y, double w, double h, int32_t group,
                                       models::ActorShape shape) {
  auto a = std::make_unique<models::Actor>(engine_.get(), engine_->nextID++, group, x, y, -1, w, h, nullptr,
                                           nullptr, nullptr, nullptr, false, false, false, true, std::move(shape),
                                           true, false, physicsMode);
  models::Actor* raw = adopt(std::move(a));
  if (raw->physicsMode != models::PhysicsMode::NORMAL_PHYSICS) {
    raw->cacheWidth = w;
    raw->cacheHeight = h;
    raw->realX = x;
    raw->realY = y;
  }
  // An update of zero elapsed time brings the derived position up to date without moving the
  // actor.
  raw->internalUpdate(0, false);
  return raw;
}

void ActorFixture::enterGroup(models::Actor* actor) {
  auto it = engine_->groups->find(actor->groupID);
  if (it != engine_->groups->end()) it->second->addChild(actor);
}

void ActorFixture::register_(models::Actor* actor) {
  if (!engine_->allActors) engine_->allActors = std::make_shared<std::map<int32_t, models::Actor*>>();
  (*engine_->allActors)[actor->ID] = actor;
}

void ActorFixture::step(const std::vector<models::Actor*>& actors, int32_t times) {
  for (int32_t i = 0; i < times; ++i) {
    // Tweens, regions and actors count in milliseconds, the world in seconds: 10 ms is 0.01 s.
    utils::motion::TweenManager::update(10);
    if (engine_->world) engine_->world->step(0.01, 3, 3);
    if (engine_->regions) {
      for (auto& [id, region] : *engine_->regions) region->innerUpdate(10, true);
    }
    for (models::Actor* a : actors) {
      if (a->isAlive()) a->innerUpdate(10, false);
    }
  }
}

}  // namespace kettrin::testing
