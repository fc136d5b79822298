// The game's other paths, each played from where a player starts it (the start-up, the title
// or the room it happens in) with the game's own controls: continuing from each statue, the
// respawn after a pit, deaths and the game over, the pause's Quit, the time trial, the hidden
// unlock down to the boss, the saves, a remap across a restart, the records and the links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "platform/input/Joystick.h"
#include "platform/runtime/Value.h"
#include "platform/store/LocalStore.h"
#include "scripts/GameState.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::countText;
using kettrin::testing::Scenario;
using kettrin::testing::textList;
using platform::Value;
namespace game = scripts::game;

namespace other_paths_test {

using Attributes = std::vector<std::pair<std::string, Value>>;

Actor* playerOf(const Scenario& s) { return s.actor(game::actortype::PLAYER); }

double centreX(Actor* a) { return a->getX() + a->getWidth() / 2; }

bool onGround(Actor* a) { return a != nullptr && a->getActorValue(game::value::ON_GROUND) == Value(true); }

// Until the scene is `scene` and takes keys (no scene change running).
bool settleIn(Scenario& s, int32_t scene, int32_t limit) {
  return s.stepUntil([&] { return s.sceneID() == scene && !s.engine().isTransitioning(); }, limit);
}

// The start-up chain (4, 3, 5) run until the title takes keys.
bool startToTitle(Scenario& s) { return settleIn(s, game::scene::TITLE, 900); }

// Until a player stands in `scene`.
bool playerIn(Scenario& s, int32_t scene, int32_t limit) {
  return s.stepUntil([&] { return s.sceneID() == scene && playerOf(s) != nullptr; }, limit);
}

// Two seconds of nothing pressed: the player ends on the ground, at a steady height, in the same
// scene and above the pits. Empty when it does; otherwise what went wrong.
std::string standsOnFloor(Scenario& s) {
  const int32_t scene = s.sceneID();
  s.step(150);
  Actor* p = playerOf(s);
  if (p == nullptr) return "no player after 1.5 s";
  const double y = p->getY();
  s.step(50);
  p = playerOf(s);
  if (s.sceneID() != scene) return "the scene changed to " + std::to_string(s.sceneID());
  if (p == nullptr) return "the player is gone";
  if (p->getY() > 400) return "fell into a pit, y " + std::to_string(p->getY());
  if (!onGround(p)) return "not on the ground";
  if (std::abs(p->getY() - y) > 0.5) return "y not steady: " + std::to_string(y) + " then " + std::to_string(p->getY());
  return "";
}

// Walks the player until its centre is within 6 px of `x`, jumping where a pit or a hazard
// starts (`jumpsAt`, centre x) and when a step stops it, as a player would. Whether it got
// there; false too when the player is hurt or dies on the way.
bool walkTo(Scenario& s, double x, std::vector<double> jumpsAt = {}, int32_t limit = 1500) {
  Actor* p = playerOf(s);
  if (p == nullptr) return false;
  const bool right = centreX(p) < x;
  const char* dir = right ? "Right" : "Left";
  s.press(dir);
  double last = centreX(p);
  int stuck = 0;
  bool arrived = false;
  for (int32_t i = 0; i < limit && p->isAlive(); ++i) {
    if (std::abs(centreX(p) - x) < 6) {
      arrived = true;
      break;
    }
    s.step();
    stuck = std::abs(centreX(p) - last) < 0.5 ? stuck + 1 : 0;
    const bool jumpHere = std::erase_if(jumpsAt, [&](double j) { return right ? centreX(p) >= j : centreX(p) <= j; }) > 0;
    last = centreX(p);
    if ((stuck == 8 || jumpHere) && onGround(p)) {
      s.hold("Jump", 30);
      stuck = 0;
    }
  }
  s.release(dir);
  return arrived;
}

// Into the door at `doorX` (its left edge; doors are 64 wide), then Down held until the next
// scene is entered.
bool throughDoor(Scenario& s, double doorX, int32_t next, std::vector<double> jumpsAt = {}) {
  if (!walkTo(s, doorX + 32, std::move(jumpsAt))) return false;
  s.step(10);
  s.press("Down");
  const bool in = s.stepUntil([&] { return s.sceneID() == next; }, 300);
  s.release("Down");
  return in && playerIn(s, next, 200);
}

// ---- Continue -------------------------------------------------------------------------------

TEST(ContinuePath, FromEachStatueTheTitleLeadsToItsRoomWithFloorUnderThePlayer) {
  struct Case {
    int statue;
    int32_t scene;
    double x, y;
  };
  const Case cases[] = {{1, 9, 2672, 160}, {2, 16, 1584, 160}, {3, 15, 720, 224},
                        {4, 25, 2240, 128}, {5, 32, 992, 192}, {6, 35, 224, 192}};
  for (const Case& c : cases) {
    SCOPED_TRACE("continue from statue " + std::to_string(c.statue));
    Scenario s({.scene = game::scene::STARTUP, .save = {{{game::attr::SAVING_STATUE_NUMBER, Value(c.statue)}}}});
    ASSERT_TRUE(startToTitle(s)) << "start-up to the title";
    s.tap("Enter");
    ASSERT_TRUE(playerIn(s, c.scene, 200)) << "title row 0 leads to scene " << c.scene;
    Actor* p = playerOf(s);
    EXPECT_NEAR(p->getX(), c.x, 1) << "at the continue point";
    EXPECT_NEAR(p->getY(), c.y, 2) << "at the continue point";
    EXPECT_EQ(standsOnFloor(s), "") << "floor under the continue point";
    EXPECT_TRUE(s.played(game::sound::LEVEL_MUSIC)) << "the level music plays";
  }
}

// ---- Respawn after a pit --------------------------------------------------------------------

TEST(RespawnPath, AFallIntoAPitReloadsTheRoomAtItsRespawnPoint) {
  struct Case {
    int32_t scene;
    double arriveX, arriveY;  // where the game brings the player in (new game, door)
    double pitX;              // the middle of the first pit on the way right
    double respawnFromX, respawnToX;  // where the respawn point must lie: the entry
  };
  const Case cases[] = {
      {8, game::NEW_GAME_X, game::NEW_GAME_Y, 688, 160, 288},  // region 0, the landing point
      {9, 64, 224, 624, 32, 128},                              // the entry door D9a
      {32, 64, 224, 688, 32, 128},                             // the entry door D32a
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("respawn in scene " + std::to_string(c.scene));
    Scenario s({.scene = c.scene, .attributes = {{game::attr::PLAYER_HEALTH, Value(2)}}, .player = {{c.arriveX, c.arriveY}}});
    ASSERT_TRUE(s.stepUntil([&] { return onGround(playerOf(s)); }, 300)) << "the player lands";
    s.step(20);
    const double rx = platform::asNumber(s.attribute(game::attr::RESPAWN_X));
    const double ry = platform::asNumber(s.attribute(game::attr::RESPAWN_Y));
    EXPECT_GE(rx, c.respawnFromX) << "the respawn point is the room's entry";
    EXPECT_LE(rx, c.respawnToX) << "the respawn point is the room's entry";
    Actor* faller = playerOf(s);
    walkTo(s, c.pitX);
    const bool fell = s.stepUntil([&] { return !faller->isAlive() || faller->getY() > 400; }, 300);
    ASSERT_TRUE(fell) << "the player walks (and hops) right into the pit; it stands at " << faller->getX();
    // A new player may be made at the old one's address, within the same millisecond: it is
    // told by its handle, which no other actor shares and which a recycled one renews.
    const platform::ObjectHandle was = faller->handle();
    ASSERT_TRUE(s.stepUntil([&] { return playerOf(s) != nullptr && playerOf(s)->handle() != was; }, 400))
        << "the room reloads with a new player";
    EXPECT_EQ(s.sceneID(), c.scene);
    EXPECT_NEAR(playerOf(s)->getX(), rx, 2) << "at Respawn X";
    EXPECT_NEAR(playerOf(s)->getY(), ry, 4) << "at Respawn Y";
    EXPECT_EQ(platform::asNumber(s.attribute(game::attr::PLAYER_HEALTH)), 2) << "a pit costs no heart";
    EXPECT_EQ(standsOnFloor(s), "") << "floor under the respawn point";
  }
}

// ---- Deaths and the game over ----------------------------------------------------------------

// A hurt with hearts left (the player back blinking and invincible for 1.5 s) is played by
// PlayerScenarios.HurtByAnEnemyThePlayerComesBackBlinkingAndInvincible.

TEST(DeathPath, LavaOrWaterWithHeartsLeftRespawnsInTheRoomOneHeartDown) {
  struct Case {
    const char* what;
    int32_t scene;
    double arriveX, arriveY;
    double hazardX;  // the middle of the lava gap or the pool on the way
    int32_t dyingType;
  };
  const Case cases[] = {
      {"lava in 26", 26, 64, 224, 432, game::actortype::DYING_PLAYER_LAVA},
      {"water in 38 without Boots", 38, 850, 160, 640, game::actortype::DYING_PLAYER_WATER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s({.scene = c.scene, .attributes = {{game::attr::PLAYER_HEALTH, Value(3)}}, .player = {{c.arriveX, c.arriveY}}});
    ASSERT_TRUE(s.stepUntil([&] { return onGround(playerOf(s)); }, 300)) << "the player lands";
    s.step(20);
    const double rx = platform::asNumber(s.attribute(game::attr::RESPAWN_X));
    const double ry = platform::asNumber(s.attribute(game::attr::RESPAWN_Y));
    Actor* first = playerOf(s);
    walkTo(s, c.hazardX);
    ASSERT_TRUE(s.stepUntil([&] { return s.actor(c.dyingType) != nullptr; }, 200)) << "the player dies in it";
    EXPECT_FALSE(first->isAlive());
    EXPECT_EQ(platform::asNumber(s.attribute(game::attr::PLAYER_HEALTH)), 2) << "one heart lost";
    ASSERT_TRUE(s.stepUntil([&] { return playerOf(s) != nullptr; }, 300)) << "the player respawns";
    EXPECT_EQ(s.sceneID(), c.scene) << "in the same room";
    EXPECT_NEAR(playerOf(s)->getX(), rx, 2) << "at Respawn X";
    EXPECT_NEAR(playerOf(s)->getY(), ry, 4) << "at Respawn Y";
    EXPECT_EQ(standsOnFloor(s), "") << "floor under the respawn point";
  }
}

TEST(DeathPath, WithNoHeartsLeftTheGameOverReloadsTheSaveAndRestartsAtItsStatue) {
  struct Case {
    const char* what;
    Attributes save;
    int32_t scene;
    double x, y;
  };
  const Case cases[] = {
      {"saved at statue 5", Attributes{{game::attr::SAVING_STATUE_NUMBER, Value(5)},
                                       {game::attr::ITEMS_LIST, textList({game::item::KEY1})}},
       32, 992, 192},
      {"saved at statue 3", Attributes{{game::attr::SAVING_STATUE_NUMBER, Value(3)},
                                       {game::attr::ITEMS_LIST, textList({game::item::KEY1})}},
       15, 720, 192},
      // A save with no statue in it, as the erase menu writes it.
      {"no statue saved", Attributes{{game::attr::SAVING_STATUE_NUMBER, Value(0)},
                                     {game::attr::ITEMS_LIST, textList({game::item::KEY1})}},
       game::scene::FIRST_LEVEL, game::NEW_GAME_X, game::NEW_GAME_Y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s({.scene = 26,
                .attributes = {{game::attr::PLAYER_HEALTH, Value(1)},
                               {game::attr::ITEMS_LIST, textList({game::item::KNIVES, game::item::BOOTS})}},
                .save = c.save,
                .player = {{64, 224}}});
    ASSERT_TRUE(s.stepUntil([&] { return onGround(playerOf(s)); }, 300)) << "the player lands";
    s.step(20);
    walkTo(s, 432);
    ASSERT_TRUE(s.stepUntil([&] { return s.actor(game::actortype::DYING_PLAYER_LAVA) != nullptr; }, 200))
        << "the player burns in the lava";
    ASSERT_TRUE(s.stepUntil([&] { return s.actor(game::actortype::TITLE_CARD) != nullptr; }, 700)) << "the cover";
    EXPECT_TRUE(s.played(game::sound::GAME_OVER)) << "the game-over sound";
    ASSERT_TRUE(playerIn(s, c.scene, 900)) << "the restart in scene " << c.scene;
    EXPECT_NEAR(playerOf(s)->getX(), c.x, 2) << "at the restart point";
    EXPECT_NEAR(playerOf(s)->getY(), c.y, 4) << "at the restart point";
    const Value items = s.attribute(game::attr::ITEMS_LIST);
    EXPECT_EQ(countText(items, game::item::KNIVES), 0) << "the items of the run are gone: the save was reloaded";
    EXPECT_EQ(countText(items, game::item::KEY1), 1) << "the saved items are back";
    EXPECT_EQ(countText(items, game::item::DEAD), 1) << "the run is marked";
    EXPECT_GE(platform::asNumber(s.attribute(game::attr::PLAYER_HEALTH)), 3) << "hearts full again";
    EXPECT_EQ(standsOnFloor(s), "") << "floor under the restart point";
  }
}

// ---- Pause and Quit --------------------------------------------------------------------------

TEST(PausePath, EscOrEnterInPlayShowsTheOverlayAndQuitReturnsToTheTitleWithTheSaveReloaded) {
  for (const char* key : {"Esc", "Enter"}) {
    SCOPED_TRACE(std::string("pause by ") + key);
    Scenario s({.scene = game::scene::STARTUP,
                .save = {{{game::attr::SAVING_STATUE_NUMBER, Value(1)},
                          {game::attr::LOCATION_LIST, textList({"H"})},
                          {game::attr::ITEMS_LIST, textList({game::item::KEY1})}}}});
    ASSERT_TRUE(startToTitle(s)) << "start-up to the title";
    s.tap("Enter");
    ASSERT_TRUE(playerIn(s, 9, 200)) << "Continue to statue 1's room";
    ASSERT_TRUE(settleIn(s, 9, 100));
    s.step(50);
    ASSERT_EQ(countText(s.attribute(game::attr::LOCATION_LIST), "H"), 0) << "entering the room changed the rooms seen";

    s.tap(key);
    s.step();
    ASSERT_TRUE(s.engine().isPaused()) << key << " pauses the game";
    EXPECT_EQ(s.actors(game::actortype::PAUSE_CONTROLLER).size(), 1u) << "the overlay";
    for (int32_t type : {873, 865, 1054, 689}) EXPECT_EQ(s.actors(type).size(), 1u) << "overlay button " << type;
    s.step(25);  // the overlay takes Enter after 200 ms
    for (int i = 0; i < 3; ++i) s.tap("Down");
    s.tap("Enter");
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RETURN_TO_TITLE; }, 100)) << "Quit leads to 12";
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 300)) << "then to the title";
    EXPECT_FALSE(s.engine().isPaused());
    EXPECT_EQ(s.attribute(game::attr::LOCATION_LIST).toString(), "[H]") << "the save reloaded over the run's rooms";
    EXPECT_EQ(s.attribute(game::attr::SAVING_STATUE_NUMBER), Value(1));
  }
}

