// The shooting, walking and jumping enemies, the falling objects, the pops and the
// characters that face the player, each on the stand-in world's actor types.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Value.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::ActorScript;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace enemies_test {

// Counts the "Damaged" shouts of the health manager on its actor, across script lives.
class DamageCounter : public ActorScript {
  KETTRIN_SCRIPT(DamageCounter, ActorScript)
 public:
  static inline int damaged = 0;
  void _customEvent_Damaged() { ++damaged; }
};
KETTRIN_REGISTER(DamageCounter, "tests.EnemyDamageCounter", ActorScript) { KETTRIN_MEMBER(_customEvent_Damaged); }

constexpr int kShot = 727;
// Scene 8 has a floor at y 288 with a pit at x 640-736 and a bump block at x 736-768.
constexpr int kFloorScene = 8;

Value items(const std::vector<std::string>& names) {
  auto list = std::make_shared<std::vector<Value>>();
  for (const std::string& n : names) list->push_back(Value(n));
  return Value(list);
}

// Steps until an actor of the type is alive; the steps taken, or -1.
int stepsUntilAlive(Scenario& s, int type, int limit) {
  const int start = s.steps();
  if (!s.stepUntil([&] { return s.actor(type) != nullptr; }, limit)) return -1;
  return s.steps() - start;
}

struct ShooterCase {
  int type;
  double shotX;
  double xVelocity;
  const char* animation;
};

TEST(Shooters, FireFromTheirSideOnTheirRhythm) {
  const ShooterCase cases[] = {{575, 106, 25, "Right"}, {573, 92, -25, "Left"}};
  for (const ShooterCase& c : cases) {
    SCOPED_TRACE(c.type);
    Scenario s({.scene = kFloorScene});
    Actor* shooter = s.create(c.type, 100, 200);
    ASSERT_NE(shooter, nullptr);
    s.step(134);
    EXPECT_EQ(shooter->getAnimation(), "Idle");
    s.step(2);
    EXPECT_EQ(shooter->getAnimation(), "Shoot") << "aims 1350 ms in";
    const int first = 136 + stepsUntilAlive(s, kShot, 200);
    EXPECT_EQ(first, 235) << "the first shot 2350 ms after the start";
    Actor* shot = s.actor(kShot);
    ASSERT_NE(shot, nullptr);
    // Seen after the step it was made in, so one step (10 ms) of flight on.
    EXPECT_NEAR(shot->getX(false) - c.xVelocity * 0.1, c.shotX, 0.01);
    EXPECT_NEAR(shot->getY(false), 212, 0.01);
    EXPECT_DOUBLE_EQ(shot->getXVelocity(), c.xVelocity);
    EXPECT_EQ(shot->getAnimation(), c.animation);
    // The next shot may be the same actor again, back from the pool: count arrivals.
    std::set<Actor*> alive = {shot};
    int second = -1;
    for (int i = 0; i < 400 && second < 0; ++i) {
      s.step();
      std::set<Actor*> now;
      for (Actor* a : s.actors(kShot)) {
        now.insert(a);
        if (!alive.count(a)) second = s.steps();
      }
      alive = now;
    }
    EXPECT_EQ(second - first, 335) << "then every 3350 ms";
  }
}

TEST(Shooters, ARecycledShooterFiresNoMoreAndItsShotFliesOn) {
  Scenario s({.scene = kFloorScene});
  Actor* shooter = s.create(575, 100, 100);
  ASSERT_GT(stepsUntilAlive(s, kShot, 300), 0);
  Actor* shot = s.actor(kShot);
  s.step(20);
  ASSERT_EQ(shooter->getAnimation(), "Shoot") << "shown for 1000 ms after the shot";
  const double x = shot->getX(false);
  kettrin::behavior::Script::recycleActor(shooter);
  s.step(20);
  EXPECT_TRUE(shot->isAlive());
  EXPECT_NEAR(shot->getX(false), x + 50, 0.01) << "flies on";
  s.step(400);
  EXPECT_TRUE(s.actors(kShot).empty() || (s.actors(kShot).size() == 1 && s.actor(kShot) == shot))
      << "no shot after the shooter is gone";
}

