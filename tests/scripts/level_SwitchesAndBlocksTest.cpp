// Floor switches, their indicators and the checkpoint blockers against the flags of "Items
// List", and the two pushable blocks with and without the glove.
#include <gtest/gtest.h>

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
using kettrin::testing::countText;
using kettrin::testing::textList;
using platform::Value;

namespace switches_and_blocks_test {

// Two ways for a switch to be down: a room restored from its flags keeps actor 713 and gives it
// the animation "Pressed", while a press during play ends the 713 actor and a 715 actor appears at
// its place.
constexpr int kPushBlock = 482, kSlideBlock = 525, kSwitch1 = 713, kGate1 = 717, kPressed = 715;

TEST(FloorSwitch, ARoomIsRestoredFromItsFlags) {
  // Scene 17: 482 at (320, 256), switch 713 at (640, 256), gate 717 at (896, 160).
  Scenario s({.scene = 17, .attributes = {{"Items List", textList({"Button1"})}}});
  Actor* sw = s.actor(kSwitch1);
  // Aborts the test before the pointer is read, since a null actor here would crash the run
  // instead of reporting a failure.
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->getAnimation(), "Pressed");
  Actor* block = s.actor(kPushBlock);
  ASSERT_NE(block, nullptr);
  EXPECT_NEAR(block->getX(), 640, 0.5) << "the block placed on the switch";
  // A gate restored from the flag shows "Unlocked", but one opened during play shows "Open". The
  // two tests rely on this difference, so the names can't be swapped.
  EXPECT_EQ(s.actor(kGate1)->getAnimation(), "Unlocked");

  Scenario fresh({.scene = 17, .attributes = {{"Items List", textList({})}}});
  EXPECT_EQ(fresh.actor(kSwitch1)->getAnimation(), "Up");
  EXPECT_NEAR(fresh.actor(kPushBlock)->getX(), 320, 0.5);
  EXPECT_EQ(fresh.actor(kGate1)->getAnimation(), "Closed");
}

TEST(FloorSwitch, ABlockPressesItOnceAndOthersDoNot) {
  // The player starts at x 600, short of the switch at 640, so the first steps pass before
  // anything stands on it. The empty list makes the later count of "Button1" start from 0.
  Scenario s({.scene = 17, .attributes = {{"Items List", textList({})}}, .player = {{600, 224}}});
  s.step(5);
  Actor* sw = s.actor(kSwitch1);
  ASSERT_NE(sw, nullptr);
  Actor* player = s.actor(480);
  s.engine().moveCamera(640, 160);
  player->setX(640);
  s.step(5);
  EXPECT_TRUE(sw->isAlive()) << "the player is not a block";
  EXPECT_EQ(countText(s.attribute("Items List"), "Button1"), 0);

  Actor* block = s.actor(kPushBlock);
  block->setX(640);
  block->setY(250);
  // Gives the collision up to 20 steps to be reported. The pointer fetched before the press is
  // kept on purpose, because its isAlive() turning false is the sign of the press.
  ASSERT_TRUE(s.stepUntil([&] { return !sw->isAlive(); }, 20));
  EXPECT_EQ(countText(s.attribute("Items List"), "Button1"), 1);
  Actor* pressed = s.actor(kPressed);
  ASSERT_NE(pressed, nullptr);
  EXPECT_NEAR(pressed->getX(), 640, 0.5);
  EXPECT_EQ(s.actor(kGate1)->getAnimation(), "Open");
  bool heard = false;
  // Searches the whole sound log instead of its last entry, so other sounds played around the
  // press don't matter.
  for (const auto& played : s.sounds()) heard = heard || (played.soundID == 529 && played.channel == 3);
  EXPECT_TRUE(heard);

  // A second switch pressed while the flag is recorded appends nothing more.
  Actor* again = s.create(kSwitch1, 640, 256, 0);
  // The block still rests at x 640, so the new switch is pressed without moving anything. A count
  // that stays at 1 shows that the flag is not appended twice.
  ASSERT_TRUE(s.stepUntil([&] { return !again->isAlive(); }, 20));
  EXPECT_EQ(countText(s.attribute("Items List"), "Button1"), 1);
}

