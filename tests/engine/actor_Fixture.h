#pragma once
// An engine without a running scene, for actor tests: the fixture game's data, a physics
// world (unless the game runs without physics), the runtime groups and a test layer. Actors
// made through it are owned by the engine.
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineRoot.h"
#include "engine/models/Actor.h"
#include "physics/common/math/KpVec2.h"
#include "platform/display/Sprite.h"
#include "support/FixtureGame.h"
#include "support/HeadlessRoot.h"

namespace kettrin::models::scene {
class Layer;
}

namespace kettrin::testing {

class ActorFixture {
 public:
  explicit ActorFixture(bool noPhysics = false, double scale = 1.0);
  ~ActorFixture();

  Engine& engine() { return *engine_; }
  // A plain actor of the given mode with no sprite, placed by its centre and given a size.
  models::Actor* makeActor(int32_t physicsMode, double x, double y, double w = 32, double h = 32,
                           int32_t group = 3, models::ActorShape shape = {});
  // Adds a made actor to the engine (and its group), returning it.
  template <class T>
  T* adopt(std::unique_ptr<T> actor) {
    T* raw = actor.get();
    engine_->adoptActor(std::move(actor));
    enterGroup(raw);
    register_(raw);
    return raw;
  }
  void enterGroup(models::Actor* actor);
  // Lists the actor among the engine's live actors, by ID.
  void register_(models::Actor* actor);
  // One engine-like step: the world (when there is one), regions and the given actors.
  void step(const std::vector<models::Actor*>& actors, int32_t times = 1);

  physics::KpVec2 gravity{0, 0};
  std::unique_ptr<models::scene::Layer> layer;

 private:
  FixtureGame game_;
  HeadlessRoot root_{1136, 640};
  std::unique_ptr<Engine> engine_;
};

}  // namespace kettrin::testing
