// The game's other paths, each played from where a player starts it (the start-up, the title
// or the room it happens in) with the game's own controls: continuing from each statue, the
// respawn after a pit, deaths and the game over, the pause's Quit, the time trial, the hidden
// unlock down to the boss, the saves, a remap across a restart, the records and the links.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "platform/runtime/Value.h"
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

// The start-up chain run to the title, with this save on disk (none: no save at all).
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

// Walks the player until its centre is within 6 px of `x`, jumping when a step stops it, as a
// player would. Whether it got there; false too when the player is hurt or dies on the way.
bool walkTo(Scenario& s, double x, int32_t limit = 1500) {
  Actor* p = playerOf(s);
  if (p == nullptr) return false;
  const char* dir = centreX(p) < x ? "Right" : "Left";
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
    last = centreX(p);
    if (stuck == 8 && onGround(p)) {
      s.hold("Jump", 30);
      stuck = 0;
    }
  }
  s.release(dir);
  return arrived;
}

// Into the door at `doorX` (its left edge; doors are 64 wide), then Down held until the next
// scene is entered.
bool throughDoor(Scenario& s, double doorX, int32_t next) {
  if (!walkTo(s, doorX + 32)) return false;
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
    ASSERT_TRUE(s.stepUntil([&] { return playerOf(s) != nullptr && playerOf(s) != faller; }, 400))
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
      // A new game saves the run it starts: no statue yet.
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

}  // namespace other_paths_test
