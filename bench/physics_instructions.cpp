// The two box scenes stepped under callgrind's control: the scene is built and settled
// uninstrumented, then only the 1,000 measured steps are counted, so
// bench/physics_instructions.sh can divide the instruction total by the step count. Outside
// valgrind the requests do nothing (time the steps with bench_physics_world instead).
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include "bench/support/PhysicsBoxScenes.h"

namespace {

using physics::scenes::BoxScene;

constexpr int kSettlingSteps = 300;
constexpr int kMeasuredSteps = 1000;

void countSteps(benchmark::State& state, BoxScene::Kind kind) {
  for (auto _ : state) {
    BoxScene scene(kind);
    for (int i = 0; i < kSettlingSteps; ++i) scene.step();
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < kMeasuredSteps; ++i) scene.step();
    CALLGRIND_STOP_INSTRUMENTATION;
  }
  state.counters["measured_steps"] = kMeasuredSteps;
}

void BM_PyramidSteps(benchmark::State& state) { countSteps(state, BoxScene::Kind::Pyramid); }
void BM_WallSteps(benchmark::State& state) { countSteps(state, BoxScene::Kind::Wall); }
BENCHMARK(BM_PyramidSteps)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WallSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