// ---- The time trial --------------------------------------------------------------------------

// Title row 1, 39, Right, Enter into scene 8 with the clock running is played by
// FromStartUp.TheTimeTrialFromTheRecordsScreen; here the rest of the run.

constexpr int32_t kPlayRooms[] = {0, 2, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21,
                                  22, 23, 24, 25, 26, 29, 30, 32, 33, 34, 35, 36, 37, 38};

TEST(TimeTrialPath, TheClockShowsAndRunsOnInEveryPlayRoomTheArenaIncluded) {
  for (int32_t room : kPlayRooms) {
    SCOPED_TRACE("time trial clock in scene " + std::to_string(room));
    Scenario s({.scene = room, .attributes = {{game::attr::TIME_TRIAL_MODE_ON, Value(true)}, {game::attr::TIME_COUNTER, Value(10.0)}}});
    Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
    ASSERT_NE(clock, nullptr) << "the room has the clock";
    EXPECT_TRUE(clock->wrapper->enabled);
    EXPECT_EQ(clock->getField("Draw"), Value(true)) << "the clock is drawn";
    s.step(100);
    EXPECT_NEAR(platform::asNumber(s.attribute(game::attr::TIME_COUNTER)), 11.0, 0.05) << "on from the run's time";
  }
  Scenario arena({.scene = game::scene::BOSS_ARENA,
                  .attributes = {{game::attr::TIME_TRIAL_MODE_ON, Value(true)}, {game::attr::TIME_COUNTER, Value(10.0)}},
                  .player = {{game::ARENA_ARRIVAL_X, game::ARENA_ARRIVAL_Y}},
                  .playerType = game::actortype::SCRIPTED_PLAYER});
  Script* clock = arena.sceneScript(game::behavior::TIME_COUNT);
  ASSERT_NE(clock, nullptr) << "the arena has the clock";
  EXPECT_TRUE(clock->wrapper->enabled);
}

