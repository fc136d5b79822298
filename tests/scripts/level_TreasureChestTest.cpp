// The treasure chest: its timeline from the touch to the taking (the box placed by "Player
// Y", a press too early that takes nothing), the life fruit, the knife icons, the respawn
// position of its first touch, and the chests that are refused or inert.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using kettrin::testing::textList;
using platform::Value;

namespace treasure_chest_test {

constexpr int kChest = 563, kBox = 534, kPrompt = 536, kHud = 832;
constexpr double kChestX = 320, kChestY = 224;

// True only for exactly one matching entry, so an item appended twice fails just like a missing
// one. A value that is no list gives false, and isText() is tested first so that text() is read
// from text entries alone.
bool holds(const Value& l, const char* item) {
  if (!l.isList()) return false;
  int n = 0;
  for (const Value& v : *l.list()) n += v.isText() && v.text() == item;
  return n == 1;
}

// A chest of the given treasure type at (320, 224) in scene 36, with its own behaviour of the
// data switched off; the player stands left of it.
struct ChestRoom {
  // The order matters: the chest's own behaviour is disabled before the one under test is
  // attached, and no step runs in between, so the two don't both answer a touch. The attached one
  // gets its treasure type at creation and may already change the chest's animation then.
  explicit ChestRoom(Value type, std::vector<std::pair<std::string, Value>> attributes = {})
      : s({.scene = 36, .attributes = std::move(attributes), .player = {{160, 224}}}) {
    s.step(5);
    chest = s.create(kChest, kChestX, kChestY, 2);
    chest->disableBehavior("Treasure Behavior");
    behavior = s.attach(chest, "Chest Under Test", "scripts.Design_522_522_TreasureBehavior",
                        {{"_TreasureType", type}});
    // Starts a looping sound on channel 1 so that the tests can see the chest pause it at the
    // touch and resume it after the taking.
    Script::loopSoundOnChannel(Script::getSound(498), 1);
    s.step();
  }
  // Moves the player onto the chest; the touch is reported in the next step.
  void touch() {
    Actor* p = s.actor(480);
    // A failed ASSERT returns from touch() alone, so the calling test carries on after it.
    ASSERT_NE(p, nullptr);
    p->setX(kChestX + 8);
    p->setY(kChestY);
    s.step();
  }
  // Holds the engine that the two pointers below lead into, so they are valid only as long as this
  // ChestRoom.
  Scenario s;
  Actor* chest = nullptr;
  Script* behavior = nullptr;
};

// Pairs the "Player Y" attribute with the box's expected distance from the top of the screen: a
// player low in the room (200) gets the box near the top at 32, one higher up (100) gets it
// further down at 160.
struct BoxCase {
  double playerY;
  double boxOffsetY;
};

TEST(TreasureChest, TheTimelineFromTheTouchToTheTaking) {
  for (const BoxCase& c : {BoxCase{200, 32}, BoxCase{100, 160}}) {
    SCOPED_TRACE(c.playerY);
    ChestRoom r(Value(2), {{"Items List", textList({})}});
    Scenario& s = r.s;
    Actor* hud = s.create(kHud, 536, 2, 0);
    r.touch();
    // All later moments are counted from this step. A step lasts 10 ms, so 100 steps after it is
    // one second.
    const int touched = s.steps();
    EXPECT_EQ(s.actor(480), nullptr) << "the player leaves play";
    EXPECT_EQ(r.chest->getAnimation(), "Open");
    EXPECT_TRUE(s.engine().channels[1]->paused);
    ASSERT_FALSE(s.sounds().empty());
    EXPECT_EQ(s.sounds().back().soundID, 529);
    EXPECT_EQ(s.sounds().back().channel, 2);
    EXPECT_FALSE(hud->drawsImage()) << "the HUD piece is hidden";
    EXPECT_NEAR(Script::getScreenY(), 0, 0.5) << "the camera at half the scene's height";

    // The player has left play by now, so the test sets the attribute itself. It must be done
    // before the box appears, because the box's place is chosen from it.
    s.setAttribute("Player Y", Value(c.playerY));
    s.stepUntil([&] { return s.actor(kBox) != nullptr; }, 110);
    EXPECT_NEAR(s.steps() - touched, 100, 2) << "the item shows a second after the touch";
    EXPECT_EQ(r.chest->getAnimation(), "Key");
    ASSERT_NE(s.engine().channels[2]->currentClip, nullptr);
    // The same channel that carried sound 529 at the touch now holds 530, so the second sound has
    // replaced the first.
    EXPECT_EQ(s.engine().channels[2]->currentClip->ID, 530);
    Actor* box = s.actor(kBox);
    EXPECT_EQ(box->getAnimation(), "Key");
    EXPECT_NEAR(box->getY(), Script::getScreenY() + c.boxOffsetY, 0.5);

    // Steps only the remainder: if the box appeared after 100 steps, this adds 250. Whatever the
    // waiting used drops out of the sum.
    s.step(touched + 350 - s.steps());
    s.tap("Left");
    EXPECT_EQ(r.behavior->getField("_Input"), Value(false));
    EXPECT_NE(s.actor(kBox), nullptr) << "Left at 3500 ms takes nothing";
    s.step(touched + 400 - s.steps());
    // The same kind of press that was refused at 350 steps is accepted at 400. It removes box and
    // prompt, resumes channel 1, records the item and brings the player back.
    s.tap("Jump");
    EXPECT_EQ(s.actor(kBox), nullptr);
    EXPECT_EQ(s.actor(kPrompt), nullptr);
    EXPECT_FALSE(s.engine().channels[1]->paused);
    EXPECT_TRUE(holds(s.attribute("Items List"), "Key2"));
    EXPECT_EQ(r.chest->getAnimation(), "Opened");
    Actor* player = s.actor(480);
    ASSERT_NE(player, nullptr) << "a new player stands at the chest";
    EXPECT_EQ(player->getLayer(), s.engine().getLayerByOrder(2)) << "the back layer";
  }
}

TEST(TreasureChest, EnterTakesTheItemAndDownDoesNot) {
  ChestRoom r(Value(9), {{"Items List", textList({})}});
  r.touch();
  // Just past the 400 steps after which the timeline test has a press accepted, so a refusal of
  // "Down" is due to the key and not to the time.
  r.s.step(405);
  r.s.tap("Down");
  EXPECT_FALSE(holds(r.s.attribute("Items List"), "Glove"));
  r.s.tap("Enter");
  EXPECT_TRUE(holds(r.s.attribute("Items List"), "Glove"));
}

// A null fruitsBefore stands for a run in which the attribute doesn't exist at all, as opposed to
// one in which it is 0.
struct FruitCase {
  Value type;
  Value fruitsBefore;
  Value fruitsAfter;
  Value healthAfter;
  const char* item;
};

TEST(TreasureChest, ALifeFruitAddsAHeartAndRefillsHealth) {
  // Type 6 raises the fruits from 1 to 2, so health ends at 3 + 2 = 5. Type 5 without the
  // attribute counts from nothing to 1, so health ends at 4. Type 5.5 still gives "Fruit1" but
  // leaves the fruits at 1 and health at 2.
  const FruitCase cases[] = {
      // The chest gives health 7; the hearts display then holds it to its hearts, 3 plus the
      // life fruits.
      {Value(6), Value(1), Value(2.0), Value(5), "Fruit2"},
      {Value(5), Value(), Value(1.0), Value(4), "Fruit1"},
      {Value(5.5), Value(1), Value(1), Value(2), "Fruit1"},
  };
  for (const FruitCase& c : cases) {
    SCOPED_TRACE(c.type.toString());
    std::vector<std::pair<std::string, Value>> attrs = {{"Items List", textList({})}, {"Player Health", Value(2)}};
    if (!c.fruitsBefore.isNull()) attrs.emplace_back("Life Fruits Collected", c.fruitsBefore);
    ChestRoom r(c.type, attrs);
    // Leaving the attribute out of the scenario's list would not clear a value set elsewhere, so
    // it is removed here, before the touch.
    if (c.fruitsBefore.isNull()) r.s.engine().gameAttributes.remove("Life Fruits Collected");
    r.s.create(549, 0, 0, 0);
    r.touch();
    r.s.step(405);
    r.s.tap("Right");
    EXPECT_TRUE(holds(r.s.attribute("Items List"), c.item));
    EXPECT_EQ(r.s.attribute("Life Fruits Collected"), c.fruitsAfter);
    EXPECT_EQ(r.s.attribute("Player Health"), c.healthAfter);
    // The fresh player rebuilds the display: one, for 3 hearts plus the life fruits.
    const int shown[] = {544, 549, 551, 851, 853};
    int alive = 0;
    for (int t : shown) alive += static_cast<int>(r.s.actors(t).size());
    EXPECT_EQ(alive, 1);
    // The array is ordered by the number of life fruits, so 2 fruits select 551 and 1 selects 549.
    // Together with the total of one, this proves that the right display is shown and no old one
    // remains.
    EXPECT_EQ(r.s.actors(shown[static_cast<int>(platform::asNumber(c.fruitsAfter))]).size(), 1u);
  }
}

TEST(TreasureChest, TheKnivesShowTheKnifeIconsWithTheItem) {
  ChestRoom r(Value(10), {{"Items List", textList({})}});
  Actor* icon = r.s.create(955, 192, 296, 0);
  // Hidden first, so that a drawn icon later can only come from something that happened after this
  // line.
  icon->disableActorDrawing();
  r.touch();
  // One step past the second after which the item shows, and long before a press could take it.
  r.s.step(101);
  EXPECT_TRUE(icon->drawsImage());
  EXPECT_FALSE(holds(r.s.attribute("Items List"), "Knives")) << "before the item is taken";
}

TEST(TreasureChest, TheFirstTouchSetsTheRespawnPosition) {
  ChestRoom r(Value(3), {{"Items List", textList({})}, {"Respawn X", Value(0)}, {"Respawn Y", Value(0)}});
  r.touch();
  // The expected values are the chest's own position: the player stands at x 328 during the touch,
  // so storing the player's place would fail.
  EXPECT_EQ(r.s.attribute("Respawn X"), Value(kChestX));
  EXPECT_EQ(r.s.attribute("Respawn Y"), Value(kChestY));
  EXPECT_EQ(r.behavior->getField("_Respawning"), Value(true));
}

TEST(TreasureChest, AnOwnedItemOrAnUnknownTypeLeavesTheChestInert) {
  {
    // Type 8 stands for "Fruit4", which the list already holds. The fruit count of 4 and the
    // list's single entry must both survive a touch, the full waiting time and a press.
    ChestRoom r(Value(8), {{"Items List", textList({"Fruit4"})}, {"Life Fruits Collected", Value(4)}});
    EXPECT_EQ(r.chest->getAnimation(), "Opened") << "shown opened from the start";
    r.touch();
    EXPECT_NE(r.s.actor(480), nullptr) << "no second opening";
    r.s.step(410);
    r.s.tap("Jump");
    EXPECT_EQ(r.s.attribute("Life Fruits Collected"), Value(4));
    EXPECT_EQ(r.s.attribute("Items List").list()->size(), 1u);
  }
  for (Value type : {Value(13), Value(-1)}) {
    SCOPED_TRACE(type.toString());
    ChestRoom r(type, {{"Items List", textList({})}});
    // The message is expected before any touch, so an unknown type is noticed when the behaviour
    // starts and not at the opening.
    EXPECT_TRUE(r.s.logged("names no item"));
    r.touch();
    EXPECT_NE(r.s.actor(480), nullptr);
    EXPECT_TRUE(r.s.attribute("Items List").list()->empty());
  }
}

TEST(TreasureChest, ADisabledChestDoesNothing) {
  ChestRoom r(Value(1), {{"Items List", textList({})}});
  // Switched off after its start has already run, so this covers the touch handling and not the
  // setup.
  r.chest->disableBehavior("Chest Under Test");
  r.touch();
  EXPECT_NE(r.s.actor(480), nullptr);
  EXPECT_EQ(r.chest->getAnimation(), "Closed");
}

}  // namespace treasure_chest_test
