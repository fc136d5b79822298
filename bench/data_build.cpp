// The data-set build: the whole game from scratch (the goal: well under 30 s), a rebuild with
// nothing changed, and the checks alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "tools/builder/DataSet.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGame = BRELLOW_GAME_DIR;

// Falls back to /tmp when TMPDIR is unset; the folder itself is not created here.
fs::path scratch(const char* name) {
  const char* base = std::getenv("TMPDIR");
  return fs::path(base ? base : "/tmp") / name;
}

void BM_BuildFromScratch(benchmark::State& state) {
  const fs::path out = scratch("brellow-bench-assets");
  for (auto _ : state) {
    // Deleting the previous iteration's output is kept off the clock, so only the build is
    // measured.
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    if (!tools::buildDataSet(kGame, out).ok) state.SkipWithError("the data set does not build");
  }
  fs::remove_all(out);
}
// The iteration count is fixed at two instead of being left to the library to choose.
BENCHMARK(BM_BuildFromScratch)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RebuildUnchanged(benchmark::State& state) {
  const fs::path out = scratch("brellow-bench-assets-again");
  // This first build fills the folder before timing starts; if it fails, the loop below runs no
  // iterations.
  if (!tools::buildDataSet(kGame, out).ok) state.SkipWithError("the data set does not build");
  for (auto _ : state) tools::buildDataSet(kGame, out);
  fs::remove_all(out);
}
BENCHMARK(BM_RebuildUnchanged)->Unit(benchmark::kMillisecond);

void BM_CheckOnly(benchmark::State& state) {
  // The result is handed to DoNotOptimize so that the compiler cannot discard it as unused.
  for (auto _ : state) benchmark::DoNotOptimize(tools::checkDataSet(kGame).ok);
}
BENCHMARK(BM_CheckOnly)->Unit(benchmark::kMillisecond);

}  // namespace
