// The final boss (its shot cycle, its flight and its speed-ups through its health manager),
// its shot, and the defeat sequence with its explosions and achievements.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/SoundChannel.h"
#include "platform/runtime/Value.h"
#include "scripts/enemies/BossDefeat.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace boss_test {

// Actor type ids, as the tests create and look up actors; the boss's 745 is also the ending of its
// script's name, "ActorEvents_745".
constexpr int kBoss = 745;
constexpr int kBossShot = 753;
constexpr int kWreck = 747;
constexpr int kExplosion = 504;
// Scene 36: one screen, a floor at y 288, nothing in the air.
constexpr int kScene = 36;
// The boss and its pieces are of the arena's atlas, which the room holds here besides its own.
constexpr int32_t kArenaAtlas = 6;

Value list(const std::vector<std::string>& names) {
  auto l = std::make_shared<std::vector<Value>>();
  for (const std::string& n : names) l->push_back(Value(n));
  return Value(l);
}

// The actors of a type that came alive during each step, by step.
struct Arrivals {
  // Grows over the whole test and keeps the order of arrival; a caller notes its size before
  // look() and reads from there on to get only the newcomers.
  std::vector<std::pair<int, Actor*>> seen;
  std::set<Actor*> alive;
  // Compares the actors present now with those of the previous call, so it has to run after each
  // step: an actor that came and went between two calls is missed, and one that left and came back
  // is recorded again.
  void look(Scenario& s, int type) {
    std::set<Actor*> now;
    for (Actor* a : s.actors(type)) {
      now.insert(a);
      if (!alive.count(a)) seen.emplace_back(s.steps(), a);
    }
    // Replaced, not merged, so that an actor that has gone is forgotten and its address counts as
    // new if it turns up again.
    alive = now;
  }
};

// Records every explosion made while it lives: where it stood when made, and the step.
class ExplosionWatch : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(ExplosionWatch, ActorScript)
 public:
  // Static because the script is attached by its registered name and the test holds no pointer to
  // it. The values outlive a scenario, so a test clears `made` and sets `scenario` before it
  // attaches the script; the listener dereferences `scenario` unchecked.
  struct Made {
    int step;
    double x, y;
  };
  static inline std::vector<Made> made;
  static inline const Scenario* scenario = nullptr;
  void init() override {
    addWhenTypeGroupCreatedListener(getActorType(kExplosion), [](Actor* a, kettrin::behavior::ActorList&) {
      made.push_back({scenario->steps(), a->getX(), a->getY()});
    });
  }
};
KETTRIN_REGISTER(ExplosionWatch, "tests.ExplosionWatch", kettrin::behavior::ActorScript) { KETTRIN_MEMBER(init); }

double health(Scenario& s, Actor* a) { return s.script(a, "Health Manager")->getField("_CurrentHealth").number(); }
// Asks for one point of damage through the health manager's own block, so its 0.5 s pause between
// counted hits applies: a call may leave the health as it was.
void hit(Actor* a) { a->say("Health Manager", "_customBlock_Damage", {Value(1)}); }

