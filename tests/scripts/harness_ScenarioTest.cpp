// The scenario harness itself, on the stand-in world: a script of the tests placed on the
// player is driven by held controls; key presses, mouse clicks, sounds, scene switches and the
// attributes a scenario starts with reach the scripts and are seen by the test.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::ActorScript;
using kettrin::behavior::SceneScript;
using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using platform::Value;

namespace {

// Walks its actor right while "Right" is held.
class RightWalker : public ActorScript {
  KETTRIN_SCRIPT(RightWalker, ActorScript)
  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      actor->setXVelocity(isKeyDown("Right") ? 10 : 0);
    });
  }
};
KETTRIN_REGISTER(RightWalker, "tests.RightWalker", ActorScript) {}

// Remembers what it saw at its start; plays the menu click on "Jump"; a mouse press switches
// to scene 9.
class Recorder : public SceneScript {
  KETTRIN_SCRIPT(Recorder, SceneScript)
  Value healthAtStart;
  int presses = 0;
  void init() override {
    healthAtStart = getGameAttribute("Player Health");
    addKeyStateListener("Jump", [](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (pressed) playSoundOnChannel(getSound(261), 2);
    });
    addMousePressedListener([this](kettrin::behavior::PlainList&) {
      ++presses;
      switchScene(9);
    });
  }
};
KETTRIN_REGISTER(Recorder, "tests.Recorder", SceneScript) {}

TEST(Scenario, HeldControlsDriveAScriptOnThePlayer) {
  Scenario s({.scene = 8, .player = {{192, 160}}});
  ASSERT_EQ(s.sceneID(), 8);
  kettrin::models::Actor* player = s.actor(480);
  ASSERT_NE(player, nullptr) << "the player entered the scene with it";
  EXPECT_EQ(s.actors(480).size(), 1u);
  EXPECT_NEAR(player->getX(), 192, 0.5);
  ASSERT_NE(s.attach(player, "Walker", "tests.RightWalker"), nullptr);

  s.step(10);
  const double before = player->getX();
  s.hold("Right", 100);
  // 10 physics units a second for one second: at most 100 pixels, a little less for the
  // friction of the ground it walks on.
  const double walked = player->getX() - before;
  EXPECT_GT(walked, 85);
  EXPECT_LE(walked, 101);
  EXPECT_EQ(s.steps(), 110);
  s.step(20);
  EXPECT_NEAR(player->getX() - before, walked, 2) << "stops once Right is released";
}

TEST(Scenario, SeesSoundsSceneSwitchesAndTheAttributesItStartedWith) {
  Scenario s({.scene = 36, .attributes = {{"Player Health", Value(3)}}});
  auto b = std::make_shared<kettrin::behavior::Behavior>(&s.engine(), &s.engine(), -1, "Recorder", "tests.Recorder",
                                                         true, false, kettrin::behavior::AttributeMap(), "scene", false);
  s.engine().behaviors->add(b);
  b->initScript(false);
  auto* recorder = dynamic_cast<Recorder*>(b->script.get());
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->healthAtStart, Value(3));
  EXPECT_EQ(s.attribute("Player Health"), Value(3));

  s.step(3);
  s.tap("Jump");
  ASSERT_EQ(s.sounds().size(), 1u);
  EXPECT_EQ(s.sounds()[0].soundID, 261);
  EXPECT_EQ(s.sounds()[0].channel, 2);
  EXPECT_EQ(s.sounds()[0].step, 4) << "heard in the step after the key went down";

  s.click(100, 100);
  EXPECT_EQ(recorder->presses, 1);
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == 9; }, 50));
  ASSERT_FALSE(s.scenesEntered().empty());
  EXPECT_EQ(s.scenesEntered().back().sceneID, 9);
  EXPECT_TRUE(s.logged("Switching to scene 9"));
}

}  // namespace
