// Doors, the locked door and the boss door: the use with Down held, the readiness of a door,
// the key and the open flag, the arrival queued for the next scene, the refusal of a door
// that leads nowhere, and the respawn point's "Save" and "Respawn" with the room register.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using kettrin::testing::countText;
using kettrin::testing::textList;
using platform::Value;

namespace doors_and_respawn_test {

// Brackets the moment a door becomes usable: Down is tried up to about step 100 (10 ms each) and
// must fail, then from step 125 and must work. The respawn point does not wait for this; the touch
// alone records it.
TEST(Door, LeadsOnOnlyOnceReadyAndRecordsItsFirstTouch) {
  // D10b of scene 10 stands at (448, 192) and leads to scene 11, arriving at (64, 224).
  Scenario s({.scene = 10, .attributes = {{"Respawn X", Value(0)}, {"Respawn Y", Value(0)}}, .player = {{448, 224}}});
  s.step(2);
  EXPECT_EQ(s.attribute("Respawn X"), Value(448)) << "the first touch, without Down";
  EXPECT_EQ(s.attribute("Respawn Y"), Value(192));
  // Tops the count up to 95 whatever ran before, so the hold falls just short of the door's
  // readiness. A plain step count here would shift if the lines above took more steps.
  s.step(95 - s.steps());
  s.hold("Down", 5);
  EXPECT_NE(s.actor(480), nullptr) << "not usable 1000 ms after the scene starts";
  s.step(125 - s.steps());
  s.press("Down");
  s.step(2);
  EXPECT_EQ(s.actor(480), nullptr);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 11; }, 200));
  s.release("Down");
  Actor* player = nullptr;
  // The scene number changes before the player is there, hence a second wait. The predicate also
  // stores the pointer, since the actor of scene 10 is gone.
  ASSERT_TRUE(s.stepUntil([&] { return (player = s.actor(480)) != nullptr; }, 100));
  EXPECT_NEAR(player->getX(), 64, 0.5);
  EXPECT_TRUE(s.logged("Switching to scene 11"));
}

// D8a of scene 8 at (64, 192) leads to scene 0, arriving on D0a at (64, 224), which leads back.
// Down held from the use through the arrival and 3 s past the return door's readiness: the
// player stays in scene 0; Down let go and pressed again takes it back through D0a.
TEST(Door, DownHeldThroughTheArrivalKeepsThePlayerUntilAFreshDown) {
  Scenario s({.scene = 8, .player = {{64, 224}}});
  s.step(130);
  s.press("Down");
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(480) == nullptr; }, 5)) << "D8a takes the player";
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 0 && s.actor(480) != nullptr; }, 300)) << "to scene 0";
  Actor* player = s.actor(480);
  EXPECT_NEAR(player->getX(), 64, 0.5) << "on the return door";
  // 420 steps are 4.2 s, well past the 1 to 1.25 s in which the first test finds a door ready.
  // Checking in each step makes a failure name the time at which the player was taken.
  for (int i = 0; i < 420; ++i) {
    s.step();
    ASSERT_TRUE(player->isAlive()) << "taken again " << i * 10 << " ms after arriving";
  }
  EXPECT_EQ(s.sceneID(), 0);
  EXPECT_FALSE(s.engine().isTransitioning());
  // Guards the loop above: had the scene switch dropped the held key, the player would have stayed
  // for the wrong reason.
  EXPECT_TRUE(Script::isKeyDown("Down")) << "still a held key";

  s.release("Down");
  s.step(5);
  EXPECT_TRUE(player->isAlive()) << "letting go takes nothing";
  s.press("Down");
  ASSERT_TRUE(s.stepUntil([&] { return !player->isAlive(); }, 5)) << "a fresh Down uses the door";
  s.release("Down");
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 8 && s.actor(480) != nullptr; }, 300)) << "back to scene 8";
  EXPECT_NEAR(s.actor(480)->getX(), 64, 0.5);
}

// L1 of scene 11 at (448, 192), already opened: its first touch makes it the respawn point, so a
// player can come back onto it. One that comes with Down held from before stays until a fresh
// Down, which leads on at once.
TEST(LockedDoor, APlayerThatComesOntoItWithDownHeldWaitsForAFreshDown) {
  Scenario s({.scene = 11, .attributes = {{"Items List", textList({"Key1", "Door1Open"})}}, .player = {{64, 224}}});
  s.step(5);
  // Pressed at x 64, far from the door at 448, and kept down through the reload, so the door meets
  // a key that was already held.
  s.press("Down");
  s.step(5);
  // The arrival is queued before the switch is asked for, and puts the player on the door instead
  // of at its start.
  Script::createActorInNextScene(Script::getActorType(480), 448, 224, 1);
  Script::switchScene(Script::sceneOf(Value(11))->getID());
  // Scene 11 is reloaded into itself, so neither its number nor a living player shows that the
  // switch is done. The old player stands at 64; an x above 400 can be met by the queued one.
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(480) != nullptr && s.actor(480)->getX() > 400; }, 200));
  Actor* player = s.actor(480);
  for (int i = 0; i < 200; ++i) {
    s.step();
    ASSERT_TRUE(player->isAlive()) << "taken " << i * 10 << " ms after it came";
  }
  EXPECT_EQ(s.sceneID(), 11);
  s.release("Down");
  s.step(2);
  s.press("Down");
  ASSERT_TRUE(s.stepUntil([&] { return !player->isAlive(); }, 3)) << "a fresh Down leads on";
  // Three steps, not the 500 ms of a first opening, because "Door1Open" is already in the list.
  EXPECT_TRUE(s.stepUntil([&] { return s.engine().isTransitioning(); }, 3));
}