TEST(TimeTrialPath, TheClockGoesOnThroughADoor) {
  Scenario s({.scene = 9,
              .attributes = {{game::attr::TIME_TRIAL_MODE_ON, Value(true)}, {game::attr::TIME_COUNTER, Value(10.0)}},
              .player = {{64, 224}}});
  s.step(130);  // the door is usable after 1.2 s
  const double before = platform::asNumber(s.attribute(game::attr::TIME_COUNTER));
  EXPECT_NEAR(before, 11.3, 0.05);
  ASSERT_TRUE(throughDoor(s, 64, game::scene::FIRST_LEVEL)) << "D9a back to 8";
  Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->getField("Draw"), Value(true)) << "drawn in the next room";
  const double at = platform::asNumber(s.attribute(game::attr::TIME_COUNTER));
  EXPECT_GT(at, before) << "the time of the door's fades counts";
  s.step(100);
  EXPECT_NEAR(platform::asNumber(s.attribute(game::attr::TIME_COUNTER)), at + 1.0, 0.05) << "and it runs on";
}

TEST(TimeTrialPath, AfterTheBossTheRecordsShowTheRunAndEscLeadsToTheTitle) {
  Scenario s({.scene = game::scene::BOSS_ARENA,
              .attributes = {{game::attr::TIME_TRIAL_MODE_ON, Value(true)},
                             {game::attr::TIME_COUNTER, Value(300.0)},
                             {game::attr::DEATH_COUNTER, Value(2)},
                             {game::attr::ITEMS_LIST, textList({game::item::KNIVES})}},
              .player = {{game::ARENA_ARRIVAL_X, game::ARENA_ARRIVAL_Y}},
              .playerType = game::actortype::SCRIPTED_PLAYER});
  ASSERT_TRUE(s.stepUntil([&] { return playerOf(s) != nullptr; }, 1000)) << "control after the cut-scene";
  Actor* boss = s.actor(game::actortype::FINAL_BOSS);
  ASSERT_NE(boss, nullptr);
  Script* health = s.script(boss, game::behavior::HEALTH_MANAGER);
  ASSERT_NE(health, nullptr);
  // Nearly dead: eleven of its twelve hits, each after the last one's blink.
  for (int n = 0; n < 11; ++n) {
    boss->say(game::behavior::HEALTH_MANAGER, game::msg::DAMAGE, {Value(1)});
    s.step(60);
  }
  ASSERT_EQ(health->getField("_CurrentHealth").number(), 1);
  // The last hit by the player's knives: face the boss and throw.
  for (int i = 0; i < 60 && boss->isAlive(); ++i) {
    Actor* p = playerOf(s);
    if (p == nullptr) {
      s.step(10);
      continue;
    }
    s.hold(centreX(boss) < centreX(p) ? "Left" : "Right", 2);
    s.tap("Shoot");
    s.step(20);
  }
  ASSERT_FALSE(boss->isAlive()) << "a knife landed the last hit";
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RESULTS; }, 3000)) << "the records after the boss";
  EXPECT_NE(s.actor(game::actortype::RUN_STATISTICS), nullptr) << "934 shows the run";
  const double runTime = platform::asNumber(s.attribute(game::attr::TIME_COUNTER));
  EXPECT_GT(runTime, 300) << "the run's time, shown by 934";
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::DEATH_COUNTER)), 2) << "the run's deaths, shown by 934";
  ASSERT_TRUE(settleIn(s, game::scene::RESULTS, 200));
  s.tap("Esc");
  ASSERT_TRUE(settleIn(s, game::scene::TITLE, 200)) << "Esc on the records leads to the title";
  EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(true));
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::DEATH_COUNTER)), 2) << "the counters are kept in the mode";
  EXPECT_NEAR(platform::asNumber(s.attribute(game::attr::TIME_COUNTER)), runTime, 0.05);
}

