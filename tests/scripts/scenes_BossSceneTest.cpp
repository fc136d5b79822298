// The boss arena played through: the opening cut-scene, the fight decided by twelve counted
// hits on the boss's health manager, the defeat sequence and the way out, in a normal run
// and in a time trial; and the arena entered without the arriving player form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "platform/runtime/Value.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace boss_scene_test {

constexpr int kArena = 27;
constexpr int kStill = 737;
constexpr int kPlayer = 480;
constexpr int kBoss = 745;
constexpr int kWreck = 747;

// The step of the first sound of that ID on that channel after `from`, or -1.
int soundAt(const Scenario& s, int soundID, int channel, int from = 0) {
  for (const auto& p : s.sounds()) {
    if (p.step >= from && p.soundID == soundID && p.channel == channel) return p.step;
  }
  return -1;
}

// Runs the opening cut-scene of an arrival as 737 and checks its steps.
void openingCutScene(Scenario& s) {
  Actor* still = s.actor(kStill);
  ASSERT_NE(still, nullptr);
  Actor* boss = s.actor(kBoss);
  ASSERT_NE(boss, nullptr);
  const int start = s.steps();
  s.step(1);
  EXPECT_EQ(still->getAnimation(), "Victory");
  s.step(start + 101 - s.steps());
  EXPECT_EQ(soundAt(s, 530, 2, start), start + 100) << "at 1000 ms";
  s.step(start + 501 - s.steps());
  EXPECT_EQ(soundAt(s, 743, 3, start), start + 500) << "at 5000 ms";
  EXPECT_EQ(still->getAnimation(), "Shock");
  s.step(start + 701 - s.steps());
  EXPECT_EQ(still->getAnimation(), "Back");
  EXPECT_EQ(soundAt(s, 736, 1, start), start + 700) << "the boss music at 7000 ms";
  s.step(start + 899 - s.steps());
  EXPECT_NE(s.actor(kStill), nullptr);
  EXPECT_EQ(s.actor(kPlayer), nullptr);
  s.step(2);
  EXPECT_EQ(s.actor(kStill), nullptr) << "control handed over at 9000 ms";
  ASSERT_NE(s.actor(kPlayer), nullptr);
  EXPECT_NEAR(s.actor(kPlayer)->getX(), 320, 2);
  EXPECT_NEAR(boss->getX(), 256, 1) << "flown in";
  EXPECT_NEAR(boss->getY(), -20, 1);
  EXPECT_EQ(boss->getAnimation(), "Idle");
  s.step(start + 1001 - s.steps());
  EXPECT_EQ(s.script(boss, "ActorEvents_745")->getField("_CanMove"), Value(true)) << "released at 10000 ms";
  EXPECT_EQ(boss->getAnimation(), "Moving");
}

// Twelve counted hits, each 0.6 s after the last, with an uncounted one 0.2 s after each.
void defeatBoss(Scenario& s) {
  Actor* boss = s.actor(kBoss);
  ASSERT_NE(boss, nullptr);
  Script* health = s.script(boss, "Health Manager");
  ASSERT_NE(health, nullptr);
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(boss->isAlive());
    boss->say("Health Manager", "_customBlock_Damage", {Value(1)});
    if (n < 12) {
      EXPECT_EQ(health->getField("_CurrentHealth").number(), 12 - n);
      s.step(20);
      boss->say("Health Manager", "_customBlock_Damage", {Value(1)});
      EXPECT_EQ(health->getField("_CurrentHealth").number(), 12 - n) << "too soon after the last";
      s.step(40);
    }
  }
  s.step(1);
  EXPECT_FALSE(boss->isAlive());
  ASSERT_NE(s.actor(kWreck), nullptr);
  EXPECT_EQ(s.actor(kPlayer), nullptr) << "the player loses control";
  EXPECT_NE(s.actor(kStill), nullptr);
}

