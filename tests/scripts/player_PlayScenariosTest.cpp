// The player's life in the stand-in world: a fall into a pit and the respawn at the room's
// respawn point, a hurt by an enemy and the invincible blink, and a death in lava with no
// hearts left that restarts at the last statue with the save reloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace play_scenarios_test {

constexpr int kPlayer = 480, kHurt = 506, kWalker = 567, kLava = 518, kBurnt = 877;

TEST(PlayerScenarios, AFallIntoThePitRespawnsAtTheRoomsRespawnPoint) {
  Scenario s({.scene = 8, .attributes = {{"Player Health", Value(3)}}, .player = {{192, -96}}});
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(kPlayer) && s.actor(kPlayer)->getActorValue("On Ground?") == Value(true); }, 300));
  const double respawnX = platform::asNumber(s.attribute("Respawn X"));
  const double respawnY = platform::asNumber(s.attribute("Respawn Y"));
  // Over the pit at x 640 to 736.
  Actor* faller = s.actor(kPlayer);
  faller->setX(660);
  faller->setY(150);
  // The room is entered again with a player at the respawn point, far from the pit (the new
  // player may be the recycled old one, at the same address: it is told by where it stands).
  const auto atRespawn = [&] { return s.actor(kPlayer) != nullptr && std::abs(s.actor(kPlayer)->getX() - respawnX) < 2; };
  ASSERT_TRUE(s.stepUntil(atRespawn, 400)) << "the room is entered again with a new player";
  Actor* p = s.actor(kPlayer);
  EXPECT_EQ(s.sceneID(), 8);
  EXPECT_NEAR(p->getX(), respawnX, 2);
  EXPECT_NEAR(p->getY(), respawnY, 4);
  EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), 3) << "a pit costs no heart";
}

TEST(PlayerScenarios, HurtByAnEnemyThePlayerComesBackBlinkingAndInvincible) {
  Scenario s({.scene = 36, .attributes = {{"Player Health", Value(3)}}, .player = {{60, 200}}});
  s.step(20);
  Actor* first = s.actor(kPlayer);
  s.create(kWalker, 160, 256, 1);
  s.press("Right");
  ASSERT_TRUE(s.stepUntil([&] { return !first->isAlive(); }, 300)) << "the walker hurts the player";
  s.release("Right");
  EXPECT_TRUE(s.played(496));
  EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), 2);
  ASSERT_NE(s.actor(kHurt), nullptr);
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(kPlayer) != nullptr; }, 110)) << "back within 1000 ms";
  Actor* back = s.actor(kPlayer);
  EXPECT_EQ(back->getActorValue("Invincible"), Value(true));
  int turns = 0;
  double last = back->alpha();
  for (int i = 0; i < 160 && back->isAlive(); ++i) {
    s.step(1);
    if (back->alpha() != last) ++turns;
    last = back->alpha();
  }
  ASSERT_TRUE(back->isAlive()) << "touching enemies while it blinks does not hurt it";
  EXPECT_EQ(turns, 15);
  EXPECT_EQ(back->alpha(), 1);
  EXPECT_EQ(back->getActorValue("Invincible"), Value(false));
}

TEST(PlayerScenarios, ADeathInLavaWithNoHeartsLeftRestartsAtTheLastStatue) {
  Value items = Value::newList();
  items.list()->push_back(Value("Map"));
  Scenario s({.scene = 37,
              .attributes = {{"Player Health", Value(1)}, {"Saving Statue Number", Value(0)}},
              .save = {{{"Saving Statue Number", Value(3)}, {"Items List", items}, {"Player Health", Value(3)}}},
              .player = {{200, 200}}});
  s.step(20);
  Actor* p = s.actor(kPlayer);
  s.create(kLava, p->getX(), p->getY() + 16, 0);
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(kBurnt) != nullptr; }, 20));
  EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), 0);
  const int death = s.steps();
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 15 && s.actor(kPlayer) != nullptr; }, 800));
  EXPECT_GE(s.steps() - death, 600) << "the reload 6000 ms after the death";
  EXPECT_NEAR(s.actor(kPlayer)->getX(), 720, 2);
  EXPECT_NEAR(s.actor(kPlayer)->getY(), 192, 4);
  EXPECT_EQ(s.attribute("Items List").toString(), "[Map,Dead]");
  EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), 3);
  EXPECT_TRUE(s.played(548));
}

}  // namespace play_scenarios_test
