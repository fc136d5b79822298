// The engine's fixed step and scene switch on scenes of 200 physics actors, each with an
// update listener and a collision listener, and the step of the stand-in world's first room
// with the player and every actor placed there, all with their game scripts. Target: one
// 10 ms update under 1 ms.
#include <benchmark/benchmark.h>

#include "engine/engine_Support.h"
#include "support/scenario/Scenario.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"

namespace {

using kettrin::Engine;
using kettrin::testing::EngineFixture;
using kettrin::testing::SceneSpec;

constexpr int kActors = 200;

// Scenes 0 and 1 with 200 placed heroes each, in a grid on screen.
SceneSpec crowdedScene(int32_t id) {
  SceneSpec s = id == 0 ? kettrin::testing::startScene() : kettrin::testing::levelScene();
  for (int i = 0; i < kActors; ++i) {
    SceneSpec::Placement p;
    p.aid = i + 1;
    p.x = 10 + (i % 20) * 27;
    p.y = 10 + (i / 20) * 30;
    p.typeID = kettrin::testing::FixtureGame::Ids::HERO_TYPE;
    s.actors.push_back(p);
  }
  return s;
}

void listenToEveryActor(Engine& e, int& updates, int& collisions) {
  for (auto& [id, a] : *e.allActors) {
    if (!a->whenUpdatedListeners) a->whenUpdatedListeners = kettrin::models::UpdatedListeners::create();
    a->whenUpdatedListeners->add([&updates](double, kettrin::models::UpdatedListeners&) { ++updates; });
  }
  const int32_t hero = kettrin::testing::FixtureGame::Ids::HERO_TYPE;
  auto list = kettrin::CollisionListeners::create();
  list->add([&collisions](const kettrin::models::actor::CollisionPtr&, kettrin::CollisionListeners&) { ++collisions; });
  (*e.collisionListeners)[hero][hero] = list;
}

void BM_UpdateOf200PhysicsActors(benchmark::State& state) {
  EngineFixture f;
  writeScene(f.game, crowdedScene(0));
  Engine& e = f.start();
  int updates = 0, collisions = 0;
  listenToEveryActor(e, updates, collisions);
  for (auto _ : state) {
    e.update(Engine::STEP_SIZE);
  }
  state.counters["actors"] = static_cast<double>(e.allActors->size());
  benchmark::DoNotOptimize(updates);
}
BENCHMARK(BM_UpdateOf200PhysicsActors)->Unit(benchmark::kMicrosecond);

void BM_SwitchBetweenScenesOf200Actors(benchmark::State& state) {
  EngineFixture f;
  writeScene(f.game, crowdedScene(0));
  writeScene(f.game, crowdedScene(1));
  Engine& e = f.start();
  int32_t target = 1;
  for (auto _ : state) {
    e.switchScene(target);
    f.frame(0);  // the frame that tears the scene down and loads the other
    target = 1 - target;
  }
  state.counters["actors"] = static_cast<double>(e.allActors->size());
}
BENCHMARK(BM_SwitchBetweenScenesOf200Actors)->Unit(benchmark::kMillisecond);

// Scene 8 with the player standing on its floor: the ground test, walking, jumping, falling,
// slowdown and both cameras run every step, with the room's doors, walker and scene scripts.
void BM_StepOfScene8WithThePlayer(benchmark::State& state) {
  kettrin::testing::Scenario s({.scene = 8, .player = {{192, 160}}});
  s.step(100);
  Engine& e = s.engine();
  for (auto _ : state) {
    e.update(Engine::STEP_SIZE);
  }
  state.counters["actors"] = static_cast<double>(e.allActors->size());
}
BENCHMARK(BM_StepOfScene8WithThePlayer)->Unit(benchmark::kMicrosecond);

}  // namespace
