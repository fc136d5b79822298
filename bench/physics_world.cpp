// World step benchmarks: 1,000 boxes falling onto a ground chain and settling, and a pyramid
// of 20 rows (210 boxes) at rest. Reports the time per step and the heap allocations per
// step once the scene is warm (counted by the allocation counter).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>
#include <vector>

#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpContactFilter.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "physics/dynamics/KpWorld.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/PhysicsBoxScenes.h"

namespace {

using namespace physics;

class Scene {
 public:
  Scene() : gravity(0, -10), world(gravity, false) {
    bounds.lowerBound.set(-1000, -1000);
    bounds.upperBound.set(1000, 1000);
    world.setScreenBounds(&bounds);
    map.assign(4, std::vector<bool>(4, true));
    KpContactFilter::setCollisionMap(&map);
  }
  ~Scene() { KpContactFilter::setCollisionMap(nullptr); }

  void groundChain(double from, double to, double segment) {
    KpBodyDef bd;
    KpBody* ground = world.createBody(bd);
    for (double x = from; x <= to + 1e-9; x += segment) vertices.emplace_back(x, 0.0);
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
      KpEdgeShape edge(vertices[i], vertices[i + 1]);
      if (i > 0) {
        edge.m_v0->setV(vertices[i - 1]);
        edge.m_hasVertex0 = true;
      }
      if (i + 2 < vertices.size()) {
        edge.m_v3->setV(vertices[i + 2]);
        edge.m_hasVertex3 = true;
      }
      KpFixtureDef fd;
      fd.shape = &edge;
      ground->createFixture(fd);
    }
  }

  void box(double x, double y, double half) {
    KpBodyDef bd;
    bd.type = KpBody::kp_dynamicBody;
    bd.position.set(x, y);
    KpBody* b = world.createBody(bd);
    b->origin.set(-half, -half);
    b->size.set(2 * half, 2 * half);
    KpPolygonShape shape;
    shape.setAsBox(half, half);
    KpFixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.friction = 0.6;
    b->createFixture(fd);
  }

  void step() {
    world.step(0.01, 3, 3);
    world.clearForces();
  }

  KpVec2 gravity;
  KpAABB bounds;
  KpContactFilter::CollisionMap map;
  std::deque<KpVec2> vertices;
  KpWorld world;
};

// Times the steps of a scene (anything with step() and a world) and counts its allocations.
template <class AnyScene>
void measure(benchmark::State& state, AnyScene& scene) {
  int64_t steps = 0;
  const int64_t before = bench::allocationCount();
  for (auto _ : state) {
    scene.step();
    ++steps;
  }
  const int64_t allocations = bench::allocationCount() - before;
  state.counters["allocs_per_step"] = steps > 0 ? static_cast<double>(allocations) / static_cast<double>(steps) : 0;
  state.counters["contacts"] = scene.world.getContactCount();
  state.counters["bodies"] = scene.world.getBodyCount();
}

// 1,000 boxes dropped in a loose grid onto a chain of edges; the benchmark times the steps of
// the fall and the settling (each iteration is one step of the same continuing scene).
void BM_ThousandBoxesFalling(benchmark::State& state) {
  Scene scene;
  scene.groundChain(-60, 60, 2);
  for (int row = 0; row < 20; ++row) {
    for (int col = 0; col < 50; ++col) scene.box(-49 + col * 2.0, 2 + row * 1.5, 0.4);
  }
  for (int i = 0; i < 50; ++i) scene.step();  // first contacts made, buffers grown
  measure(state, scene);
}
BENCHMARK(BM_ThousandBoxesFalling)->Unit(benchmark::kMillisecond)->Iterations(1000);

// The same scene once settled.
void BM_ThousandBoxesSettled(benchmark::State& state) {
  Scene scene;
  scene.groundChain(-60, 60, 2);
  for (int row = 0; row < 20; ++row) {
    for (int col = 0; col < 50; ++col) scene.box(-49 + col * 2.0, 2 + row * 1.5, 0.4);
  }
  for (int i = 0; i < 800; ++i) scene.step();
  measure(state, scene);
}
BENCHMARK(BM_ThousandBoxesSettled)->Unit(benchmark::kMillisecond);

// A pyramid of 20 rows (210 boxes) standing on the ground chain, timed once settled.
void BM_Pyramid20Rows(benchmark::State& state) {
  Scene scene;
  scene.groundChain(-20, 20, 1);
  constexpr int kRows = 20;
  constexpr double kHalf = 0.5;
  for (int row = 0; row < kRows; ++row) {
    const int count = kRows - row;
    const double x0 = -(count - 1) * kHalf;
    for (int i = 0; i < count; ++i) scene.box(x0 + i * 2 * kHalf, kHalf + row * 2 * kHalf, kHalf);
  }
  for (int i = 0; i < 300; ++i) scene.step();
  measure(state, scene);
}
BENCHMARK(BM_Pyramid20Rows)->Unit(benchmark::kMicrosecond);

// The comparison scenes (see bench/support/PhysicsBoxScenes.h): 300 settling steps, then each
// iteration is one step and a clearing of the forces.
void measureBoxScene(benchmark::State& state, physics::scenes::BoxScene::Kind kind) {
  physics::scenes::BoxScene scene(kind);
  for (int i = 0; i < 300; ++i) scene.step();
  measure(state, scene);
}
void BM_ComparisonPyramid(benchmark::State& state) { measureBoxScene(state, physics::scenes::BoxScene::Kind::Pyramid); }
void BM_ComparisonWall(benchmark::State& state) { measureBoxScene(state, physics::scenes::BoxScene::Kind::Wall); }
BENCHMARK(BM_ComparisonPyramid)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_ComparisonWall)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