// Runs the door without its key, then with it, then once more after a return to the scene, where
// the flag in "Items List" must have outlived the switch.
TEST(LockedDoor, StaysShutWithoutItsKeyAndOpensForGoodWithIt) {
  // L1 of scene 11 stands at (448, 192): "Key1" opens it, its flag is "Door1Open".
  {
    Scenario s({.scene = 11, .attributes = {{"Items List", textList({})}}, .player = {{448, 224}}});
    s.step(2);
    EXPECT_TRUE(s.logged("Door Save"));
    // 1.2 s, longer than the 500 ms between a use and its switch, so a use that was merely slow
    // would show up here.
    s.hold("Down", 120);
    EXPECT_NE(s.actor(480), nullptr) << "no key: the door stays shut";
    EXPECT_EQ(s.sceneID(), 11);
    EXPECT_FALSE(s.played(529));
  }
  Scenario s({.scene = 11, .attributes = {{"Items List", textList({"Key1"})}}, .player = {{448, 224}}});
  Actor* door = s.actor(581);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->getAnimation(), "Locked");
  // Pressed with no wait after the start: unlike the plain door above, this one is usable at once.
  s.press("Down");
  s.step(2);
  EXPECT_EQ(s.actor(480), nullptr);
  EXPECT_EQ(countText(s.attribute("Items List"), "Door1Open"), 1);
  EXPECT_EQ(countText(s.attribute("Items List"), "Key1"), 1) << "the key stays";
  EXPECT_TRUE(s.played(529));
  EXPECT_EQ(door->getAnimation(), "Use");
  // Taken two steps after the press, so the count to the switch may come out slightly under 50;
  // the tolerance of 2 covers that.
  const int used = s.steps();
  ASSERT_TRUE(s.stepUntil([&] { return s.engine().isTransitioning(); }, 60));
  EXPECT_NEAR(s.steps() - used, 50, 2) << "the switch starts 500 ms after the use";
  // Let go here so that the press after the return to scene 11 is a fresh one; a Down held through
  // the arrival would not use the door.
  s.release("Down");
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 14 && s.actor(480) != nullptr; }, 200));
  EXPECT_NEAR(s.actor(480)->getX(), 64, 0.5);

  // Back in scene 11 the door shows itself open and leads on at once, without a sound.
  ASSERT_TRUE(s.stepUntil([&] { return !s.engine().isTransitioning(); }, 100));
  Script::createActorInNextScene(Script::getActorType(480), 448, 224, 1);
  Script::switchScene(11);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 11 && s.actor(480) != nullptr; }, 200));
  EXPECT_EQ(s.actor(581)->getAnimation(), "Open");
  // The number of sounds is compared, as sound 529 was already played by the first opening and
  // asking for it again would prove nothing.
  const std::size_t sounds = s.sounds().size();
  s.press("Down");
  s.step(3);
  EXPECT_TRUE(s.engine().isTransitioning());
  EXPECT_EQ(s.sounds().size(), sounds);
  EXPECT_EQ(countText(s.attribute("Items List"), "Door1Open"), 1) << "recorded once";
}

// Each case builds a door that lacks one field, brings the player onto it and expects a log line
// in place of a use.
TEST(LockedDoor, ADoorWithoutANextSceneOrAnOpenFlagKeepsThePlayer) {
  Scenario s({.scene = 11, .attributes = {{"Items List", textList({"Key1", "Door9Open"})}}, .player = {{160, 224}}});
  s.step(2);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Value>> fields;
    const char* logLine;
  };
  // "Door9Open" is already in the items, so the first door counts as open and is refused for its
  // missing scene alone. The log texts differ, so one case's line cannot satisfy the other.
  const Case cases[] = {
      {"no next scene", {{"_KeyNumber", Value("Key1")}, {"_DoorXOpen", Value("Door9Open")}}, "has no next scene"},
      {"no open flag", {{"_KeyNumber", Value("Key1")}, {"_NextScene", Value(14)}}, "no open flag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Actor* door = s.create(581, 256, 192, 2);
    // The type's own behaviour is switched off so that the one attached below, with the case's
    // fields, is what answers Down.
    door->disableBehavior("Locked Door Behavior");
    s.attach(door, "Door Under Test", "scripts.Design_335_335_LockedDoorBehavior", c.fields);
    Actor* player = s.actor(480);
    player->setX(256);
    s.hold("Down", 10);
    EXPECT_TRUE(player->isAlive()) << "the player is kept";
    EXPECT_TRUE(s.logged(c.logLine));
    EXPECT_FALSE(s.engine().isTransitioning());
    // The door stays in the scene at the same place as the next case's door. It is disabled, and
    // the player moved back to 160, so that it does not answer in that case too.
    door->disableBehavior("Door Under Test");
    player->setX(160);
    s.step(2);
  }
}