TEST(FinalBoss, FiresAFanOfThreeEveryFiveSecondsFrom15s) {
  Scenario s({.scene = kScene, .atlases = {kArenaAtlas}});
  Actor* boss = s.create(kBoss, 200, 50);
  const int start = s.steps();
  Arrivals shots;
  struct Shot {
    int step;
    double x, y, vx, vy;
  };
  std::vector<Shot> fired;
  // A step is 10 ms, so 2010 steps reach 20100 ms: past the volleys at steps 1500 and 2000, and
  // short of a third one five seconds later. That gives two fans of three, the six shots expected
  // below.
  for (int i = 0; i < 2010; ++i) {
    s.step();
    const std::size_t before = shots.seen.size();
    shots.look(s, kBossShot);
    for (std::size_t k = before; k < shots.seen.size(); ++k) {
      Actor* a = shots.seen[k].second;
      fired.push_back({shots.seen[k].first - start, a->getX(false), a->getY(false), a->getXVelocity(), a->getYVelocity()});
    }
    if (i == 1450) { EXPECT_EQ(boss->getAnimation(), "Attack") << "standing still to shoot at 14500 ms"; }
  }
  ASSERT_EQ(fired.size(), 6u);
  // One fan in order of creation: straight down, then down to the left, then down to the right.
  // Both fans share these values, hence the k % 3.
  const double vx[] = {0, -15, 15};
  const double vy[] = {25, 20, 20};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(fired[k].step, k < 3 ? 1500 : 2000);
    EXPECT_NEAR(fired[k].x, 280, 3);
    EXPECT_NEAR(fired[k].y, 174, 3);
    EXPECT_DOUBLE_EQ(fired[k].vx, vx[k % 3]);
    EXPECT_DOUBLE_EQ(fired[k].vy, vy[k % 3]);
  }
  EXPECT_EQ(s.script(boss, "ActorEvents_745")->getField("_Shooting"), Value(true)) << "the second cycle, 19500 to 20500 ms";
}

TEST(FinalBoss, FliesOnceReleasedAndSpeedsUpWithEachCountedDamage) {
  Scenario s({.scene = kScene, .atlases = {kArenaAtlas}});
  Actor* boss = s.create(kBoss, 200, 50);
  Script* events = s.script(boss, "ActorEvents_745");
  ASSERT_NE(events, nullptr);
  // The starting side is read from the script and not assumed, so the test holds whichever way the
  // boss sets off.
  const bool right = events->getField("_MoveNumber").number() == 1;
  EXPECT_EQ(events->getField("_MovingRight"), Value(right));
  s.step(5);
  EXPECT_DOUBLE_EQ(boss->getXVelocity(), 0) << "not moved before it is released";
  boss->shout("_customEvent_CanMove");
  s.step(1);
  EXPECT_EQ(boss->getAnimation(), "Moving");
  EXPECT_DOUBLE_EQ(boss->getXVelocity(), right ? 13.5 : -13.5);
  EXPECT_DOUBLE_EQ(boss->getYVelocity(), 14.5) << "downwards by default";

  hit(boss);
  s.step(1);
  EXPECT_EQ(health(s, boss), 11);
  // Each counted hit adds 0.25 to both speeds: 13.5, 13.75, 14 across and 14.5, 14.75, 15 down.
  // Only the size is compared, as the sign depends on the direction of flight.
  EXPECT_DOUBLE_EQ(std::abs(boss->getXVelocity()), 13.75);
  s.step(20);
  hit(boss);  // inside the health manager's 0.5 s
  // The second hit falls 21 steps (210 ms) after the first and does not count; the third falls 61
  // steps (610 ms) after it and does. Three hits therefore take the health from 11 only to 10.
  s.step(40);
  hit(boss);
  s.step(1);
  EXPECT_EQ(health(s, boss), 10);
  EXPECT_DOUBLE_EQ(events->getField("_XSpeed").number(), 14);
  EXPECT_DOUBLE_EQ(events->getField("_YSpeed").number(), 15);
}

TEST(FinalBoss, TurnsBackAtTheFloor) {
  Scenario s({.scene = kScene, .atlases = {kArenaAtlas}});
  Actor* boss = s.create(kBoss, 200, 50);
  Script* events = s.script(boss, "ActorEvents_745");
  const Value right = events->getField("_MovingRight");
  boss->shout("_customEvent_CanMove");
  ASSERT_TRUE(s.stepUntil([&] { return events->getField("_MovingUp") == Value(true); }, 500)) << "the floor at y 288";
  EXPECT_EQ(events->getField("_MovingRight"), right) << "one direction turns per contact";
  // The boss's lower edge is 140 px below its y, so it meets the floor at a y of about 148.
  EXPECT_NEAR(boss->getY() + 140, 288, 3);
  s.step(1);
  EXPECT_DOUBLE_EQ(boss->getYVelocity(), -14.5);
}