// ---- The hidden unlock, down to the boss ------------------------------------------------------

// Where a room's walk to its door is long or crowded, the player is set down near it, on the
// same floor, as it would arrive there walking.
void setDown(Scenario& s, double x, double y) {
  Actor* p = playerOf(s);
  ASSERT_NE(p, nullptr);
  p->setX(x);
  p->setY(y);
  s.step(5);
}

TEST(HiddenUnlockPath, FiveClicksAtTheTitleThenContinueAndTheDoorsLeadToTheBoss) {
  Scenario s({.scene = game::scene::STARTUP});
  ASSERT_TRUE(startToTitle(s)) << "start-up to the title";
  Actor* unlock = s.actor(943);
  ASSERT_NE(unlock, nullptr) << "the hidden unlock at the title's top right";
  const double cx = unlock->getX() + unlock->getWidth() / 2 - Script::getScreenX();
  const double cy = unlock->getY() + unlock->getHeight() / 2 - Script::getScreenY();
  EXPECT_GT(cx, 568 - 100) << "at the top right";
  EXPECT_LT(cy, 100) << "at the top right";
  for (int i = 0; i < 5; ++i) {
    s.moveMouse(cx, cy);
    s.step();
    s.click(cx, cy);
  }
  ASSERT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 4) << "five clicks grant statue 4";
  const Value items = s.attribute(game::attr::ITEMS_LIST);
  for (const char* item : game::item::CHEST_ITEMS) {
    const bool key = std::string(item).rfind("Key", 0) == 0;
    EXPECT_EQ(countText(items, item) > 0, !key) << "unlock item " << item;
  }

  s.tap("Enter");
  ASSERT_TRUE(playerIn(s, 25, 200)) << "Continue leads to statue 4's room";
  s.step(130);  // doors are usable 1.2 s after their room starts
  struct Leg {
    double doorX;  // the door's left edge
    int32_t next;
    std::vector<double> jumpsAt;
    std::optional<std::pair<double, double>> setDownAt;
  };
  const Leg legs[] = {
      {2320, 23, {}, {}},                 // D25b, beside the statue
      {320, 32, {160}, {}},               // D23b, over the spikes
      {1632, 24, {}, {{1560, 224}}},      // D32b, past the pit, the chest and 573
      {448, 33, {}, {}},                  // D24c
      {448, 34, {}, {{470, 224}}},        // D33b, past the chest and the walkers
      {448, 35, {200}, {}},               // D34b, over 681
  };
  for (const Leg& leg : legs) {
    SCOPED_TRACE("from scene " + std::to_string(s.sceneID()) + " to " + std::to_string(leg.next));
    ASSERT_TRUE(settleIn(s, s.sceneID(), 200));
    s.step(130);
    if (leg.setDownAt) setDown(s, leg.setDownAt->first, leg.setDownAt->second);
    ASSERT_TRUE(throughDoor(s, leg.doorX, leg.next, leg.jumpsAt)) << "through the door at x " << leg.doorX;
  }
  // 35 joins 38 on its right; 38's door is past the pool, crossed in the Boots.
  ASSERT_TRUE(settleIn(s, 35, 200));
  setDown(s, 1100, 192);
  walkTo(s, 1400);
  ASSERT_TRUE(playerIn(s, 38, 300)) << "35's right edge leads to 38";
  ASSERT_TRUE(settleIn(s, 38, 200));
  s.step(130);
  setDown(s, 850, 160);
  ASSERT_TRUE(throughDoor(s, 96, 37)) << "through the pool in the Boots to D38a";
  ASSERT_TRUE(settleIn(s, 37, 200));
  s.step(130);
  ASSERT_TRUE(walkTo(s, 480)) << "to the boss door";
  s.press("Down");
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::BOSS_ARENA; }, 1500)) << "the boss door leads to 27";
  s.release("Down");
  EXPECT_TRUE(s.stepUntil([&] { return s.actor(game::actortype::SCRIPTED_PLAYER) != nullptr; }, 100)) << "as 737";
  std::vector<int32_t> rooms;
  for (const auto& e : s.scenesEntered()) {
    if (e.sceneID == game::scene::TITLE) rooms.clear();
    else rooms.push_back(e.sceneID);
  }
  EXPECT_EQ(rooms, (std::vector<int32_t>{25, 23, 32, 24, 33, 34, 35, 38, 37, 27})) << "no locked door, no detour";
}

