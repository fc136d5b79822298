// The player's movement in the stand-in world's first room, scene 8 (1152 x 320, floor at
// y 288, a 64 px step at x 384-448, a 96 px pit at x 640-736): it drops in from (192, -96),
// lands, walks, jumps the step and the pit, falls into the pit without a jump, and the
// camera keeps it in view inside the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::Engine;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace {

bool scene8OnGround(Actor* p) { return p->getActorValue("On Ground?") == Value(true); }

// The player in view: its frame inside the view, which stays inside the scene.
void scene8ExpectInView(Actor* p) {
  const double left = Engine::cameraX / Engine::SCALE;
  EXPECT_GE(left, 0);
  EXPECT_LE(left, 1152 - 568);
  EXPECT_DOUBLE_EQ(Engine::cameraY, 0);
  EXPECT_GE(p->getX(), left);
  EXPECT_LE(p->getX() + 64, left + 568);
}

class Scene8 : public ::testing::Test {
 protected:
  Scenario s{{.scene = 8, .player = {{192, -96}}}};
  Actor* p = nullptr;
  void SetUp() override {
    p = s.actor(480);
    ASSERT_NE(p, nullptr);
  }
  // Lands from the drop and stands a few steps.
  void land() {
    ASSERT_TRUE(s.stepUntil([&] { return scene8OnGround(p); }, 200));
    s.step(10);
  }
};

TEST_F(Scene8, ThePlayerDropsInFallingAndLandsOnTheFloor) {
  bool fellWithItsAnimation = false;
  ASSERT_TRUE(s.stepUntil(
      [&] {
        if (p->getActorValue("Is Falling?") == Value(true) && p->getAnimation() == "Fall Right") {
          fellWithItsAnimation = true;
        }
        return scene8OnGround(p);
      },
      200));
  EXPECT_TRUE(fellWithItsAnimation);
  s.step(20);
  EXPECT_TRUE(scene8OnGround(p)) << "stays on the ground step after step";
  EXPECT_NEAR(p->getY(), 224, 1) << "feet on the floor at y 288";
  EXPECT_NEAR(p->getX(), 192, 1);
  EXPECT_EQ(p->getAnimation(), "Idle Right");
  scene8ExpectInView(p);
}

TEST_F(Scene8, HoldingRightWalksUpToTheTopSpeedAndKeepsIt) {
  land();
  s.press("Right");
  // Up to a few pixels short of the step block at x 384.
  std::vector<double> speeds;
  while (p->getX() + 44 < 376 && speeds.size() < 300) {
    s.step();
    speeds.push_back(p->getXVelocity());
  }
  // Pushed against the floor's friction, it gains speed every step until the limit.
  const auto reached = std::find_if(speeds.begin(), speeds.end(), [](double v) { return v >= 20 - 1e-9; });
  ASSERT_NE(reached, speeds.end());
  EXPECT_GT(reached - speeds.begin(), 20);
  EXPECT_GT(speeds.end() - reached, 20);
  EXPECT_TRUE(std::is_sorted(speeds.begin(), reached));
  EXPECT_LE(*std::max_element(speeds.begin(), speeds.end()), 20 + 1e-9) << "never beyond the limit";
  for (auto it = reached; it != speeds.end(); ++it) EXPECT_GT(*it, 19) << "and it stays there";
  EXPECT_EQ(p->getAnimation(), "Walk Right");
  EXPECT_EQ(p->getActorValue("Facing Right?"), Value(true));
  s.release("Right");
  s.step(60);
  EXPECT_NEAR(p->getXVelocity(), 0, 0.01) << "the ground brakes it";
  EXPECT_EQ(p->getAnimation(), "Idle Right");
}

