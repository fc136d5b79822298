// Frame time of the longest effect chain the engine offers (every built-in effect, linked in
// one chain) at the game's full screen size of 1136 x 640. Needs a display (Xvfb).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/shaders/BloomShader.h"
#include "engine/graphics/shaders/BlurShader.h"
#include "engine/graphics/shaders/CSBShader.h"
#include "engine/graphics/shaders/GrainShader.h"
#include "engine/graphics/shaders/GrayscaleShader.h"
#include "engine/graphics/shaders/HueShader.h"
#include "engine/graphics/shaders/InvertShader.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/shaders/ScanlineShader.h"
#include "engine/graphics/shaders/SepiaShader.h"
#include "engine/graphics/shaders/SharpenShader.h"
#include "engine/graphics/shaders/TintShader.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "support/TestWindow.h"

namespace sh = kettrin::graphics::shaders;

// Times one frame of eleven linked effects over a still picture. The window comes first, because
// the stage and the renderer are taken from the application. `picture`, `view` and `chain` are
// locals declared after `app`, so they are destroyed before it; the stage is therefore emptied by
// hand at the end, while its children still exist.
static void BM_LongestEffectChain(benchmark::State& state) {
  platform::Application app;
  platform::WindowAttributes a = kettrin::testing::testWindow(1136, 640, "shader chain");
  if (app.createWindow(a) == nullptr) {
    // SkipWithError only marks the run as failed and does not leave the function, so the return is
    // needed to keep the code below from using a missing window.
    state.SkipWithError("no window");
    return;
  }
  // No engine is created here, so its statics are filled by hand before the effects are built.
  kettrin::Engine::stage = app.stage();
  kettrin::Engine::SCALE = 2;
  kettrin::Engine::screenScaleX = kettrin::Engine::screenScaleY = 1;
  kettrin::Engine::elapsedTime = 16;
  auto picture = std::make_shared<platform::BitmapData>(1136, 640, true, 0xFF3080C0);
  platform::Bitmap view(picture);
  app.stage()->addChild(&view);

  std::vector<std::unique_ptr<sh::BasicShader>> chain;
  chain.push_back(std::make_unique<sh::TintShader>(0x336699, 0.3));
  chain.push_back(std::make_unique<sh::SepiaShader>());
  chain.push_back(std::make_unique<sh::InvertShader>());
  chain.push_back(std::make_unique<sh::GrayscaleShader>());
  chain.push_back(std::make_unique<sh::HueShader>(45));
  chain.push_back(std::make_unique<sh::CSBShader>(1.1, 1.0, 0.9));
  chain.push_back(std::make_unique<sh::SharpenShader>());
  chain.push_back(std::make_unique<sh::ScanlineShader>());
  chain.push_back(std::make_unique<sh::BlurShader>());
  chain.push_back(std::make_unique<sh::BloomShader>());
  chain.push_back(std::make_unique<sh::GrainShader>(0.05, true));
  // Links each effect to its successor: eleven effects give ten links, and the last has none.
  // Writing the bound as i + 1 < size also avoids the unsigned wrap of size - 1 on an empty chain.
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->combine(chain[i + 1].get());
  for (auto& effect : chain) app.stage()->addChild(effect->model);

  auto& renderer = app.window()->renderer();
  for (auto _ : state) {
    chain.front()->model->capture();
    renderer.render(*app.stage());
    // GL may queue commands and return early; glFinish waits until they are done, so the measured
    // time includes the drawing itself.
    glFinish();
  }
  state.counters["passes"] = static_cast<double>(chain.size());
  while (app.stage()->numChildren() > 0) app.stage()->removeChildAt(0);
  // The stage belongs to `app`, which is destroyed on return, so the static must not keep pointing
  // at it.
  kettrin::Engine::stage = nullptr;
}
BENCHMARK(BM_LongestEffectChain)->Unit(benchmark::kMillisecond);
