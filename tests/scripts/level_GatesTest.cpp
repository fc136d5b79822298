// The gates of the playable path, played in the stand-in world: the Key1 chest of scene 9
// opens the locked door of scene 11, the glove lets the push block of scene 17 onto its
// switch so that the gate opens, and the boots carry the player through the pool of scene
// 38. The player's own scripts are not part of these tests: the test moves the player.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using kettrin::testing::textList;
using platform::Value;

namespace gates_test {

bool holds(const Value& l, const char* item) {
  if (!l.isList()) return false;
  for (const Value& v : *l.list())
    if (v.isText() && v.text() == item) return true;
  return false;
}

// Walks the player at the speed until the test holds or the steps run out.
bool walk(Scenario& s, double speed, const std::function<bool()>& until, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (until()) return true;
    if (Actor* p = s.actor(480)) {
      p->setXVelocity(speed);
      // The camera follows the player, as the player's camera behaviour does.
      s.engine().moveCamera(p->getXCenter(), 160);
    }
    s.step();
  }
  return until();
}

// Brings the player into another scene at a point, as a door would.
void enter(Scenario& s, int scene, double x, double y) {
  ASSERT_TRUE(s.stepUntil([&] { return !s.engine().isTransitioning(); }, 100));
  Script::createActorInNextScene(Script::getActorType(480), x, y, 1);
  Script::switchScene(scene);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == scene && s.actor(480) != nullptr; }, 300));
}

TEST(Gates, TheKey1ChestOfScene9OpensTheLockedDoorOfScene11) {
  Scenario s({.scene = 9, .attributes = {{"Items List", textList({})}}, .player = {{1150, 224}}});
  ASSERT_TRUE(walk(s, 6, [&] { return s.actor(480) == nullptr; }, 400)) << "the player walks into the chest";
  s.step(410);
  s.tap("Jump");
  EXPECT_TRUE(holds(s.attribute("Items List"), "Key1"));
  ASSERT_NE(s.actor(480), nullptr);

  enter(s, 11, 300, 224);
  ASSERT_TRUE(walk(s, 6, [&] { return s.actor(480)->getX() >= 448; }, 400));
  s.press("Down");
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 14; }, 200)) << "L1 leads to scene 14";
  s.release("Down");
  EXPECT_TRUE(holds(s.attribute("Items List"), "Door1Open"));
}

TEST(Gates, WithoutKey1TheLockedDoorOfScene11StaysShut) {
  Scenario s({.scene = 11, .attributes = {{"Items List", textList({"Key2", "Key3"})}}, .player = {{300, 224}}});
  ASSERT_TRUE(walk(s, 6, [&] { return s.actor(480)->getX() >= 448; }, 400));
  s.hold("Down", 150);
  EXPECT_EQ(s.sceneID(), 11);
  EXPECT_NE(s.actor(480), nullptr);
}

TEST(Gates, TheGloveLetsTheBlockOfScene17OntoItsSwitchAndTheGateOpens) {
  Scenario s({.scene = 17, .attributes = {{"Items List", textList({"Glove"})}}, .player = {{200, 224}}});
  Actor* gate = s.actor(717);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->getAnimation(), "Closed");
  ASSERT_TRUE(walk(s, 8, [&] { return gate->getAnimation() == "Open"; }, 1200));
  EXPECT_TRUE(holds(s.attribute("Items List"), "Button1"));
  EXPECT_EQ(s.actor(713), nullptr) << "the pressed switch takes the switch's place";
  ASSERT_NE(s.actor(715), nullptr);
  // The open gate lets the player on to the door beyond it.
  EXPECT_TRUE(walk(s, 8, [&] { return s.actor(480)->getX() > 940; }, 600));
}

TEST(Gates, ThePoolOfScene38KillsWithoutBootsAndIsCrossedWithThem) {
  for (bool boots : {false, true}) {
    SCOPED_TRACE(boots ? "with the boots" : "without the boots");
    Scenario s({.scene = 38,
                .attributes = {{"Items List", boots ? textList({"Boots"}) : textList({})}, {"Player Health", Value(3)}},
                .player = {{400, 160}}});
    // The walker beyond the pool would hurt the player on the far side.
    for (Actor* walker : s.actors(567)) s.engine().recycleActor(walker);
    bool jumped = false;
    const bool across = walk(
        s, 6,
        [&] {
          Actor* p = s.actor(480);
          if (p == nullptr) return true;
          // Out of the pool on its far side, as a jump would.
          if (!jumped && p->getX() >= 700) {
            p->setYVelocity(-45);
            jumped = true;
          }
          return p->getX() >= 800;
        },
        800);
    ASSERT_TRUE(across);
    if (boots) {
      ASSERT_NE(s.actor(480), nullptr) << "the boots carry the player through";
      EXPECT_EQ(s.attribute("Player Health"), Value(3));
    } else {
      EXPECT_EQ(s.actor(480), nullptr);
      EXPECT_NE(s.actor(520), nullptr) << "drowned";
      EXPECT_EQ(s.attribute("Player Health"), Value(2));
    }
  }
}

TEST(Gates, TheBossDoorOfScene37NeedsTheBossKey) {
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "with Bosskey" : "without");
    Scenario s({.scene = 37, .attributes = {{"Items List", key ? textList({"Bosskey"}) : textList({})}},
                .player = {{300, 224}}});
    ASSERT_TRUE(walk(s, 6, [&] { return s.actor(480)->getX() >= 448; }, 400));
    s.press("Down");
    const bool arena = s.stepUntil([&] { return s.sceneID() == 27; }, 700);
    EXPECT_EQ(arena, key);
  }
}

}  // namespace gates_test
