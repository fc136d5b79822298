// The hurt player's outcomes, the dying players' respawn and game over, and the restart at
// the last save statue with the save reloaded.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace hurt_death_test {

// Actor type ids, used both to create an actor and to look up the ones a chain has produced. Most
// tests here build a scene 37 scenario, create the hurt or dying actor directly instead of staging
// a collision, then step and look at which actors, sounds and attributes follow. One step is 10 ms
// of game time, so 100 steps stand for 1000 ms.
constexpr int kPlayer = 480, kHurt = 506, kDying = 546, kDrowned = 520, kBurnt = 877;
constexpr int kWater = 523, kLava = 518, kCard = 625;

// Builds a fresh list on each call, keeping the order given; an empty brace list yields an empty
// list, not a null value. Order matters because the save tests compare lists through their text.
Value listOf(std::initializer_list<const char*> items) {
  Value list = Value::newList();
  for (const char* i : items) list.list()->push_back(Value(i));
  return list;
}

// Searches the whole sound log, so it tells that a sound was played at some point, not that it was
// played in the latest step.
bool playedOn(const Scenario& s, int sound, int channel) {
  const auto& all = s.sounds();
  return std::any_of(all.begin(), all.end(), [&](const auto& p) { return p.soundID == sound && p.channel == channel; });
}

// Each case makes the hurt player in a new scenario, lets it run until it ends, and compares the
// actor that replaces it with the last place the hurt player was seen.
TEST(HurtPlayer, TheHurtEndsByHealthAndByWhatItTouches) {
  struct Case {
    const char* what;
    double health;
    int touches;  // 0: the floor only
    bool boots;
    double healthAfter;
    int outcome;
    double dy;  // the outcome's corner below the hurt player's
    int layer;
  };
  // What is touched outranks the hearts left: water without boots gives kDrowned although 2 hearts
  // remain, while the same water with boots ends like the floor. With only the floor, 3 hearts
  // become 2 and the player returns, but 1 becomes 0 and kDying follows. A dy of -1 puts the new
  // corner one pixel higher.
  const Case cases[] = {
      {"hearts left", 3, 0, false, 2, kPlayer, -1, 1},
      {"the last heart", 1, 0, false, 0, kDying, 0, 1},
      {"water without boots", 3, kWater, false, 2, kDrowned, 0, 2},
      {"water with boots", 3, kWater, true, 2, kPlayer, -1, 1},
      {"lava", 3, kLava, false, 2, kBurnt, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s({.scene = 37,
                .attributes = {{"Player Health", Value(c.health)}, {"Items List", c.boots ? listOf({"Boots"}) : listOf({})}},
                .player = {{100, 200}}});
    s.step(20);
    // Creating the hurt player is itself what takes the heart, so the health is checked before any
    // step is run.
    Actor* hurt = s.create(kHurt, 300, 200, 1);
    ASSERT_NE(hurt, nullptr);
    EXPECT_EQ(s.attribute("Player Health"), Value(c.healthAfter)) << "a heart at once";
    // Placed 16 pixels below the hurt player's corner, so that it is met on the way down.
    if (c.touches != 0) s.create(c.touches, 300, 216, 0);
    double x = 0, y = 0;
    // The position is sampled before each step, which leaves x and y at the last place where the
    // actor was still alive. The limit of 110 steps lies just past the 100-step timeout.
    for (int i = 0; i < 110 && hurt->isAlive(); ++i) {
      x = hurt->getX(true);
      y = hurt->getY(true);
      s.step(1);
    }
    ASSERT_FALSE(hurt->isAlive());
    const auto made = s.actors(c.outcome);
    ASSERT_FALSE(made.empty());
    // The scenario's own player has the same type as the kPlayer outcome, so the newest actor is
    // taken from the end of the list.
    Actor* next = made.back();
    EXPECT_NEAR(next->getX(), x, 2);
    EXPECT_NEAR(next->getY(), y + c.dy, 2);
    EXPECT_EQ(next->getLayer(), s.engine().getLayerByOrder(c.layer));
    if (c.outcome == kPlayer) { EXPECT_EQ(next->getActorValue("Invincible"), Value(true)) << "told to flicker"; }
  }
}

TEST(HurtPlayer, ALandingOnATileBringsThePlayerBackFacingAsTheHurtPlayerDid) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{100, 200}}});
  s.step(20);
  Actor* hurt = s.create(kHurt, 300, 200, 1);
  // Set after creation and before the first step, so the returning player can only match it by
  // taking over the hurt player's value.
  hurt->setActorValue("Facing Right?", Value(false));
  int steps = 0;
  while (hurt->isAlive() && steps < 110) {
    s.step(1);
    ++steps;
  }
  // The timeout falls at step 100, so a smaller count proves that the landing ended the hurt.
  EXPECT_LT(steps, 100) << "before the timeout";
  Actor* back = s.actors(kPlayer).back();
  EXPECT_EQ(back->getActorValue("Facing Right?"), Value(false));
}

