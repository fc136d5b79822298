// Transitions and effect chains as the running engine drives them: a fade pair across a scene
// switch, a rejected transition counting as missing, and chain installation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/shaders/InvertShader.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/RevealTransitions.h"
#include "engine_Support.h"
#include "platform/display/Shape.h"

namespace kettrin {
namespace {

using graphics::transitions::FadeInTransition;
using graphics::transitions::FadeOutTransition;
using testing::EngineFixture;

TEST(TransitionEngineTest, FadePairKeepsTheScreenCoveredAcrossTheSwitch) {
  EngineFixture f;
  Engine& e = f.start();
  f.frame(10);
  auto leave = std::make_shared<FadeOutTransition>(0.04, 0x204631);
  auto enter = std::make_shared<FadeInTransition>(0.04, 0x204631);
  e.switchScene(1, leave, enter);
  ASSERT_TRUE(leave->isActive());
  ASSERT_EQ(e.transitionLayer->numChildren(), 1);
  EXPECT_EQ(e.transitionLayer->getChildAt(0), leave->rect.get());
  // 40 ms of steps complete the fade-out; the switch happens at the start of the next frame.
  f.frame(40);
  EXPECT_TRUE(leave->isComplete());
  EXPECT_DOUBLE_EQ(leave->rect->alpha(), 1);
  f.frame(10);
  EXPECT_EQ(e.leave, nullptr);
  EXPECT_FALSE(leave->rect);
  ASSERT_EQ(e.transitionLayer->numChildren(), 1);
  EXPECT_EQ(e.transitionLayer->getChildAt(0), enter->rect.get());
  EXPECT_GT(enter->rect->alpha(), 0.7);
  f.frame(40);
  f.frame(10);
  EXPECT_EQ(e.transitionLayer->numChildren(), 0);
  EXPECT_FALSE(e.isTransitioning());
}

TEST(TransitionEngineTest, ARejectedLeaveCountsAsMissing) {
  EngineFixture f;
  Engine& e = f.start();
  f.frame(10);
  auto bad = std::make_shared<graphics::transitions::RectangleTransition>("sideways", 1.0, 0);
  e.switchScene(1, bad, nullptr);
  EXPECT_FALSE(bad->isActive());
  EXPECT_EQ(e.transitionLayer->numChildren(), 0);
  f.frame(10);
  // Switched at the next frame, not after a second of colour.
  EXPECT_EQ(e.leave, nullptr);
  EXPECT_TRUE(f.logged("Switching to scene 1"));
  EXPECT_EQ(e.transitionLayer->numChildren(), 0);
}

// The line about clearing an existing shader is logged only when a chain is installed: not for
// the first effect, and not after the last chain was cleared.
TEST(ShaderChainTest, ClearingIsLoggedOnlyOverAnInstalledChain) {
  EngineFixture f;
  Engine& e = f.start();
  const std::string line = "Enabling a shader over an existing shader. Clearing existing shader first.";
  graphics::shaders::InvertShader a, b;
  struct Step {
    const char* what;
    std::function<void()> act;
    bool logged;
  };
  const std::vector<Step> steps = {
      {"first effect", [&] { a.enable(); }, false},
      {"over an installed chain", [&] { b.enable(); }, true},
      {"after the chain was cleared", [&] { e.clearShaders(); a.enable(); }, false},
      {"after the effect was disabled", [&] { a.disable(); b.enable(); }, false},
  };
  for (const Step& s : steps) {
    f.log.clear();
    s.act();
    EXPECT_EQ(f.logged(line), s.logged) << s.what;
  }
}

// Without a window the passes draw nothing, but chains install and clear all the same.
TEST(ShaderChainTest, EnablingAnyEffectInstallsTheWholeChain) {
  EngineFixture f;
  Engine& e = f.start();
  graphics::shaders::InvertShader a, b, c;
  a.combine(&b)->combine(&c);
  for (auto* effect : {&a, &b, &c}) {
    effect->enable();
    ASSERT_TRUE(e.shaders);
    ASSERT_EQ(e.shaders->size(), 3u);
    EXPECT_EQ((*e.shaders)[0], a.model);
    EXPECT_EQ((*e.shaders)[1], b.model);
    EXPECT_EQ((*e.shaders)[2], c.model);
    EXPECT_EQ(e.shaderLayer->numChildren(), 3);
  }
  EXPECT_TRUE(f.logged("Enabling a shader over an existing shader. Clearing existing shader first."));
  b.disable();
  EXPECT_TRUE(e.shaders->empty());
  EXPECT_EQ(e.shaderLayer->numChildren(), 0);

  // Links made by hand into a cycle are refused rather than walked for ever.
  c.multipassTarget = &a;
  a.multipassParent = &c;
  f.log.clear();
  b.enable();
  EXPECT_TRUE(e.shaders->empty());
  EXPECT_TRUE(f.logged("cycle"));

  // An installed effect that is destroyed takes its chain down with it.
  c.multipassTarget = nullptr;
  a.multipassParent = nullptr;
  {
    graphics::shaders::InvertShader last;
    c.combine(&last);
    a.enable();
    ASSERT_EQ(e.shaders->size(), 4u);
  }
  EXPECT_TRUE(e.shaders->empty());
  EXPECT_EQ(e.shaderLayer->numChildren(), 0);
  EXPECT_EQ(c.multipassTarget, nullptr);
}

}  // namespace
}  // namespace kettrin