// ---- Saves -----------------------------------------------------------------------------------

// Clicks an actor's middle as the mouse reaches it on the screen.
void clickActor(Scenario& s, Actor* a) {
  const double x = a->getX() + a->getWidth() / 2 - (a->isAnchoredToScreen() ? 0 : Script::getScreenX());
  const double y = a->getY() + a->getHeight() / 2 - (a->isAnchoredToScreen() ? 0 : Script::getScreenY());
  s.moveMouse(x, y);
  s.step();
  s.click(x, y);
}

// The names of the game data's attributes that "mySave" lacks.
std::vector<std::string> attributesNotSaved(const platform::ValueMap& saved) {
  std::vector<std::string> missing;
  const platform::MapPtr& all = kettrin::models::GameModel::get()->gameAttributes;
  if (!all || all->size() == 0) return {"(no game attributes)"};
  for (const auto& [name, value] : *all)
    if (saved.find(name) == nullptr) missing.push_back(name);
  return missing;
}

TEST(SavesPath, TheOptionsSaveItsMouseTwinAndTheEraseMenuWriteEveryGameAttribute) {
  enum Way { SaveRow, SaveButton, Erase };
  const std::pair<Way, const char*> ways[] = {
      {SaveRow, "options row 5"}, {SaveButton, "the save button 1042"}, {Erase, "the erase menu's yes"}};
  for (const auto& [way, what] : ways) {
    SCOPED_TRACE(what);
    Scenario s({.scene = game::scene::STARTUP,
                .save = {{{game::attr::SAVING_STATUE_NUMBER, Value(3)},
                          {game::attr::ITEMS_LIST, textList({game::item::KEY2, game::item::GLOVE})}}}});
    ASSERT_TRUE(startToTitle(s)) << "start-up to the title";
    for (int i = 0; i < 2; ++i) s.tap("Down");
    s.tap("Enter");
    ASSERT_TRUE(settleIn(s, game::scene::BACK_TO_TITLE_MENU, 100)) << "title row 2 leads to the options";
    s.tap("Down");
    s.tap("Down");
    s.tap("Enter");  // row 2: music off, to be saved
    ASSERT_EQ(s.attribute(game::attr::MUTE), Value(true));
    if (way == SaveRow) {
      for (int i = 0; i < 3; ++i) s.tap("Down");
      s.tap("Enter");
    } else if (way == SaveButton) {
      Actor* button = s.actor(1042);
      ASSERT_NE(button, nullptr);
      clickActor(s, button);
    } else {
      for (int i = 0; i < 2; ++i) s.tap("Down");
      s.tap("Enter");
      ASSERT_TRUE(settleIn(s, game::scene::ERASE_MENU, 100)) << "options row 4 leads to the erase menu";
      s.tap("Left");  // to "yes"
      s.tap("Enter");
    }
    ASSERT_TRUE(settleIn(s, game::scene::TITLE, 200)) << "back at the title";
    const std::optional<platform::ValueMap> saved = s.saved();
    ASSERT_TRUE(saved) << "saved to disk";
    EXPECT_EQ(attributesNotSaved(*saved), std::vector<std::string>{}) << "mySave holds every game attribute";
    const Value* mute = saved->find(game::attr::MUTE);
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(*mute, Value(true)) << "the options' choice is saved";
    const Value* statue = saved->find(game::attr::SAVING_STATUE_NUMBER);
    const Value* items = saved->find(game::attr::ITEMS_LIST);
    ASSERT_NE(statue, nullptr);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(platform::asNumber(*statue), way == Erase ? 0 : 3) << "the progress, erased only by the erase menu";
    EXPECT_EQ(items->isList() ? items->list()->size() : 99u, way == Erase ? 0u : 2u);
    if (way == Erase) {
      EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 0) << "erased in play too";
      EXPECT_EQ(s.actor(game::actortype::TITLE_ROW_BUTTONS[0])->getAnimation(), "1") << "the title offers a new game";
    }
  }
}

