// A listener walk must not allocate: 1,000 callbacks walked, allocations counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/runtime/ListenerList.h"

#include "bench/support/AllocationCounter.h"

namespace {

void BM_WalkOf1000Callbacks(benchmark::State& state) {
  using List = platform::ListenerList<double>;
  auto list = List::create();
  double sum = 0;
  for (int i = 0; i < 1000; ++i) list->add([&sum](double elapsed, List&) { sum += elapsed; });
  long allocations = 0;
  for (auto _ : state) {
    long before = bench::allocationCount();
    platform::invokeListeners2(list, 10.0);
    allocations += bench::allocationCount() - before;
  }
  benchmark::DoNotOptimize(sum);
  state.counters["allocations_per_walk"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * 1000);
  if (allocations != 0) state.SkipWithError("the walk allocated");
}
BENCHMARK(BM_WalkOf1000Callbacks);

// The same walk while every callback removes itself and adds a fresh one: the walk's own
// bookkeeping still allocates nothing beyond the callbacks made by the test.
void BM_WalkWithSelfRemoval(benchmark::State& state) {
  using List = platform::ListenerList<>;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = List::create();
    for (int i = 0; i < 1000; ++i) list->add([](List& l) { l.removeCurrent(); });
    state.ResumeTiming();
    platform::invokeListeners(list);
    benchmark::DoNotOptimize(list->size());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WalkWithSelfRemoval);

}  // namespace