// Scene 32's shooter 573 stands at (1440, 256) and fires left from (1432, 268), 2350 ms after
// the scene starts. With the player at x 1000 the view ends at x 1316, so the shot is made
// beyond its right edge; at x 1200 it is made in view.
TEST(EnemyShot, AShooterKilledInTheStepItFiresLeavesNoShotAtRest) {
  constexpr int kShooter = 573, kKnife = 484, kFireStep = 235;
  for (double playerX : {1000.0, 1200.0}) {
    SCOPED_TRACE(playerX);
    Scenario s({.scene = 32, .attributes = {{"Player Health", Value(3)}}, .player = {{playerX, 224}}});
    Actor* shooter = s.actor(kShooter);
    ASSERT_NE(shooter, nullptr);
    ASSERT_NEAR(shooter->getX(), 1440, 1);
    s.step(kFireStep - 1);
    ASSERT_TRUE(s.actors(kShot).empty()) << "no shot before the first";
    EXPECT_EQ(shooter->getAnimation(), "Shoot");
    // A knife already in the shooter's side: it strikes in the next step, the step of the shot.
    Actor* knife = s.create(kKnife, 1436, 268);
    ASSERT_NE(knife, nullptr);
    knife->setXVelocity(30);
    s.step();
    EXPECT_FALSE(shooter->isAlive()) << "killed in the step it fires";
    ASSERT_EQ(s.actors(kShot).size(), 1u) << "its shot was made";
    Actor* shot = s.actor(kShot);
    const double x = shot->getX(false);
    s.step(20);
    ASSERT_TRUE(shot->isAlive()) << "nothing in its way yet";
    EXPECT_DOUBLE_EQ(shot->getXVelocity(), -25) << "its speed is kept";
    EXPECT_NEAR(shot->getX(false), x - 50, 0.01) << "it flies on";
    // Long after, whatever the view: every shot left flies, none rests.
    s.step(500);
    for (Actor* a : s.actors(kShot)) EXPECT_DOUBLE_EQ(a->getXVelocity(), -25) << "at x " << a->getX(false);
  }
}

// A shot made out of view by a shooter that lives on flies into the view all the same, at its
// speed in every step, until it meets the side of the raised block (x 960-1152, top y 256) and
// goes 50 ms later.
TEST(EnemyShot, AShotMadeOutOfViewFliesIntoItUntilItMeetsAWall) {
  Scenario s({.scene = 32, .attributes = {{"Player Health", Value(3)}}, .player = {{1000, 192}}});
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(kShot) != nullptr; }, 300));
  Actor* shot = s.actor(kShot);
  ASSERT_GT(shot->getX(false), 1316) << "made beyond the view's right edge";
  int resting = 0;
  ASSERT_TRUE(s.stepUntil(
      [&] {
        if (shot->getXVelocity() != -25) ++resting;
        return shot->getX(false) <= 1152.5;
      },
      200));
  EXPECT_EQ(resting, 0) << "steps not at its speed before the wall";
  EXPECT_TRUE(s.stepUntil([&] { return !shot->isAlive(); }, 7)) << "gone at the wall";
}

TEST(EnemyShot, GoesFiftyMillisecondsAfterItsFirstTouchWithOneDamage) {
  Scenario s({.scene = kFloorScene});
  // Resting 2 px deep in the floor: a contact on every step.
  Actor* shot = s.create(kShot, 300, 282);
  ASSERT_NE(shot, nullptr);
  DamageCounter::damaged = 0;
  s.attach(shot, "Counter", "tests.EnemyDamageCounter");
  shot->say("Health Manager", "_customBlock_SetHealth", {Value(5)});
  ASSERT_TRUE(s.stepUntil([&] { return !shot->isAlive(); }, 20));
  EXPECT_GE(s.steps(), 5);
  EXPECT_LE(s.steps(), 7) << "50 ms after the first contact";
  s.step(20);
  EXPECT_EQ(DamageCounter::damaged, 1) << "one damage for a touch of many steps";

  Actor* free = s.create(kShot, 300, 100);
  free->setXVelocity(5);
  s.step(30);
  EXPECT_TRUE(free->isAlive()) << "a shot that touches nothing flies on";
}

// The camera over x 516-1084, where the pit and the bump block are: actors off screen stand.
void watchThePit(Scenario& s) { s.engine().moveCamera(800, 160); }

TEST(Walker, TurnsAtASideContactAndKeepsItsWayOnTheGround) {
  Scenario s({.scene = kFloorScene});
  watchThePit(s);
  // The scene's own walker, at (832, 256).
  Actor* walker = s.actor(567);
  ASSERT_NE(walker, nullptr);
  s.step(2);
  EXPECT_DOUBLE_EQ(walker->getXVelocity(), -12);
  EXPECT_EQ(walker->getAnimation(), "Left");
  s.step(50);
  EXPECT_DOUBLE_EQ(walker->getXVelocity(), -12) << "standing on the floor keeps its way";
  // The bump block at x 736-768 stops it on its left side.
  ASSERT_TRUE(s.stepUntil([&] { return walker->getXVelocity() > 0; }, 2000));
  EXPECT_EQ(walker->getAnimation(), "Right");
  EXPECT_NEAR(walker->getX(), 768 - 2, 4);
  s.step(100);
  EXPECT_GT(walker->getX(), 780);
}