TEST(HurtPlayer, WithNoContactTheTimeoutEndsTheHurtAt1000ms) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(2)}}, .player = {{100, 200}}});
  s.step(20);
  // At y -300 the actor is far above the floor and meets nothing during its second, which leaves
  // the timeout as the only way out.
  Actor* hurt = s.create(kHurt, 300, -300, 1);
  s.step(99);
  EXPECT_TRUE(hurt->isAlive());
  s.step(1);
  EXPECT_FALSE(hurt->isAlive());
  // The scenario's player and the one brought back by the timeout.
  EXPECT_EQ(s.actors(kPlayer).size(), 2u);
}

TEST(DyingPlayers, AHazardDeathWithHeartsLeftRespawnsAfterOneSecond) {
  for (const int type : {kDrowned, kBurnt}) {
    SCOPED_TRACE(type);
    Scenario s({.scene = 37, .attributes = {{"Player Health", Value(1)}}, .player = {{100, 200}}});
    s.step(5);
    // Type 951 stands in the room as the HUD, to see whether the death leaves it or clears it.
    s.create(951, 0, 0, 0);
    s.create(type, 300, 200, 2);
    // The sound may come at creation or one step later. The right-hand side runs a step only when
    // the first look fails, so 98 or 99 steps have passed at the check before the second is up,
    // and 100 or 101 at the one after it.
    EXPECT_TRUE(playedOn(s, type == kDrowned ? 522 : 879, 3) || (s.step(1), playedOn(s, type == kDrowned ? 522 : 879, 3)));
    s.step(98);
    EXPECT_FALSE(kettrin::behavior::Script::isTransitioning());
    s.step(2);
    EXPECT_TRUE(kettrin::behavior::Script::isTransitioning()) << "the respawn point reloads the room";
    EXPECT_FALSE(s.actors(951).empty()) << "the HUD stays";
    EXPECT_FALSE(s.played(548));
  }
}

TEST(DyingPlayers, AHazardDeathWithoutHeartsClearsTheHudAndStartsTheGameOverAfterOneSecond) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(0)}}, .save = {{{"Saving Statue Number", Value(0)}}},
              .player = {{100, 200}}});
  s.step(5);
  s.create(951, 0, 0, 0);
  s.create(kBurnt, 300, 200, 2);
  // The HUD goes as the dying actor is created, before any step; the game over sound waits for the
  // full second.
  EXPECT_TRUE(s.actors(951).empty());
  s.step(99);
  EXPECT_FALSE(s.played(548));
  s.step(2);
  EXPECT_TRUE(playedOn(s, 548, 2));
  EXPECT_TRUE(s.actors(kCard).empty());
  // The game over starts at about step 100 and its card follows 150 steps later; 101 + 150 steps
  // is just enough to see it.
  s.step(150);
  EXPECT_FALSE(s.actors(kCard).empty()) << "the card 1500 ms after the start";
}

// The game over after lava or water belongs to the scene from its first link: the dying actor
// recycled within its first second still brings the card, the restart and the HUD back.
TEST(DyingPlayers, AHazardGameOverGoesOnWhenTheDyingActorIsRecycledInItsFirstSecond) {
  for (const int type : {kDrowned, kBurnt}) {
    SCOPED_TRACE(type);
    Scenario s({.scene = 37, .attributes = {{"Player Health", Value(0)}}, .player = {{100, 200}}});
    s.step(5);
    Actor* dying = s.create(type, 300, 200, 2);
    s.step(50);
    // Recycled at 500 ms, halfway through the wait, so a chain tied to the actor would stop here.
    s.engine().recycleActor(dying);
    bool card = false;
    ASSERT_TRUE(s.stepUntil(
        [&] {
          // Latched at every step because the card need not outlive the change to scene 8.
          card = card || !s.actors(kCard).empty();
          return s.sceneID() == 8 && s.actor(kPlayer) != nullptr;
        },
        800))
        << "the restart";
    EXPECT_TRUE(card) << "the card before the reload";
    EXPECT_TRUE(playedOn(s, 548, 2));
    s.step(5);
    EXPECT_FALSE(s.actors(544).empty()) << "the hearts display of the restarted game";
  }
}