// ---- The records screen ----------------------------------------------------------------------

TEST(RecordsPath, TitleRow1ShowsTheRecordsAndTheCreditsButtonOnlyOnceTheCreditsWereSeen) {
  for (bool seen : {false, true}) {
    SCOPED_TRACE(seen ? "credits seen" : "credits not seen");
    Scenario s({.scene = game::scene::STARTUP,
                .save = {{{game::attr::BEST_TIME, Value(754.25)},
                          {game::attr::LEAST_DEATHS, Value(3)},
                          {game::attr::ACHIEVEMENTS_LIST,
                           seen ? textList({game::achievement::CREDITS}) : textList({})}}}});
    ASSERT_TRUE(startToTitle(s)) << "start-up to the title";
    s.tap("Down");
    s.tap("Enter");
    ASSERT_TRUE(settleIn(s, game::scene::RESULTS, 100)) << "title row 1 leads to the records";
    EXPECT_NE(s.actor(928), nullptr) << "928 shows the records";
    EXPECT_EQ(s.attribute(game::attr::BEST_TIME), Value(754.25)) << "Best Time, from the save";
    EXPECT_EQ(s.attribute(game::attr::LEAST_DEATHS), Value(3)) << "Least Deaths, from the save";
    Actor* credits = s.actor(924);
    ASSERT_EQ(credits != nullptr, seen) << "924 only after the credits";
    if (!seen) continue;
    clickActor(s, credits);
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RETURN_TO_TITLE; }, 200)) << "924 leads to 12";
    EXPECT_TRUE(settleIn(s, game::scene::TITLE, 300)) << "and on to the title";
  }
}