TEST(Walker, IsRecycledOnlyBelowTheScene) {
  const struct {
    double y;
    bool stays;
  } cases[] = {{288, true}, {288.5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    Scenario s({.scene = kFloorScene});
    watchThePit(s);
    Actor* walker = s.create(567, 670, 0);  // over the pit
    walker->setY(c.y);
    s.step(1);
    EXPECT_EQ(walker->isAlive(), c.stays);
  }
}

TEST(Jumper, HoldsItsXAndFacesThePlayerByItsCentre) {
  const struct {
    double playerX;
    const char* look;
  } cases[] = {{133, "Jump Right"}, {132, "Jump Left"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playerX);
    Scenario s({.scene = kFloorScene, .attributes = {{"Player X", Value(c.playerX)}}});
    Actor* jumper = s.create(681, 100, 224);
    s.step(1);
    EXPECT_LT(jumper->getYVelocity(), 0) << "the first jump at the start";
    s.step(11);
    EXPECT_EQ(jumper->getAnimation(), c.look) << "jumping again 100 ms in, whatever touched its bottom";
    jumper->setX(140);
    s.step(1);
    EXPECT_DOUBLE_EQ(jumper->getX(), 100);
  }
}

TEST(Jumper, LandsIdleAndJumpsEvery2300Ms) {
  Scenario s({.scene = kFloorScene});
  Actor* jumper = s.create(681, 100, 224);
  ASSERT_TRUE(s.stepUntil([&] { return jumper->getAnimation() == "Idle Left"; }, 220));
  s.step(229 - s.steps());
  EXPECT_EQ(jumper->getAnimation(), "Idle Left");
  EXPECT_GE(jumper->getYVelocity(), 0);
  s.step(2);
  EXPECT_LT(jumper->getYVelocity(), 0) << "the periodic jump at 2300 ms";
  s.step(11);
  EXPECT_EQ(jumper->getAnimation(), "Jump Left");
}

TEST(FallingObjects, StartWithTheirOwnDownwardSpeed) {
  Scenario s({.scene = kFloorScene});
  EXPECT_DOUBLE_EQ(s.create(565, 400, 0)->getYVelocity(), 14);
  EXPECT_DOUBLE_EQ(s.create(757, 500, 0)->getYVelocity(), 2.9);
}

TEST(Pops, FaceThePlayerByTheirEdgeAndGoAtTheirFirstTouch) {
  const struct {
    int type;
    double playerX;
    const char* look;
  } cases[] = {{721, 69, "Right"}, {721, 68, "Left"}, {719, 69, "Right"}, {679, 68, "Left"},
               {512, 69, "Right"}, {516, 200, "Pop"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.playerX));
    Scenario s({.scene = kFloorScene, .attributes = {{"Player X", Value(c.playerX)}}});
    Actor* pop = s.create(c.type, 100, 100);
    EXPECT_EQ(pop->getAnimation(), c.look);
    EXPECT_LT(pop->getYVelocity(), 0) << "hops up";
    s.step(20);
    EXPECT_TRUE(pop->isAlive());
    ASSERT_TRUE(s.stepUntil([&] { return !pop->isAlive(); }, 300)) << "gone on landing";
    EXPECT_GT(pop->getY(), 200);
  }
  Scenario s({.scene = kFloorScene});
  Actor* buried = s.create(721, 300, 270);
  s.step(2);
  EXPECT_FALSE(buried->isAlive()) << "created in the floor";
}

TEST(FacingCharacters, TurnEveryHalfSecondWithTheSolesLook) {
  const struct {
    int type;
    double playerX;
    bool soles;
    const char* look;
  } cases[] = {{500, 133, false, "Right"}, {500, 132, false, "Left"}, {500, 133, true, "Right"},
               {510, 133, false, "Right"}, {510, 133, true, "RightS"}, {510, 132, true, "LeftS"},
               {623, 133, true, "RightS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.playerX));
    Scenario s({.scene = kFloorScene,
                .attributes = {{"Player X", Value(c.playerX)}, {"Items List", items(c.soles ? std::vector<std::string>{"Soles"} : std::vector<std::string>{})}}});
    Actor* character = s.create(c.type, 100, 224);
    const std::string before = character->getAnimation();
    s.step(49);
    EXPECT_EQ(character->getAnimation(), before) << "the first turn at 500 ms";
    s.step(2);
    EXPECT_EQ(character->getAnimation(), c.look);
  }
}

TEST(FacingCharacters, TheSolesLookComesAtTheNextTurnAndADisabledOneStillTurns) {
  Scenario s({.scene = kFloorScene, .attributes = {{"Player X", Value(500)}, {"Items List", items({})}}});
  Actor* villager = s.create(510, 100, 224);
  villager->disableBehavior("ActorEvents_510");
  s.step(51);
  EXPECT_EQ(villager->getAnimation(), "Right");
  s.attribute("Items List").list()->push_back(Value("Soles"));
  s.step(45);
  EXPECT_EQ(villager->getAnimation(), "Right");
  s.step(10);
  EXPECT_EQ(villager->getAnimation(), "RightS");
}

TEST(ShellEnemy, ABlockLandingOnItsTopHurtsItOnlyWhileItsScriptIsOn) {
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    Scenario s({.scene = kFloorScene});
    Actor* shell = s.create(623, 300, 224);
    if (!enabled) shell->disableBehavior("ActorEvents_623");
    s.step(10);
    s.create(482, 316, 100);  // a pushable block, a member of group 4
    s.step(150);
    EXPECT_EQ(shell->isAlive(), !enabled);
  }
}

}  // namespace enemies_test
