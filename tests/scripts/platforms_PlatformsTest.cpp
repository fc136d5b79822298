// Moving platforms (the speed profile of a leg, the directions, the start on top), riders
// carried by them, and one-way platforms solid from above and passable from below.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace platforms_test {

// Actor type numbers handed to create() and actor(); the scene tests look the player up by the
// same 480 that they place or recreate.
constexpr int kPlayer = 480, kMoving = 583, kBare = 757, kOneWay = 875, kOneWay2 = 967;
constexpr const char* kMotion = "scripts.Design_298_298_PlatformMotionkorvath32";

using Fields = std::vector<std::pair<std::string, Value>>;

// A platform without motion of its own, given one with these values, high above the floor.
// The sinking platform's own sinking is switched off and undone first.
Actor* movingPlatform(Scenario& s, const Fields& fields) {
  Actor* a = s.create(kBare, 200, 40, 1);
  a->disableBehavior("ActorEvents_757");
  a->setYVelocity(0);
  // Attached last because the motion sets its starting velocity at once: callers read it without a
  // step, and zeroing the velocity after this line would wipe it out.
  s.attach(a, "Test Motion", kMotion, fields);
  return a;
}

TEST(PlatformMotion, TheSmoothedLegRampsUpToTheFullSpeedAndDown) {
  Scenario s({.scene = 37});
  // The period is in seconds and a step lasts 10 ms, so 1.5 gives a leg of 150 steps.
  Actor* a = movingPlatform(s, {{"_Direction", Value(1)}, {"_Period", Value(1.5)}, {"_Speed", Value(10)},
                                {"_ApplySmoothing", Value(true)}, {"_ReverseStartingDirection", Value(true)}});
  EXPECT_DOUBLE_EQ(a->getXVelocity(), 10) << "the start sets the full speed";
  struct Point {
    int step;
    double factor;
  };
  // L = 150: up to step 49, full at 50 (the down-ramp starts), then falling; reversal at 150.
  const Point profile[] = {{1, 0.01}, {49, 0.49}, {50, 1}, {51, 0.99}, {149, 0.01}, {150, -1}, {151, -0.01}};
  // Counts the steps already run, so each round runs only the difference: from point 1 to point 49
  // that is 48 steps.
  int at = 0;
  for (const Point& p : profile) {
    SCOPED_TRACE(p.step);
    s.step(p.step - at);
    at = p.step;
    // Each factor scales the speed of 10: 4.9 at step 49, the full 10 at step 50, 0.1 at step 149.
    // The reversal at 150 jumps straight to -10 and does not ramp up from zero.
    EXPECT_NEAR(a->getXVelocity(), 10 * p.factor, 1e-9);
  }
}

TEST(PlatformMotion, WithoutSmoothingTheVelocityTurnsAtEachLegOnly) {
  Scenario s({.scene = 37});
  Actor* a = movingPlatform(s, {{"_Direction", Value(1)}, {"_Period", Value(2)}, {"_Speed", Value(8)}});
  EXPECT_DOUBLE_EQ(a->getXVelocity(), -8) << "a positive speed starts leftward";
  // A period of 2 is 200 steps, so step 199 is the last of the first leg and the next one turns
  // the platform.
  s.step(199);
  EXPECT_DOUBLE_EQ(a->getXVelocity(), -8);
  s.step(1);
  EXPECT_DOUBLE_EQ(a->getXVelocity(), 8);
}

TEST(PlatformMotion, DirectionsChooseTheAxes) {
  struct Case {
    double direction;
    double vx, vy;
  };
  // Speed 5, reversed start: v = 5.
  const Case cases[] = {{0, 0, 5}, {1, 5, 0}, {2, 5, 5}, {3, -5, 5}, {0.5, -5, 5}, {-1, -5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Scenario s({.scene = 37});
    Actor* a = movingPlatform(s, {{"_Direction", Value(c.direction)}, {"_Period", Value(2)}, {"_Speed", Value(5)},
                                  {"_ReverseStartingDirection", Value(true)}});
    EXPECT_DOUBLE_EQ(a->getXVelocity(), c.vx);
    EXPECT_DOUBLE_EQ(a->getYVelocity(), c.vy);
  }
  Scenario s({.scene = 37});
  Actor* up = movingPlatform(s, {{"_Direction", Value(0)}, {"_Period", Value(2)}, {"_Speed", Value(5)}});
  EXPECT_DOUBLE_EQ(up->getYVelocity(), -5) << "a positive speed starts a vertical platform upward";
}

TEST(PlatformMotion, APlatformWaitingForATopContactStartsWhenStoodOn) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{60, 200}}});
  Actor* lift = s.create(585, 300, 200, 1);
  // Without a contact the lift has to stay still, so the player starts far off at x 60.
  s.step(20);
  EXPECT_DOUBLE_EQ(lift->getYVelocity(), 0);
  Actor* p = s.actor(kPlayer);
  // The feet are 64 px below the actor's y, so at y 120 they hang 16 px above the lift's 200 and
  // the player has to drop onto it.
  p->setX(300);
  p->setY(120);
  ASSERT_TRUE(s.stepUntil([&] { return lift->getYVelocity() != 0; }, 100));
  EXPECT_LT(lift->getYVelocity(), 0) << "upward";
}

