// Broad-phase update with 10,000 moving proxies: time per update, pairs found per update and
// heap allocations per update once warm (counted by the replaced global operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "physics/collision/KpDynamicTreeBroadPhase.h"

#include "bench/support/AllocationCounter.h"

namespace {

using physics::KpAABB;
using physics::KpDynamicTreeBroadPhase;
using physics::KpDynamicTreeNode;
using physics::KpFixture;
using physics::KpPairCallback;
using physics::KpVec2;

constexpr int kProxies = 10000;
constexpr double kArea = 300.0;        // proxies spread over a square of this side
constexpr double kHalfSize = 0.5;      // each proxy is a 1 x 1 box
constexpr double kAmplitude = 2.0;     // each proxy swings this far from its home
constexpr int kPeriod = 200;           // steps per swing; the scene repeats after one period

class PairCounter : public KpPairCallback {
 public:
  void addPair(KpFixture*, KpFixture*) override { ++pairs; }
  int64_t pairs = 0;
};

struct Scene {
  KpDynamicTreeBroadPhase broadPhase;
  std::vector<KpDynamicTreeNode*> proxies;
  std::vector<KpVec2> home;
  std::vector<KpVec2> position;
  std::vector<double> phase;
  std::vector<KpVec2> direction;
  std::vector<char> fixtures;
  int step = 0;

  Scene() : fixtures(kProxies) {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> where(0.0, kArea);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    for (int i = 0; i < kProxies; ++i) {
      home.emplace_back(where(rng), where(rng));
      position.push_back(home.back());
      phase.push_back(angle(rng));
      const double a = angle(rng);
      direction.emplace_back(std::cos(a), std::sin(a));
      KpAABB box;
      box.lowerBound.set(home[i].x - kHalfSize, home[i].y - kHalfSize);
      box.upperBound.set(home[i].x + kHalfSize, home[i].y + kHalfSize);
      proxies.push_back(broadPhase.createProxy(box, reinterpret_cast<KpFixture*>(&fixtures[i])));
    }
  }

  // Moves every proxy one step along its swing and updates the pairs.
  void update(PairCounter& counter) {
    ++step;
    const double t = 6.283185307179586 * (step % kPeriod) / kPeriod;
    KpAABB box;
    for (int i = 0; i < kProxies; ++i) {
      const double s = kAmplitude * std::sin(t + phase[i]);
      const KpVec2 next(home[i].x + s * direction[i].x, home[i].y + s * direction[i].y);
      const KpVec2 displacement(next.x - position[i].x, next.y - position[i].y);
      position[i] = next;
      box.lowerBound.set(next.x - kHalfSize, next.y - kHalfSize);
      box.upperBound.set(next.x + kHalfSize, next.y + kHalfSize);
      broadPhase.moveProxy(proxies[i], box, displacement);
    }
    broadPhase.updatePairs(counter);
  }
};

void BM_BroadPhaseUpdate(benchmark::State& state) {
  Scene scene;
  PairCounter counter;
  // Warm-up: several full periods, so that every buffer has reached its working size.
  for (int i = 0; i < 4 * kPeriod; ++i) scene.update(counter);
  counter.pairs = 0;
  const int64_t allocationsBefore = bench::allocationCount();
  int64_t updates = 0;
  for (auto _ : state) {
    scene.update(counter);
    ++updates;
  }
  const int64_t allocations = bench::allocationCount() - allocationsBefore;
  state.counters["pairs_per_update"] = benchmark::Counter(static_cast<double>(counter.pairs) / updates);
  state.counters["allocations_per_update"] = benchmark::Counter(static_cast<double>(allocations) / updates);
  state.counters["proxies"] = kProxies;
}

BENCHMARK(BM_BroadPhaseUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