// A saved statue number with the scene and the player corner where the game must resume.
struct Restart {
  Value statue;
  int scene;
  double x, y;
};

TEST(DyingPlayers, TheGameOverRestartsAtTheLastStatueWithTheSaveReloaded) {
  // Only statue 3 of these leads to a place of its own. Zero, 7 and the fraction 2.5 all fall back
  // to the new game point in scene 8.
  const Restart cases[] = {{Value(3), 15, 720, 192}, {Value(0), 8, 192, -96}, {Value(7), 8, 192, -96},
                           {Value(2.5), 8, 192, -96}};
  for (const Restart& c : cases) {
    SCOPED_TRACE(c.statue.toString());
    // The running game and the save differ on purpose. Achievements are merged: A, B with the
    // saved A gives A, B. Items come from the save, where Dead is already present and must not be
    // added twice. Health becomes 3 + 2 life fruits = 5.
    Scenario s({.scene = 37,
                .attributes = {{"Player Health", Value(1)}, {"Achievements List", listOf({"A", "B"})},
                               {"Items List", listOf({"Dead"})}},
                .save = {{{"Saving Statue Number", c.statue}, {"Achievements List", listOf({"A"})},
                          {"Items List", listOf({"Soles", "Dead"})}, {"Life Fruits Collected", Value(2)},
                          {"Death Counter", Value(4)}, {"Time Counter", Value(77)}}},
                .player = {{100, 200}}});
    s.step(5);
    // Taken before the dying actor is created, so the 500 steps are counted from the death.
    const int start = s.steps();
    Actor* dying = s.create(kDying, 300, 200, 1);
    EXPECT_TRUE(playedOn(s, 548, 2) || (s.step(1), playedOn(s, 548, 2)));
    s.step(10);
    s.engine().recycleActor(dying);  // the chain belongs to the scene, not to this actor
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == c.scene && s.actor(kPlayer) != nullptr; }, 700));
    EXPECT_GE(s.steps() - start, 500) << "the reload 5000 ms after the death";
    Actor* p = s.actor(kPlayer);
    EXPECT_NEAR(p->getX(), c.x, 2);
    EXPECT_NEAR(p->getY(), c.y, 4);
    EXPECT_EQ(s.attribute("Achievements List").toString(), listOf({"A", "B"}).toString()) << "no bogus entry, none twice";
    EXPECT_EQ(s.attribute("Items List").toString(), listOf({"Soles", "Dead"}).toString()) << "marked dead once";
    EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), 5.0) << "the hearts capacity with two life fruits";
    EXPECT_TRUE(playedOn(s, 498, 1));
  }
}

TEST(DyingPlayers, AGameOverWithNothingSavedRestartsAtTheNewGamePointWithFullHearts) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(0)}}, .player = {{100, 200}}});
  s.step(5);
  s.create(kBurnt, 300, 200, 2);
  // This path has the hazard's extra second before the game over, hence a higher limit than the
  // 700 steps used for kDying.
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 8 && s.actor(kPlayer) != nullptr; }, 800));
  EXPECT_NEAR(s.actor(kPlayer)->getX(), 192, 2);
  EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), 3.0);
  EXPECT_EQ(s.attribute("Items List").toString(), listOf({"Dead"}).toString());
}

// Outside time trial the clock of every play scene clears both counters, so they are read in
// time-trial mode, where the death counts and the clock keeps the time of the death: both are
// carried across the reload of the save, which holds the run's deaths up to the statue.
TEST(DyingPlayers, InTimeTrialTheClockIsKeptFromTheDeathAndTheDeathCounted) {
  for (const int type : {kDrowned, kDying}) {
    SCOPED_TRACE(type);
    // Live and saved counters differ so the source of each result shows: 3 deaths + 1 = 4, where
    // the saved 1 would give 2.
    Scenario s({.scene = 37,
                .attributes = {{"Player Health", Value(0)}, {"Time Trial Mode On", Value(true)},
                               {"Time Counter", Value(1234)}, {"Death Counter", Value(3)}},
                .save = {{{"Death Counter", Value(1)}, {"Time Counter", Value(5)}, {"Time Trial Mode On", Value(true)}}},
                .player = {{100, 200}}});
    s.step(5);
    s.create(type, 300, 200, 2);
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 8; }, 800));
    EXPECT_EQ(platform::asNumber(s.attribute("Death Counter")), 4.0) << "the run's deaths and this one, not the saved";
    // A lower bound, since the clock may run on before it is stopped; the saved 5 would fail it.
    EXPECT_GE(platform::asNumber(s.attribute("Time Counter")), 1234) << "the time at the death, not the saved";
  }
}

}  // namespace hurt_death_test