TEST(RidePlatforms, ThePlayerRides583OverThePitOfScene9) {
  Scenario s({.scene = 9, .attributes = {{"Player Health", Value(3)}}, .player = {{100, 200}}});
  s.step(5);
  Actor* platform = s.actor(kMoving);
  ASSERT_NE(platform, nullptr);
  Actor* p = s.actor(kPlayer);
  p->setX(platform->getX() + 16);
  // With feet 64 px down, 70 leaves a drop of 6 px onto the platform.
  p->setY(platform->getY() - 70);
  p->setXVelocity(0);
  // Both conditions must hold before the starting positions are taken, or the distances below
  // would include the drop or a platform at rest.
  ASSERT_TRUE(s.stepUntil([&] { return platform->getXVelocity() != 0 && p->getActorValue("On Ground?") == Value(true); }, 100));
  const double startX = p->getX(), platformStart = platform->getX();
  int carried = 0;
  for (int i = 0; i < 150; ++i) {
    s.step(1);
    // Exact equality is meant: a rider takes over the platform's velocity on both axes and does
    // not just come near it.
    if (p->getXVelocity() == platform->getXVelocity() && p->getYVelocity() == platform->getYVelocity()) ++carried;
  }
  // Up to 9 of the 150 steps may differ.
  EXPECT_GT(carried, 140) << "the platform's velocity in every step";
  EXPECT_NEAR(p->getX() - startX, platform->getX() - platformStart, 4);
  // Without this, a platform that hardly moved would also pass the comparison above.
  EXPECT_GT(std::abs(p->getX() - startX), 20) << "carried across the pit";
  EXPECT_TRUE(p->isAlive());
  EXPECT_LT(p->getY(), 400);
  s.hold("Right", 5);
  EXPECT_NE(p->getXVelocity(), platform->getXVelocity()) << "a held control takes over";
}

TEST(OneWayPlatform, SolidFromAbovePassableFromBelow) {
  for (const int type : {kOneWay, kOneWay2}) {
    SCOPED_TRACE(type);
    Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{300, 200}}});
    s.step(30);
    Actor* p = s.actor(kPlayer);
    Actor* shelf = s.create(type, 280, 120, 1);
    s.step(2);
    EXPECT_EQ(shelf->getAnimation(), "Pass") << "the player stands below it";
    p->setYVelocity(-60);
    // Feet above the shelf's 120 mean that the player has passed it completely; only then does the
    // wait for the landing begin.
    ASSERT_TRUE(s.stepUntil([&] { return p->getY() + 64 < 120; }, 100)) << "jumps up through it";
    ASSERT_TRUE(s.stepUntil([&] { return p->getActorValue("On Ground?") == Value(true); }, 200));
    s.step(20);
    EXPECT_EQ(shelf->getAnimation(), "Solid");
    EXPECT_NEAR(p->getY() + 64, 120, 2) << "and lands on top";
  }
}

TEST(OneWayPlatform, FindsTheNewPlayerAfterTheOldOneIsGone) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{300, 200}}});
  s.step(30);
  Actor* shelf = s.create(kOneWay, 280, 120, 1);
  s.step(2);
  ASSERT_EQ(shelf->getAnimation(), "Pass");
  // Recycled before the new player is created, so the shelf cannot go on using the first one and
  // has to find its successor.
  s.engine().recycleActor(s.actor(kPlayer));
  // At y 40 the feet are at 104, which is 16 px above the shelf's top, so the shelf must turn
  // solid before the player lands.
  Actor* fresh = s.create(kPlayer, 300, 40, 1);
  s.step(2);
  EXPECT_EQ(shelf->getAnimation(), "Solid") << "the new player's feet are above the top";
  ASSERT_TRUE(s.stepUntil([&] { return fresh->getActorValue("On Ground?") == Value(true); }, 200));
  EXPECT_NEAR(fresh->getY() + 64, 120, 2);
}

}  // namespace platforms_test
