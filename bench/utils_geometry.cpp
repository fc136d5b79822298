// Cost of decomposing outlines while a scene is read, and of building a colour filter matrix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/utils/ColorMatrix.h"
#include "engine/utils/PolyDecompBayazit.h"

using namespace kettrin::utils;

// Builds a star of 2 * tips corners, alternating between radius 100 and 40 at angle steps of pi /
// tips. With 5 tips that is 10 corners 36 degrees apart, the second near (32.4, 23.5). The inner
// corners are concave, so the outline cannot stay one convex piece.
static void BM_DecomposeStar(benchmark::State& state) {
  std::vector<Point> star;
  const int64_t tips = state.range(0);
  for (int64_t i = 0; i < 2 * tips; ++i) {
    const double a = static_cast<double>(i) * 3.141592653589793 / static_cast<double>(tips);
    const double r = i % 2 == 0 ? 100 : 40;
    star.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  for (auto _ : state) {
    PolyDecompBayazit poly(star);
    int pieces = 0;
    poly.decompose([&pieces](PolyDecompBayazit&) { ++pieces; });
    benchmark::DoNotOptimize(pieces);
  }
}
BENCHMARK(BM_DecomposeStar)->Arg(5)->Arg(50)->Arg(200);

static void BM_FilterMatrix(benchmark::State& state) {
  for (auto _ : state) {
    ColorMatrix m;
    // The matrix is new in every iteration, so the adjustments never pile up on earlier ones.
    m.adjustHue(30).adjustSaturation(1.2).adjustBrightness(0.1).colorize(0x336699, 0.5);
    benchmark::DoNotOptimize(m.m11);
  }
}
BENCHMARK(BM_FilterMatrix);