TEST(BossScene, TheFightEndsInTheCreditsWithTheGameSaved) {
  Scenario s({.scene = kArena,
              .player = {{320, 224}}, .playerType = kStill});
  openingCutScene(s);
  defeatBoss(s);
  Actor* wreck = s.actor(kWreck);
  ASSERT_TRUE(s.stepUntil([&] { return !wreck->isAlive(); }, 1200));
  const int dead = s.steps();
  Actor* still = s.actor(kStill);
  ASSERT_NE(still, nullptr);
  s.step(201);
  EXPECT_EQ(still->getAnimation(), "Victory");
  EXPECT_EQ(soundAt(s, 756, 2, dead), dead + 200) << "2000 ms after \"BossDead\"";
  s.step(dead + 899 - s.steps());
  EXPECT_EQ(s.actor(625), nullptr);
  s.step(2);
  EXPECT_NE(s.actor(625), nullptr) << "the title card at 9000 ms";
  s.step(dead + 1299 - s.steps());
  EXPECT_EQ(s.sceneID(), kArena);
  EXPECT_FALSE(s.saved().has_value()) << "saved at 13000 ms";
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 28; }, 200)) << "the credits";
  // Seen entered in the step after the switch: the save at 13000 ms completes at once.
  EXPECT_EQ(s.scenesEntered().back().step, dead + 1301);
  EXPECT_TRUE(s.saved().has_value());
  EXPECT_EQ(s.attribute("Time Trial Mode On"), Value(false));
}

// A player that kept its controls through the defeat (hurt at both of its swaps) is still
// led to the credits: swapped for the victory pose, with the victory sound, the card and the
// save on the timings of an arrival form's ending. With no player at all the ending comes too.
TEST(BossScene, TheEndingComesWithoutTheCutSceneForm) {
  for (bool withPlayer : {true, false}) {
    SCOPED_TRACE(withPlayer ? "a player 480 in the arena" : "no player at all");
    Scenario s({.scene = kArena});
    s.step(1001);  // the opening over: a player 480 has control
    ASSERT_EQ(s.actor(kStill), nullptr);
    ASSERT_NE(s.actor(kPlayer), nullptr);
    if (!withPlayer) Script::recycleActor(s.actor(kPlayer));
    const int dead = s.steps();
    Script::shoutToScene("_customEvent_BossDead");
    s.step(199);
    EXPECT_EQ(s.actor(kStill), nullptr);
    const double x = withPlayer ? s.actor(kPlayer)->getX() : 0;
    EXPECT_EQ(soundAt(s, 756, 2, dead), -1);
    s.step(2);
    EXPECT_EQ(soundAt(s, 756, 2, dead), dead + 200) << "the victory sound 2000 ms after \"BossDead\"";
    EXPECT_EQ(s.actor(kPlayer), nullptr) << "no player keeps control";
    if (withPlayer) {
      Actor* still = s.actor(kStill);
      ASSERT_NE(still, nullptr) << "the player swapped for its still form";
      EXPECT_EQ(still->getAnimation(), "Victory");
      EXPECT_NEAR(still->getX(), x, 3) << "where the player stood";
      EXPECT_EQ(s.actors(kStill).size(), 1u);
    } else {
      EXPECT_EQ(s.actor(kStill), nullptr);
    }
    s.step(dead + 899 - s.steps());
    EXPECT_EQ(s.actor(625), nullptr);
    s.step(2);
    EXPECT_NE(s.actor(625), nullptr) << "the title card at 9000 ms";
    EXPECT_EQ(s.actors(625).size(), 1u);
    s.step(dead + 1299 - s.steps());
    EXPECT_EQ(s.sceneID(), kArena);
    EXPECT_FALSE(s.saved().has_value()) << "saved at 13000 ms";
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 28; }, 200)) << "the credits";
    EXPECT_EQ(s.scenesEntered().back().step, dead + 1301);
    EXPECT_TRUE(s.saved().has_value()) << "the game saved before the credits";
    EXPECT_EQ(std::count_if(s.sounds().begin(), s.sounds().end(), [&](const auto& p) { return p.soundID == 756; }), 1)
        << "one victory";
  }
}

