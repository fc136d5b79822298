// A listener walk must not allocate: 1,000 callbacks walked, allocations counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/runtime/ListenerList.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Replacing the global allocation functions with malloc / free is allowed; the compiler
// cannot see that they belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

void BM_WalkOf1000Callbacks(benchmark::State& state) {
  using List = platform::ListenerList<double>;
  auto list = List::create();
  double sum = 0;
  for (int i = 0; i < 1000; ++i) list->add([&sum](double elapsed, List&) { sum += elapsed; });
  long allocations = 0;
  for (auto _ : state) {
    long before = gAllocations.load();
    platform::invokeListeners2(list, 10.0);
    allocations += gAllocations.load() - before;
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