TEST(FinalBoss, StandsStillWhileShootingOnlyOnceReleased) {
  Scenario s({.scene = kScene, .atlases = {kArenaAtlas}});
  Actor* boss = s.create(kBoss, 200, 50);
  boss->shout("_customEvent_CanMove");
  boss->shout("_customEvent_Shoot");
  s.step(1);
  // A speed given from outside, so that the zero after the next step shows the script holding the
  // boss still, not merely a boss that had not started.
  boss->setXVelocity(30);
  s.step(1);
  EXPECT_DOUBLE_EQ(boss->getXVelocity(), 0);
  EXPECT_DOUBLE_EQ(boss->getYVelocity(), 0);
  EXPECT_EQ(boss->getAnimation(), "Attack");
  s.step(100);
  EXPECT_NE(boss->getXVelocity(), 0) << "moving again 1000 ms into the cycle";
}

TEST(BossShot, GoesFiftyMillisecondsAfterItsFirstTouch) {
  Scenario s({.scene = kScene, .atlases = {kArenaAtlas}});
  Actor* shot = s.create(kBossShot, 300, 276);  // 2 px into the floor
  ASSERT_TRUE(s.stepUntil([&] { return !shot->isAlive(); }, 20));
  EXPECT_GE(s.steps(), 5);
  EXPECT_LE(s.steps(), 7);
  // A shot in open air is still there after 200 ms, so it is the touch and not its age that
  // removes the first one.
  Actor* free = s.create(kBossShot, 300, 50);
  s.step(20);
  EXPECT_TRUE(free->isAlive());
}

TEST(BossDefeat, SwapsThePlayerHidesTheHudAndExplodesOnItsTimeline) {
  Scenario s({.scene = kScene, .attributes = {{"Achievements List", list({})}}, .player = {{300, 224}}, .atlases = {kArenaAtlas}});
  ASSERT_NE(s.actor(480), nullptr);
  Script::loopSoundOnChannel(Script::getSound(736), 1);
  s.step(1);
  // Taken after the loop has started, so that the sounds examined below are those from the wreck's
  // creation on.
  const std::size_t soundsBefore = s.sounds().size();
  Actor* wreck = s.create(kWreck, 200, 50);
  const int start = s.steps();
  // Checked with no step in between: the player is swapped while the wreck is being created.
  EXPECT_EQ(s.actor(480), nullptr);
  Actor* still = s.actor(737);
  ASSERT_NE(still, nullptr);
  EXPECT_NEAR(still->getX(), 300, 1);
  EXPECT_EQ(still->getAnimation(), "Idle Left") << "the player stands right of the wreck";
  EXPECT_TRUE(s.engine().channels[1]->paused);
  for (int type : {949, 961, 951, 963, 953, 957, 955, 959, 832}) {
    for (Actor* piece : s.actors(type)) EXPECT_FALSE(piece->drawsImage()) << type;
  }

  ExplosionWatch::made.clear();
  ExplosionWatch::scenario = &s;
  s.attach(wreck, "Watch", "tests.ExplosionWatch");
  s.stepUntil([&] { return !wreck->isAlive(); }, 1200);
  std::vector<int> boomSteps;
  for (const auto& m : ExplosionWatch::made) {
    // Counted as the step in which it was made (steps() counts the step being run as done).
    boomSteps.push_back(m.step + 1 - start);
    EXPECT_GE(m.x, 200);
    EXPECT_LE(m.x, 350);
    EXPECT_GE(m.y, 50);
    EXPECT_LE(m.y, 200);
  }
  EXPECT_FALSE(wreck->isAlive());
  EXPECT_EQ(s.steps() - start, 1160) << "gone with the last explosion at 11600 ms";
  // The gaps shrink from 80 steps to 10: twenty times listed here, then ten more from 1070 to
  // 1160, thirty in all. The last is also the step in which the wreck goes.
  std::vector<int> expected = {300, 380, 450, 520, 580, 640, 690, 730, 770, 810, 840, 870, 900, 930, 960,
                               980, 1000, 1020, 1040, 1060};
  for (int t = 1070; t <= 1160; t += 10) expected.push_back(t);
  EXPECT_EQ(boomSteps, expected);

  std::vector<std::pair<int, int>> shock, explosions;
  for (std::size_t i = soundsBefore; i < s.sounds().size(); ++i) {
    const auto& p = s.sounds()[i];
    if (p.soundID == 743) shock.emplace_back(p.step - start, p.channel);
    if (p.soundID == 755) explosions.emplace_back(p.step - start, p.channel);
  }
  ASSERT_EQ(shock.size(), 1u);
  EXPECT_EQ(shock[0].second, 3);
  ASSERT_EQ(explosions.size(), 30u);
  for (std::size_t i = 0; i < explosions.size(); ++i) {
    EXPECT_EQ(explosions[i].first, expected[i]) << i;
    // The explosion sounds take channels 1, 2 and 3 in turn, so the fourth is on channel 1 again.
    EXPECT_EQ(explosions[i].second, static_cast<int>(i % 3) + 1) << i;
  }
  EXPECT_TRUE(s.attribute("Achievements List").list()->empty()) << "no achievements service on the desktop";
}