TEST(BossScene, ATimeTrialEndsInTheResultsUnsaved) {
  Scenario s({.scene = kArena, .attributes = {{"Time Trial Mode On", Value(true)}},
              .player = {{320, 224}}, .playerType = kStill});
  openingCutScene(s);
  defeatBoss(s);
  Actor* wreck = s.actor(kWreck);
  ASSERT_TRUE(s.stepUntil([&] { return !wreck->isAlive(); }, 1200));
  const int dead = s.steps();
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 39; }, 1500)) << "the results";
  // Switched at 13100 ms, seen entered in the step after.
  EXPECT_EQ(s.scenesEntered().back().step, dead + 1311);
  EXPECT_FALSE(s.saved().has_value());
  EXPECT_NE(s.actor(934), nullptr) << "the run statistics come along";
}

TEST(BossScene, WithoutTheArrivingFormTheBossIsStillReleasedAndAPlayerGivenControl) {
  Scenario s({.scene = kArena});
  ASSERT_EQ(s.actor(kStill), nullptr);
  Actor* boss = s.actor(kBoss);
  ASSERT_NE(boss, nullptr);
  s.step(1001);
  EXPECT_EQ(s.script(boss, "ActorEvents_745")->getField("_CanMove"), Value(true));
  ASSERT_NE(s.actor(kPlayer), nullptr);
  EXPECT_NEAR(s.actor(kPlayer)->getX(), 320, 2);
  for (int type : {949, 961, 951, 963, 953, 957, 955, 959, 832}) {
    for (Actor* piece : s.actors(type)) EXPECT_TRUE(piece->drawsImage()) << type;
  }
}

TEST(BossScene, TheTimeTrialClockRestsThroughTheCutSceneOnly) {
  for (bool timeTrial : {true, false}) {
    SCOPED_TRACE(timeTrial);
    Scenario s({.scene = kArena, .attributes = {{"Time Trial Mode On", Value(timeTrial)}},
                .player = {{320, 224}}, .playerType = kStill});
    Script* clock = s.sceneScript("Time Count");
    ASSERT_NE(clock, nullptr);
    const int start = s.steps();
    const Value drawn = clock->getField("Draw");
    s.step(9);
    EXPECT_EQ(clock->getField("StopTimer"), Value(false));
    s.step(2);
    EXPECT_EQ(clock->getField("StopTimer"), Value(timeTrial)) << "stopped at 100 ms";
    EXPECT_EQ(clock->getField("Draw"), timeTrial ? Value(false) : drawn) << "and hidden";
    s.step(start + 899 - s.steps());
    EXPECT_EQ(clock->getField("StopTimer"), Value(timeTrial));
    s.step(2);
    EXPECT_EQ(clock->getField("StopTimer"), Value(false)) << "going again at 9000 ms";
    EXPECT_EQ(clock->getField("Draw"), timeTrial ? Value(true) : drawn);
  }
}

TEST(BossScene, AMissingCreditsSceneIsLoggedAndTheArenaStays) {
  Scenario s({.scene = kArena, .player = {{320, 224}}, .playerType = kStill});
  auto& scenes = *kettrin::models::GameModel::get()->scenes;
  auto credits = scenes.extract(28);
  ASSERT_FALSE(credits.empty());
  // The ending straight away, while the arriving form still stands there.
  Script::shoutToScene("_customEvent_BossDead");
  s.step(1400);
  scenes.insert(std::move(credits));
  EXPECT_TRUE(s.saved().has_value());
  EXPECT_TRUE(s.logged("No scene 28"));
  EXPECT_EQ(s.sceneID(), kArena);
}

}  // namespace boss_scene_test