TEST(CheckpointBlocker, RecordsItsFlagAndRestoresTheSlideBlocks) {
  Scenario s({.scene = 36, .attributes = {{"Items List", textList({"BlockCheckpoint"})}}});
  // The slide block has to exist before the blocker is created: the positions are checked with no
  // step in between, so the restoring happens during that creation. It moves the block from (100,
  // 200) to (416, 256).
  Actor* slide = s.create(kSlideBlock, 100, 200, 0);
  Actor* blocker = s.create(741, 300, 256, 0);
  EXPECT_FALSE(blocker->isAlive()) << "gone at once with its flag recorded";
  EXPECT_EQ(slide->getX(), 416);
  EXPECT_EQ(slide->getY(), 256);
  // The listener list may be null, which counts as zero here. The suffix in 0u keeps both sides of
  // the comparison unsigned.
  EXPECT_EQ(blocker->collisionListeners ? blocker->collisionListeners->size() : 0u, 0u)
      << "no listener is left on the recycled blocker";

  Actor* second = s.create(922, 200, 256, 0);
  EXPECT_FALSE(second->drawsImage()) << "the second blocker is never drawn";
  Actor* block = s.create(kPushBlock, 200, 250, 0);
  // The block was created at (200, 250), practically on top of the blocker at (200, 256), so
  // contact needs no push.
  ASSERT_TRUE(s.stepUntil([&] { return !second->isAlive(); }, 20));
  EXPECT_EQ(countText(s.attribute("Items List"), "BlockCheckpoint2"), 1);
  (void)block;
}

struct SideCase {
  const char* what;
  bool glove;
  double playerX;  // left of the block, or right of it
  int sign;        // the way the block goes: 1 right, -1 left, 0 stays
};

TEST(PushableBlocks, MoveAwayFromThePlayerOnlyWithTheGlove) {
  // With the block at x 200, the player starts at 136 on its left or at 232 on its right. The case
  // without the glove repeats the left start, so only the item differs between the two.
  const SideCase cases[] = {
      {"glove, touched on the left", true, 200 - 64, 1},
      {"glove, touched on the right", true, 232, -1},
      {"no glove", false, 200 - 64, 0},
  };
  for (int type : {kSlideBlock, kPushBlock}) {
    for (const SideCase& c : cases) {
      SCOPED_TRACE(std::to_string(type) + " " + c.what);
      // Each pair of block type and case gets its own scenario, so no position, speed or item
      // carries over from the previous run.
      Scenario s({.scene = 36, .attributes = {{"Items List", c.glove ? textList({"Glove"}) : textList({})}},
                  .player = {{c.playerX, 224}}});
      Actor* block = s.create(type, 200, 256, 0);
      s.step(10);
      Actor* player = s.actor(480);
      ASSERT_NE(player, nullptr);
      // Read after the ten settling steps, so a shift while the block comes to rest is not counted
      // as a push.
      const double start = block->getX();
      for (int i = 0; i < 60; ++i) {
        // The speed is set again before each step, so the player keeps pressing even if the
        // contact slows it. From 136 it walks right at 6, from 232 left at -6.
        player->setXVelocity(c.playerX < 200 ? 6 : -6);
        s.step();
      }
      const double moved = block->getX() - start;
      if (c.sign == 0) {
        // The limit on movement without the glove applies to type 525; for 482 this case sets no
        // expectation on the distance.
        if (type == kSlideBlock) { EXPECT_NEAR(moved, 0, 0.5) << "held where it was created"; }
      } else {
        // Multiplying by the sign lets one check serve both directions: a move of -20 with sign -1
        // becomes 20, which passes, while a move the wrong way turns negative and fails.
        EXPECT_GT(moved * c.sign, 8);
      }
    }
  }
}

TEST(PushableBlocks, ATouchByOthersLeavesTheSpeed) {
  Scenario s({.scene = 36, .attributes = {{"Items List", textList({"Glove"})}}});
  Actor* block = s.create(kSlideBlock, 200, 256, 0);
  s.step(5);
  // A speed of 3 differs from both values refused below, so reading 7 or -7 afterwards would mean
  // that the contact with the other block had set it.
  block->setXVelocity(3);
  s.create(kPushBlock, 232, 256, 0);
  s.step(2);
  EXPECT_NE(block->getXVelocity(), 7);
  EXPECT_NE(block->getXVelocity(), -7);
}

}  // namespace switches_and_blocks_test