// Times the sequence from the use: title card near step 100, arena near step 500. The player is
// gone from the start of it, while the key stays in the list.
TEST(BossDoor, NeedsTheBossKeyAndLeadsToTheArenaAfterItsSequence) {
  {
    Scenario s({.scene = 37, .attributes = {{"Items List", textList({"Key1"})}}, .player = {{448, 224}}});
    s.hold("Down", 30);
    EXPECT_NE(s.actor(480), nullptr) << "without \"Bosskey\" nothing happens";
  }
  Scenario s({.scene = 37, .attributes = {{"Items List", textList({"Bosskey"})}}, .player = {{448, 224}}});
  // Gives channel 1 something to play, so that the paused flag checked below is the door's doing.
  Script::loopSoundOnChannel(Script::getSound(498), 1);
  s.press("Down");
  s.step(2);
  s.release("Down");
  const int used = s.steps();
  EXPECT_EQ(s.actor(480), nullptr);
  EXPECT_EQ(s.actor(733)->getAnimation(), "Use");
  EXPECT_TRUE(s.engine().channels[1]->paused);
  EXPECT_TRUE(s.played(529));
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(625) != nullptr; }, 120));
  EXPECT_NEAR(s.steps() - used, 100, 2) << "the title card at 1000 ms";
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 27; }, 700));
  EXPECT_NEAR(s.steps() - used, 500, 3) << "the arena at 5000 ms, without a fade out";
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(737) != nullptr; }, 50));
  EXPECT_NEAR(s.actor(737)->getX(), 320, 0.5);
  EXPECT_NEAR(s.actor(737)->getY(), 224, 1.5);
  EXPECT_EQ(countText(s.attribute("Items List"), "Bosskey"), 1);
}

// Save stores the player's position less 32 on both axes: 232 - 32 = 200 and 96 - 32 = 64. Respawn
// then loads the same scene and places the player at the stored point.
TEST(RespawnPoint, SaveRecordsThePlayersCornerAndRespawnReloadsTheRoom) {
  Scenario s({.scene = 36, .attributes = {{"Player X", Value(232)}, {"Player Y", Value(96)}}});
  Script::shoutToScene("_customEvent_Save");
  EXPECT_EQ(s.attribute("Respawn X"), Value(200.0));
  EXPECT_EQ(s.attribute("Respawn Y"), Value(64.0));
  Script::shoutToScene("_customEvent_Respawn");
  EXPECT_TRUE(s.engine().isTransitioning());
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(480) != nullptr; }, 200));
  EXPECT_EQ(s.sceneID(), 36);
  EXPECT_NEAR(s.actor(480)->getX(), 200, 0.5);
  EXPECT_NEAR(s.actor(480)->getY(), 64, 2);

  // With the attributes removed the position counts as 0, so the saved value is 0 - 32 = -32.
  s.engine().gameAttributes.remove("Player X");
  s.engine().gameAttributes.remove("Player Y");
  Script::shoutToScene("_customEvent_Save");
  EXPECT_EQ(s.attribute("Respawn X"), Value(-32.0)) << "no player position yet";
}

// Starting scene 11 must replace "A" and "B" by its own letter before any step is run, and scene
// 36 must do the same on entry.
TEST(RegisterLocation, TheRoomLetterAloneInTheSameList) {
  Value rooms = textList({"A", "B"});
  Scenario s({.scene = 11, .attributes = {{"Location List", rooms}}});
  const Value now = s.attribute("Location List");
  ASSERT_TRUE(now.isList());
  ASSERT_EQ(now.list()->size(), 1u);
  EXPECT_EQ((*now.list())[0], Value("D"));
  Script::switchScene(36);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 36; }, 200));
  // Compares the list objects, not their contents: whoever holds the list from before the switch
  // must see the new letter through it, as the next line does.
  EXPECT_EQ(s.attribute("Location List").list(), now.list()) << "emptied and refilled in place";
  EXPECT_EQ((*now.list())[0], Value("O"));
}

}  // namespace doors_and_respawn_test
