// The scripting interface's transition factories: what each one makes, with its duration,
// colour (opaque black when none is given), counts, cell sizes and slide direction.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RevealTransitions.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/display/Shape.h"
#include "support/BehaviorEngine.h"

namespace kettrin::behavior {
namespace {

using namespace graphics::transitions;
using testing::BehaviorEngine;

// The top byte is alpha and the next is red. The type is 64 bits wide so that 0xff000000 stays the
// positive 4278190080; held in an int32_t it would be negative and would no longer equal the
// colour stored in a transition.
constexpr int64_t kBlack = 0xff000000;
constexpr int64_t kWhite = 0xffffffff;
constexpr int64_t kRed = 0xffff0000;

// Pins the view to 568 by 320 at scale 1, so that slide distances can be checked as plain numbers.
// The three screen values are statics shared by the whole test program, hence the saving and
// restoring around each test.
class TransitionApi : public ::testing::Test {
 private:
  // Taken before the engine is made, which sets the screen from its root.
  int32_t savedW_ = Engine::screenWidth, savedH_ = Engine::screenHeight;
  double savedScale_ = Engine::SCALE;

 protected:
  // Runs after the members are constructed, so these values replace whatever the engine set while
  // it was being made.
  void SetUp() override {
    Engine::screenWidth = 568;
    Engine::screenHeight = 320;
    Engine::SCALE = 1;
  }
  void TearDown() override {
    // Tween state is static too and would otherwise carry over into the next test. This runs while
    // the engine still exists, because gtest calls TearDown before it destroys the fixture object.
    utils::motion::TweenManager::resetStatics();
    Engine::screenWidth = savedW_;
    Engine::screenHeight = savedH_;
    Engine::SCALE = savedScale_;
  }
  // Must stay declared below the saved values: members are initialised in declaration order, and
  // an engine made first would have its own screen size saved as the one to restore.
  BehaviorEngine fixture;
};

// The colour of a transition that has one, or nothing.
std::optional<int64_t> colorOf(const Transition& t) {
  // There is no branch for a fade in, yet the createFadeIn case expects a colour from here, so a
  // FadeInTransition has to pass one of these two casts.
  if (auto* fade = dynamic_cast<const FadeOutTransition*>(&t)) return fade->color;
  if (auto* reveal = dynamic_cast<const RevealTransition*>(&t)) return reveal->color;
  // An empty optional equals no colour, so a transition without one fails the comparison with
  // kBlack instead of passing by accident.
  return std::nullopt;
}

struct ColourCase {
  const char* name;
  std::function<Script::TransitionPtr(double, std::optional<int64_t>)> make;
  // The class it must be, and the direction of a reveal.
  std::function<bool(const Transition&)> isKind;
  // Null for the two fades, which skips the direction check.
  const char* direction;
};

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing. It also accepts
// classes derived from T.
template <class T>
bool is(const Transition& t) {
  return dynamic_cast<const T*>(&t) != nullptr;
}

// A plain cast to FadeOutTransition would also accept a fade in if that class derives from it, so
// a factory returning the wrong one of the two could go unnoticed.
bool isFadeOutOnly(const Transition& t) { return is<FadeOutTransition>(t) && !is<FadeInTransition>(t); }

TEST_F(TransitionApi, ColouredFactoriesMakeTheirKindWithDurationAndColour) {
  const ColourCase cases[] = {
      {"createFadeOut", Script::createFadeOut, isFadeOutOnly, nullptr},
      {"createFadeIn", Script::createFadeIn, is<FadeInTransition>, nullptr},
      {"createCircleOut", Script::createCircleOut, is<CircleTransition>, Transition::OUT},
      {"createCircleIn", Script::createCircleIn, is<CircleTransition>, Transition::IN},
      {"createBubblesOut", Script::createBubblesOut, is<BubblesTransition>, Transition::OUT},
      {"createBubblesIn", Script::createBubblesIn, is<BubblesTransition>, Transition::IN},
      {"createBlindsOut", Script::createBlindsOut, is<BlindsTransition>, Transition::OUT},
      {"createBlindsIn", Script::createBlindsIn, is<BlindsTransition>, Transition::IN},
      {"createRectangleOut", Script::createRectangleOut, is<RectangleTransition>, Transition::OUT},
      {"createRectangleIn", Script::createRectangleIn, is<RectangleTransition>, Transition::IN},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    Script::TransitionPtr none = c.make(0.5, std::nullopt);
    // An assertion that ends the test, since the checks below dereference the pointer.
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(c.isKind(*none));
    EXPECT_DOUBLE_EQ(none->duration, 0.5);
    EXPECT_EQ(colorOf(*none), kBlack);
    // Not started: the caller hands it to a scene switch.
    EXPECT_FALSE(none->isActive());
    EXPECT_FALSE(none->isComplete());
    if (c.direction != nullptr) {
      // Wrapping the expected text in an optional string compares characters, not pointers, and
      // makes an unset direction fail.
      EXPECT_EQ(none->direction, std::optional<std::string>(c.direction));
    }

    // Both arguments differ from the first call, so a factory that ignored its duration or its
    // colour would fail one of the two rounds.
    Script::TransitionPtr white = c.make(2, kWhite);
    EXPECT_DOUBLE_EQ(white->duration, 2);
    EXPECT_EQ(colorOf(*white), kWhite);
    // Each call makes a transition of its own.
    EXPECT_NE(white, none);
  }
}

TEST_F(TransitionApi, BubblesAndBlindsHaveTheirFixedCounts) {
  for (auto make : {Script::createBubblesOut, Script::createBubblesIn}) {
    // The factory returns the base pointer; the cast gives null if it made another kind, which the
    // next line catches.
    auto bubbles = std::dynamic_pointer_cast<BubblesTransition>(make(2, std::nullopt));
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->numBubbles, 50);
  }
  for (auto make : {Script::createBlindsOut, Script::createBlindsIn}) {
    auto blinds = std::dynamic_pointer_cast<BlindsTransition>(make(1, kWhite));
    ASSERT_NE(blinds, nullptr);
    EXPECT_EQ(blinds->numBlinds, 10);
    EXPECT_EQ(blinds->color, kWhite);
  }
}

// Pixelize takes a colour argument like the other factories, but the expected cell sizes are the
// same with no colour and with red: 1 to 15 going out, 15 to 1 coming in.
TEST_F(TransitionApi, PixelizeGrowsOutAndShrinksInWhateverTheColour) {
  struct Case {
    const char* name;
    Script::TransitionPtr (*make)(double, std::optional<int64_t>);
    int begin, end;
  };
  const Case cases[] = {{"out", Script::createPixelizeOut, 1, 15}, {"in", Script::createPixelizeIn, 15, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::optional<int64_t> colour : {std::optional<int64_t>(), std::optional<int64_t>(kRed)}) {
      auto p = std::dynamic_pointer_cast<PixelizeTransition>(c.make(1, colour));
      ASSERT_NE(p, nullptr);
      EXPECT_DOUBLE_EQ(p->duration, 1);
      EXPECT_EQ(p->beginPixelSize, c.begin);
      EXPECT_EQ(p->endPixelSize, c.end);
    }
  }
}

TEST_F(TransitionApi, CrossfadePicturesTheWholeGameDisplay) {
  auto cross = std::dynamic_pointer_cast<CrossfadeTransition>(Script::createCrossfadeTransition(0.75));
  ASSERT_NE(cross, nullptr);
  EXPECT_DOUBLE_EQ(cross->duration, 0.75);
  EXPECT_EQ(cross->oldImg, fixture.engine->root);
  // Without this the equality above would also hold if both the picture and the root were null.
  EXPECT_NE(cross->oldImg, nullptr);
}

TEST_F(TransitionApi, NamedSlidesEqualTheSlideOfTheirDirection) {
  struct Case {
    const char* direction;
    Script::SlidePtr (*make)(double);
  };
  const Case cases[] = {{SlideTransition::SLIDE_UP, Script::createSlideUpTransition},
                        {SlideTransition::SLIDE_DOWN, Script::createSlideDownTransition},
                        {SlideTransition::SLIDE_LEFT, Script::createSlideLeftTransition},
                        {SlideTransition::SLIDE_RIGHT, Script::createSlideRightTransition}};
  Engine& engine = *fixture.engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Script::SlidePtr named = c.make(0.3);
    // The general factory serves as the reference: a named slide must have the same offsets as the
    // one made from its direction constant.
    Script::SlidePtr given = Script::createSlideTransition(0.3, c.direction);
    ASSERT_NE(named, nullptr);
    EXPECT_FALSE(named->isInvalid());
    EXPECT_DOUBLE_EQ(named->duration, 0.3);
    EXPECT_DOUBLE_EQ(named->tx, given->tx);
    EXPECT_DOUBLE_EQ(named->ty, given->ty);
    EXPECT_DOUBLE_EQ(named->newSceneMatrix.tx, given->newSceneMatrix.tx);
    EXPECT_DOUBLE_EQ(named->newSceneMatrix.ty, given->newSceneMatrix.ty);
    // The scene moves and the colour layer shows behind it.
    EXPECT_EQ(named->sceneSpr, engine.master.get());
    EXPECT_EQ(named->sceneCol, engine.colorLayer.get());
    EXPECT_EQ(given->sceneSpr, named->sceneSpr);
  }
  // The four directions move the scene four different ways.
  EXPECT_DOUBLE_EQ(Script::createSlideLeftTransition(1)->tx, 568);
  // The comparisons in the loop would still pass if both factories were wrong in the same way, so
  // the offsets are also checked as numbers: the view's width, 568 for left and -568 for right,
  // and its height, 320 for up and -320 for down.
  EXPECT_DOUBLE_EQ(Script::createSlideRightTransition(1)->tx, -568);
  EXPECT_DOUBLE_EQ(Script::createSlideUpTransition(1)->ty, 320);
  EXPECT_DOUBLE_EQ(Script::createSlideDownTransition(1)->ty, -320);
}

TEST_F(TransitionApi, AnUnknownSlideDirectionGivesATransitionThatNeverRuns) {
  Script::SlidePtr sideways = Script::createSlideTransition(0.3, "sideways");
  ASSERT_NE(sideways, nullptr);
  EXPECT_TRUE(sideways->isInvalid());
  // Complete without ever being started, unlike the fades and reveals above, which report false
  // until they run. Code that waits for completion is therefore not held up by a bad direction.
  EXPECT_TRUE(sideways->isComplete());
}

}  // namespace
}  // namespace kettrin::behavior
