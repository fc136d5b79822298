// Cost of one step of the shared animation clocks with many registered animations; the step
// walks the list without allocating.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/models/actor/Animation.h"

using kettrin::models::actor::Animation;

static void BM_SharedClockStep(benchmark::State& state) {
  Animation::resetStatics();
  std::vector<std::unique_ptr<Animation>> animations;
  for (int64_t i = 0; i < state.range(0); ++i) {
    // Without a sprite an animation registers nothing itself; the clocks are registered here.
    animations.push_back(std::make_unique<Animation>(static_cast<int32_t>(i), "a", nullptr, nullptr, nullptr, true,
                                                     true, 64, 16, 0, 0, std::vector<int32_t>{30, 50, 70, 90}, 4, 4,
                                                     1));
    Animation::allAnimations.push_back(animations.back().get());
  }
  const int64_t before = bench::allocationCount();
  for (auto _ : state) Animation::updateAll(10);
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Animation::resetStatics();
}
BENCHMARK(BM_SharedClockStep)->Arg(100)->Arg(1000)->Arg(10000);