// ---- The links menu --------------------------------------------------------------------------

TEST(LinksPath, TheLinksMenuOpensItsPagesThroughTheBrowserCallAndLeadsToTheExtras) {
  Scenario s({.scene = game::scene::STARTUP});
  ASSERT_TRUE(startToTitle(s)) << "start-up to the title";
  for (int i = 0; i < 3; ++i) s.tap("Down");
  s.tap("Enter");
  ASSERT_TRUE(settleIn(s, game::scene::LINKS_MENU, 100)) << "title row 3 leads to the links";
  const std::string follow = game::link::FOLLOW_PAGE, social = game::link::SOCIAL_PAGE;
  const std::string gallery = game::link::GALLERY_PAGE, portfolio = game::link::PORTFOLIO_PAGE;

  // The keyboard's three choices: back, and two pages.
  s.tap("Right");
  s.tap("Enter");
  s.tap("Right");
  s.tap("Enter");
  EXPECT_EQ(s.linksOpened(), (std::vector<std::string>{follow, social})) << "choices 1 and 2 open their pages";
  // The on-screen Enter confirms the choice the finger is on.
  s.tap("Left");
  Actor* enter = s.actor(605);
  ASSERT_NE(enter, nullptr);
  clickActor(s, enter);
  EXPECT_EQ(s.linksOpened().size(), 3u) << "the on-screen Enter opens choice 1";
  if (s.linksOpened().size() == 3u) { EXPECT_EQ(s.linksOpened().back(), follow); }

  // The six link buttons.
  for (int32_t type : {947, 945, 669, 667, 665, 663}) {
    Actor* b = s.actor(type);
    ASSERT_NE(b, nullptr) << "link button " << type;
    clickActor(s, b);
  }
  const std::vector<std::string> buttons(s.linksOpened().begin() + std::min<std::size_t>(3, s.linksOpened().size()),
                                         s.linksOpened().end());
  EXPECT_EQ(buttons, (std::vector<std::string>{follow, social, gallery, portfolio, follow, social}))
      << "each link button opens its page";
  EXPECT_EQ(s.sceneID(), game::scene::LINKS_MENU) << "the pages open beside the game";

  Actor* extras = s.actor(859);
  ASSERT_NE(extras, nullptr);
  clickActor(s, extras);
  ASSERT_TRUE(settleIn(s, game::scene::EXTRAS, 200)) << "859 leads to the extras";
  s.tap("Shoot");
  EXPECT_TRUE(settleIn(s, game::scene::TITLE, 200)) << "any key on the extras leads to the title";
}