TEST(BossDefeat, APlayerArrivingBeforeTheFirstExplosionIsSwappedToo) {
  Scenario s({.scene = kScene, .atlases = {kArenaAtlas}});
  s.create(kWreck, 200, 50);
  // Still 200 steps before the first explosion at step 300; the 200 steps that follow run up to
  // it.
  s.step(100);
  s.create(480, 400, 224);
  s.step(200);
  EXPECT_EQ(s.actor(480), nullptr);
  ASSERT_EQ(s.actors(737).size(), 1u);
  EXPECT_EQ(s.actor(737)->getAnimation(), "Idle Left") << "the arriving player keeps \"Player X\", right of the wreck";
}

// Calls earnedAchievements() directly on the scenario's attributes, with no wreck and no step. The
// lists are compared whole, so order counts. The time limit is exclusive: 899.9 s earns
// "SpeedRunner", 900 s does not, and neither does 10 s outside the time trial. The last case sets
// three attributes at once, so it shows their joint effect and not which one costs which
// achievement.
TEST(BossDefeat, EarnsTheAchievementsTheRunMeetsInOrder) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, Value>> attributes;
    std::vector<std::string> earned;
  } cases[] = {
      {"a clean time trial under 15 minutes",
       {{"Time Trial Mode On", Value(true)}, {"Time Counter", Value(899.9)}, {"Items List", list({})}},
       {"SpiderStomper", "StatueShunner", "Daredevil", "DangerDodger", "FleetFeet", "SpeedRunner"}},
      {"exactly 15 minutes",
       {{"Time Trial Mode On", Value(true)}, {"Time Counter", Value(900)}},
       {"SpiderStomper", "StatueShunner", "Daredevil", "DangerDodger", "FleetFeet"}},
      {"no clock kept", {{"Time Trial Mode On", Value(true)}, {"Time Counter", Value()}},
       {"SpiderStomper", "StatueShunner", "Daredevil", "DangerDodger", "FleetFeet"}},
      {"a fast run outside the time trial",
       {{"Time Trial Mode On", Value(false)}, {"Time Counter", Value(10)}},
       {"SpiderStomper", "StatueShunner", "Daredevil", "DangerDodger"}},
      {"statue, fruit and death",
       {{"Saving Statue Number", Value(1)}, {"Life Fruits Collected", Value(2)}, {"Items List", list({"Dead"})}},
       {"SpiderStomper"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s({.scene = kScene, .attributes = c.attributes, .atlases = {kArenaAtlas}});
    EXPECT_EQ(scripts::enemies::earnedAchievements(), c.earned);
  }
}

}  // namespace boss_test