TEST_F(Scene8, AJumpLeavesAtFullSpeedWithItsSoundAndIsSustainedForSevenSteps) {
  land();
  s.press("Jump");
  s.step();
  const int takeOff = s.steps();
  EXPECT_DOUBLE_EQ(p->getYVelocity(), -35);
  ASSERT_FALSE(s.sounds().empty());
  EXPECT_EQ(s.sounds().back().soundID, 261);
  EXPECT_EQ(s.sounds().back().channel, 3);
  EXPECT_EQ(s.sounds().back().step, takeOff);
  EXPECT_NE(p->getActorValue("Is Jumping?"), Value(true));
  std::vector<int> renewed;
  for (int i = 1; i <= 20; ++i) {
    s.step();
    if (p->getYVelocity() == -35) renewed.push_back(i);
    if (i == 7) { EXPECT_NE(p->getActorValue("Is Jumping?"), Value(true)); }
    if (i == 8) { EXPECT_EQ(p->getActorValue("Is Jumping?"), Value(true)) << "75 ms after the take-off"; }
  }
  EXPECT_EQ(renewed, (std::vector<int>{8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(p->getAnimation(), "Jump Right");
  s.release("Jump");
  ASSERT_TRUE(s.stepUntil([&] { return scene8OnGround(p); }, 200));
  EXPECT_EQ(s.sounds().back().step, takeOff) << "one jump only";
}

TEST_F(Scene8, LettingGoEarlyCutsTheRiseOnce) {
  land();
  s.press("Jump");
  s.step(11);
  s.release("Jump");
  s.step();
  EXPECT_DOUBLE_EQ(p->getYVelocity(), (-35 + 1) * 0.75);
  s.step();
  EXPECT_DOUBLE_EQ(p->getYVelocity(), (-35 + 1) * 0.75 + 1) << "only once";
}

TEST_F(Scene8, HoldingJumpThroughALandingDoesNotJumpAgain) {
  land();
  s.press("Jump");
  s.step();
  ASSERT_TRUE(s.stepUntil([&] { return p->getYVelocity() > 0; }, 100));
  ASSERT_TRUE(s.stepUntil([&] { return scene8OnGround(p); }, 100));
  s.step(30);
  EXPECT_TRUE(scene8OnGround(p));
  EXPECT_EQ(std::count_if(s.sounds().begin(), s.sounds().end(), [](const auto& x) { return x.soundID == 261; }), 1);
  // Let go and press again: a second jump.
  s.release("Jump");
  s.step(2);
  s.press("Jump");
  s.step();
  EXPECT_DOUBLE_EQ(p->getYVelocity(), -35);
}

TEST_F(Scene8, WalkingRightItHopsTheStepAndJumpsThePit) {
  land();
  // The room's walker would hurt the player on its way to the right end.
  for (Actor* walker : s.actors(567)) s.engine().recycleActor(walker);
  s.press("Right");
  // Jump when the feet near the step, let go on top, jump again at the pit's edge.
  enum { ToStep, OnStep, ToPit, OverPit, Beyond } phase = ToStep;
  double lowest = 0;
  for (int i = 0; i < 600 && phase != Beyond; ++i) {
    s.step();
    lowest = std::max(lowest, p->getY());
    scene8ExpectInView(p);
    const double feetRight = p->getX() + 44;
    switch (phase) {
      case ToStep:
        if (feetRight >= 370) {
          s.press("Jump");
          phase = OnStep;
        }
        break;
      case OnStep:
        if (scene8OnGround(p) && p->getY() < 200) {
          s.release("Jump");
          phase = ToPit;
        }
        break;
      case ToPit:
        if (feetRight >= 632) {
          s.press("Jump");
          phase = OverPit;
        }
        break;
      case OverPit:
        if (scene8OnGround(p) && p->getX() + 20 > 736) phase = Beyond;
        break;
      case Beyond: break;
    }
  }
  ASSERT_EQ(phase, Beyond) << "x " << p->getX() << " y " << p->getY();
  EXPECT_LE(lowest, 230) << "never into the pit (a landing sinks in a few pixels)";
  s.step(20);
  EXPECT_NEAR(p->getY(), 224, 1) << "on the floor past the pit";
  s.release("Jump");
  // On to the room's right end: the view stops at the scene's edge.
  s.step(150);
  EXPECT_DOUBLE_EQ(Engine::cameraX / Engine::SCALE, 1152 - 568);
  EXPECT_GT(p->getX(), 1000);
}

// The step in which the dropped player first stands on the floor.
int scene8LandingStep() {
  Scenario s({.scene = 8, .player = {{192, -96}}});
  Actor* p = s.actor(480);
  s.stepUntil([&] { return scene8OnGround(p); }, 300);
  return s.steps();
}

TEST(Scene8Drop, APressShortlyBeforeLandingJumpsOnLandingAnEarlierOneIsForgotten) {
  const int landing = scene8LandingStep();
  ASSERT_GT(landing, 30);
  struct Case {
    int early;  // steps before landing
    bool jumps;
  };
  for (Case c : {Case{10, true}, Case{20, false}}) {
    SCOPED_TRACE(c.early);
    Scenario s({.scene = 8, .player = {{192, -96}}});
    Actor* p = s.actor(480);
    s.step(landing - c.early);
    s.press("Jump");
    s.step(c.early + 5);
    const bool jumped =
        std::any_of(s.sounds().begin(), s.sounds().end(), [](const auto& x) { return x.soundID == 261; });
    EXPECT_EQ(jumped, c.jumps);
    if (c.jumps) { EXPECT_LT(p->getYVelocity(), -20); }
  }
}

TEST(Scene8Pit, WalkingOffTheEdgeWithoutAJumpFallsIntoThePit) {
  Scenario s({.scene = 8, .player = {{480, 160}}});
  Actor* p = s.actor(480);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(s.stepUntil([&] { return scene8OnGround(p); }, 200));
  s.press("Right");
  ASSERT_TRUE(s.stepUntil([&] { return p->getY() > 330; }, 400)) << "x " << p->getX() << " y " << p->getY();
  EXPECT_GT(p->getX() + 44, 640);
  EXPECT_LT(p->getX() + 20, 736) << "between the pit's walls";
  EXPECT_EQ(p->getActorValue("Is Falling?"), Value(true));
}

}  // namespace
