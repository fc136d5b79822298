// Cost of one tween step with many running tweens, and of the curves themselves.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenManager.h"

using namespace kettrin::utils::motion;

static void BM_TweenStep(benchmark::State& state) {
  TweenManager::resetStatics();
  std::vector<std::unique_ptr<TweenFloat>> tweens;
  for (int64_t i = 0; i < state.range(0); ++i) {
    tweens.push_back(std::make_unique<TweenFloat>());
    // A finished tween starts itself again, so the load stays constant: 1000 at 10 per update is
    // about 100 updates per run. The captured raw pointer stays valid while the vector grows,
    // because only the unique_ptrs move.
    tweens.back()->doOnComplete([t = tweens.back().get()] { t->tween(0, 100, Easing::quadInOut, 1000); });
    tweens.back()->tween(0, 100, Easing::quadInOut, 1000);
  }
  for (auto _ : state) TweenManager::update(10);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // Clears the manager before `tweens` goes out of scope and destroys the tweens.
  TweenManager::resetStatics();
}
BENCHMARK(BM_TweenStep)->Arg(10)->Arg(100)->Arg(1000);

static void BM_EasingApply(benchmark::State& state) {
  const EasingFunction* curves[] = {Easing::linear, Easing::bounceInOut, Easing::elasticOutIn, Easing::expoInOut};
  double t = 0;
  for (auto _ : state) {
    for (const EasingFunction* c : curves) benchmark::DoNotOptimize(c->apply(t));
    t += 0.001;
    // Keeps the curve input within 0 to 1, swept in about 1000 iterations; each iteration covers
    // all four curves.
    if (t > 1) t = 0;
  }
}
BENCHMARK(BM_EasingApply);