// Every screen is reached with the keyboard alone, and with a gamepad alone: the extras too,
// from the links menu's fourth choice, and a press of either leads back to the title.
TEST(ExtrasPath, TheExtrasOpenFromTheLinksMenuWithTheKeysAloneOrAGamepadAloneAndLeadBackToTheTitle) {
  struct Device {
    const char* what;
    // Taps a named control of the menus; "Any" is a press of no control of these screens.
    std::function<void(Scenario&, platform::Joystick*, const std::string&)> tap;
  };
  const Device devices[] = {
      {"the keyboard", [](Scenario& s, platform::Joystick*, const std::string& c) { s.tap(c == "Any" ? "Shoot" : c); }},
      {"a gamepad, by the shipped bindings (the D-pad, Start, X)",
       [](Scenario& s, platform::Joystick* pad, const std::string& c) {
         if (c == "Down" || c == "Left") {
           pad->hatMove(0, c == "Down" ? platform::Joystick::HAT_DOWN : platform::Joystick::HAT_LEFT);
           s.step();
           pad->hatMove(0, platform::Joystick::HAT_CENTER);
         } else {
           const int button = c == "Enter" ? 9 : 0;
           pad->buttonDown(button);
           s.step();
           pad->buttonUp(button);
         }
         s.step();
       }},
  };
  for (const Device& d : devices) {
    SCOPED_TRACE(d.what);
    // No gamepad bindings of an earlier run: the shipped ones hold.
    platform::LocalStore::open("_jc-GamepadFile").data() = platform::ValueMap();
    std::error_code ec;
    std::filesystem::remove(platform::LocalStore::folder() / "_jc-GamepadFile.json", ec);
    Scenario s({.scene = game::scene::STARTUP});
    ASSERT_TRUE(startToTitle(s)) << "start-up to the title";
    platform::Joystick* pad = platform::Joystick::connect("Test Pad", 6, 13, 1);
    s.step(2);
    for (int i = 0; i < 3; ++i) d.tap(s, pad, "Down");
    d.tap(s, pad, "Enter");
    ASSERT_TRUE(settleIn(s, game::scene::LINKS_MENU, 100)) << "title row 3 leads to the links";
    d.tap(s, pad, "Left");
    s.step();
    Actor* finger = s.actor(game::actortype::MENU_FINGER);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getX(), 6) << "Left from the first choice wraps to the extras";
    EXPECT_EQ(finger->getY(), 280);
    d.tap(s, pad, "Enter");
    EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CONFIRM);
    ASSERT_TRUE(settleIn(s, game::scene::EXTRAS, 200)) << "the fourth choice leads to the extras";
    EXPECT_TRUE(s.linksOpened().empty()) << "no page opened on the way";
    d.tap(s, pad, "Any");
    EXPECT_TRUE(settleIn(s, game::scene::TITLE, 200)) << "a press on the extras leads to the title";
    platform::Joystick::disconnectAll();
  }
}

// ---- A remap that lasts a restart ------------------------------------------------------------

// ControlsMenu.ARemappedKeyWorksInPlayAtOnceAndAfterARestart rebinds in the menu and checks the
// key after a restart; here the player's own way there and back: the menu from the title's
// options, the options' save, and a jump on the new key in a new game after the restart.
TEST(RemapPath, AJumpKeyRemappedFromTheOptionsAndSavedThereJumpsAfterARestart) {
  constexpr int32_t kX = 88, kZ = 90;
  constexpr int kJumpRow = 5;
  auto tapKey = [](Scenario& s, int32_t code) {
    s.pressKey(code);
    s.step();
    s.releaseKey(code);
    s.step();
  };
  std::optional<platform::ValueMap> saved;
  {
    Scenario s({.scene = game::scene::STARTUP});
    ASSERT_TRUE(startToTitle(s)) << "start-up to the title";
    for (int i = 0; i < 2; ++i) s.tap("Down");
    s.tap("Enter");
    ASSERT_TRUE(settleIn(s, game::scene::BACK_TO_TITLE_MENU, 100)) << "title row 2 leads to the options";
    s.tap("Enter");
    ASSERT_TRUE(settleIn(s, game::scene::CONTROLS_MENU, 100)) << "options row 0 leads to the controls menu";
    s.step(100);
    s.tap("Enter");  // "Set Control"
    for (int i = 0; i < kJumpRow; ++i) s.tap("Down");
    s.tap("Enter");
    tapKey(s, kZ);
    s.tap("Esc");
    s.tap("Esc");
    ASSERT_TRUE(settleIn(s, game::scene::BACK_TO_TITLE_MENU, 200)) << "Esc twice closes the menu into the options";
    for (int i = 0; i < 5; ++i) s.tap("Down");
    s.tap("Enter");
    ASSERT_TRUE(settleIn(s, game::scene::TITLE, 200)) << "options row 5 saves and leads to the title";
    saved = s.saved();
  }
  ASSERT_TRUE(saved) << "saved by the options";
  Attributes save;
  for (const auto& [name, value] : *saved) save.emplace_back(name, value);

  Scenario s({.scene = game::scene::STARTUP, .save = save});
  ASSERT_TRUE(startToTitle(s)) << "the restart reaches the title";
  s.tap("Enter");
  ASSERT_TRUE(playerIn(s, game::scene::FIRST_LEVEL, 200)) << "a new game";
  ASSERT_TRUE(s.stepUntil([&] { return onGround(playerOf(s)); }, 300)) << "the player lands";
  s.step(20);
  const double floorY = playerOf(s)->getY();
  s.pressKey(kX);
  s.step(20);
  s.releaseKey(kX);
  EXPECT_NEAR(playerOf(s)->getY(), floorY, 0.5) << "the old key no longer jumps";
  s.step(20);
  s.pressKey(kZ);
  s.step(20);
  EXPECT_LT(playerOf(s)->getY(), floorY - 16) << "the remapped key jumps";
  s.releaseKey(kZ);
}

}  // namespace other_paths_test
