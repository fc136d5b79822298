// Text measuring and label layout with the built-in font, and the animation player's step:
// the work done per frame for HUD texts, labels that change, and every animated actor.
#include <benchmark/benchmark.h>

#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "engine/graphics/fonts/Label.h"
#include "engine/models/actor/Animation.h"
#include "platform/bitmap/BitmapData.h"

using namespace kettrin::graphics;

static void BM_TextWidth(benchmark::State& state) {
  auto font = fonts::DefaultFontGenerator::defaultFont();
  const std::string text = "Score: 12345  Lives: 3  Time ~x0041 left";
  for (auto _ : state) benchmark::DoNotOptimize(font->getTextWidth(text, 1, 2));
}
BENCHMARK(BM_TextWidth);

static void BM_LabelRelayout(benchmark::State& state) {
  fonts::Label label(nullptr);
  label.set_multiLine(true);
  label.setWidth(120);
  label.set_outline(state.range(0) != 0);
  int i = 0;
  for (auto _ : state) {
    // A text that changes every time, wrapped into several rows.
    label.set_text("the quick brown fox jumps over the lazy dog " + std::to_string(i++));
  }
}
BENCHMARK(BM_LabelRelayout)->Arg(0)->Arg(1);

static void BM_AnimationStep(benchmark::State& state) {
  std::vector<int32_t> durations(8, 50);
  kettrin::models::actor::Animation model(1, "walk", nullptr, nullptr, nullptr, true, false, 128, 16, 0, 0, durations, 8,
                                          8, 1);
  model.frameWidth = 16;
  model.frameHeight = 16;
  model.frames.clear();
  for (int i = 0; i < 8; ++i) model.frames.push_back(std::make_shared<platform::BitmapData>(16, 16));
  BitmapAnimation player(&model);
  for (auto _ : state) player.update(10);
}
BENCHMARK(BM_AnimationStep);
