// A run's start and the save on disk: a new game and a time trial write no save, so the older
// game stays on disk until a save statue saves the run; a game over before that statue starts
// the run again from its own start values, and one after it reloads the statue's save.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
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

namespace run_start_test {

using Attributes = std::vector<std::pair<std::string, Value>>;

// The older game on disk: statue 6 (scene 35) with three items.
Attributes olderGame() {
  return {{game::attr::SAVING_STATUE_NUMBER, Value(6)},
          {game::attr::ITEMS_LIST, textList({game::item::KEY1, game::item::GLOVE, game::item::MAP})},
          {game::attr::LIFE_FRUITS_COLLECTED, Value(1)},
          {game::attr::TIME_TRIAL_MODE_ON, Value(false)}};
}

Actor* playerOf(const Scenario& s) { return s.actor(game::actortype::PLAYER); }

bool settleIn(Scenario& s, int32_t scene, int32_t limit) {
  return s.stepUntil([&] { return s.sceneID() == scene && !s.engine().isTransitioning(); }, limit);
}

bool playerIn(Scenario& s, int32_t scene, int32_t limit) {
  return s.stepUntil([&] { return s.sceneID() == scene && playerOf(s) != nullptr; }, limit);
}

enum class Way { NewGame, TimeTrial };

const char* nameOf(Way run) { return run == Way::NewGame ? "new game" : "time trial"; }

// A scenario that starts the run as a player does, with the older game on disk. A new game:
// the title with no statue in play (as after a time trial's records), Enter on row 0. A time
// trial: the start-up, title row 1 (the records), Right, Enter.
Scenario::Start startOf(Way run) {
  if (run == Way::NewGame)
    return {.scene = game::scene::TITLE,
            .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(0)}},
            .save = olderGame()};
  return {.scene = game::scene::STARTUP, .save = olderGame()};
}

::testing::AssertionResult startRun(Scenario& s, Way run) {
  if (run == Way::NewGame) {
    if (!settleIn(s, game::scene::TITLE, 200)) return ::testing::AssertionFailure() << "no title";
    s.step(20);
    s.tap("Enter");
  } else {
    if (!settleIn(s, game::scene::TITLE, 900)) return ::testing::AssertionFailure() << "no title";
    s.tap("Down");
    s.tap("Enter");
    if (!settleIn(s, game::scene::RESULTS, 100)) return ::testing::AssertionFailure() << "no records screen";
    s.tap("Right");
    s.tap("Enter");
  }
  if (!playerIn(s, game::scene::FIRST_LEVEL, 300)) return ::testing::AssertionFailure() << "no player in scene 8";
  if (!settleIn(s, game::scene::FIRST_LEVEL, 100)) return ::testing::AssertionFailure() << "scene 8 not settled";
  return ::testing::AssertionSuccess();
}

// What the disk holds of the save, as text, by attribute.
std::string savedText(const Scenario& s, const char* name) {
  const std::optional<platform::ValueMap> saved = s.saved();
  if (!saved) return "(no save)";
  const Value* v = saved->find(name);
  return v == nullptr ? "(none)" : v->toString();
}

// The player carried to statue 1 of scene 9 (as its doors would bring it), the statue used
// with Down once it is ready, and its save waited for.
::testing::AssertionResult saveAtStatue1(Scenario& s) {
  constexpr double kStatueX = 2672, kStandY = 160;
  kettrin::models::Scene* scene9 = Script::sceneOf(Value(9));
  if (scene9 == nullptr) return ::testing::AssertionFailure() << "no scene 9";
  Script::createActorInNextScene(Script::getActorType(game::actortype::PLAYER), kStatueX, kStandY, game::PLAYER_LAYER_ID);
  Script::switchScene(scene9->getID(), nullptr, nullptr);
  if (!playerIn(s, 9, 300)) return ::testing::AssertionFailure() << "no player at statue 1";
  s.step(160);  // the statue is ready 1500 ms after it appears
  s.press("Down");
  const bool used = s.stepUntil([&] { return playerOf(s) == nullptr; }, 20);
  s.release("Down");
  if (!used) return ::testing::AssertionFailure() << "the statue was not used";
  if (!s.stepUntil([&] { return savedText(s, game::attr::SAVING_STATUE_NUMBER) == "1"; }, 500))
    return ::testing::AssertionFailure() << "statue 1 did not save";
  if (!playerIn(s, 9, 200)) return ::testing::AssertionFailure() << "no player after the save";
  return ::testing::AssertionSuccess();
}

// Collects two items and a life fruit in the run, then loses the last heart: the game over.
void collectThenLoseTheLastHeart(Scenario& s) {
  Value items = s.attribute(game::attr::ITEMS_LIST);
  ASSERT_TRUE(items.isList());
  items.list()->push_back(Value(game::item::BOOTS));
  items.list()->push_back(Value(game::item::KNIVES));
  s.setAttribute(game::attr::LIFE_FRUITS_COLLECTED, Value(1));
  s.setAttribute(game::attr::PLAYER_HEALTH, Value(0));
  Actor* player = playerOf(s);
  ASSERT_NE(player, nullptr);
  const double x = player->getX(), y = player->getY();
  Script::recycleActor(player);
  s.create(game::actortype::DYING_PLAYER, x, y, 1);
}

TEST(RunStart, AStatueSaveOutlastsANewRunAndQuitOffersToContinueAtIt) {
  for (Way run : {Way::NewGame, Way::TimeTrial}) {
    SCOPED_TRACE(nameOf(run));
    Scenario s(startOf(run));
    ASSERT_TRUE(startRun(s, run));
    EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(run == Way::TimeTrial)) << "the run is under way";
    EXPECT_EQ(s.attribute(game::attr::ITEMS_LIST).toString(), "[]") << "the run starts with nothing";
    s.step(200);
    EXPECT_EQ(savedText(s, game::attr::SAVING_STATUE_NUMBER), "6") << "the disk still holds statue 6";
    EXPECT_EQ(savedText(s, game::attr::ITEMS_LIST), textList({game::item::KEY1, game::item::GLOVE, game::item::MAP}).toString())
        << "and its items";

    // Pause, down to Quit, Enter: scene 12 reloads the save and leads to the title.
    s.tap("Esc");
    ASSERT_TRUE(s.engine().isPaused());
    s.step(25);
    for (int i = 0; i < 3; ++i) s.tap("Down");
    s.tap("Enter");
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RETURN_TO_TITLE; }, 100)) << "Quit leads to 12";
    ASSERT_TRUE(settleIn(s, game::scene::TITLE, 300)) << "then to the title";
    EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 6) << "statue 6 is back";
    s.step(2);
    Actor* row0 = s.actor(game::actortype::TITLE_ROW_BUTTONS[0]);
    ASSERT_NE(row0, nullptr);
    EXPECT_EQ(row0->getAnimation(), "3") << "row 0 reads CONTINUE";
    s.tap("Enter");
    ASSERT_TRUE(playerIn(s, 35, 200)) << "Continue leads to statue 6's room";
    EXPECT_NEAR(playerOf(s)->getX(), 224, 2);
    EXPECT_EQ(countText(s.attribute(game::attr::ITEMS_LIST), game::item::GLOVE), 1) << "with the older game's items";
  }
}

TEST(RunStart, AGameOverBeforeTheRunsFirstStatueStartsThatRunAgain) {
  for (Way run : {Way::NewGame, Way::TimeTrial}) {
    SCOPED_TRACE(nameOf(run));
    Scenario s(startOf(run));
    ASSERT_TRUE(startRun(s, run));
    s.step(150);
    const double clockAtDeath = platform::asNumber(s.attribute(game::attr::TIME_COUNTER));
    if (run == Way::TimeTrial) {
      EXPECT_GT(clockAtDeath, 1.0) << "the time trial's clock runs";
    }
    collectThenLoseTheLastHeart(s);
    ASSERT_TRUE(s.stepUntil([&] { return s.actor(game::actortype::TITLE_CARD) != nullptr; }, 300)) << "the game over";
    ASSERT_TRUE(s.stepUntil([&] { return playerOf(s) != nullptr && !s.engine().isTransitioning(); }, 900))
        << "the restart";
    EXPECT_EQ(s.sceneID(), game::scene::FIRST_LEVEL) << "the run starts again in the first level";
    EXPECT_NEAR(playerOf(s)->getX(), game::NEW_GAME_X, 2) << "at the start point";
    EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(run == Way::TimeTrial)) << "the same kind of run";
    EXPECT_EQ(s.attribute(game::attr::ITEMS_LIST).toString(), textList({game::item::DEAD}).toString())
        << "the run's items are gone, the run is marked";
    EXPECT_EQ(platform::asNumber(s.attribute(game::attr::LIFE_FRUITS_COLLECTED)), 0);
    EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 0) << "no statue";
    EXPECT_EQ(platform::asNumber(s.attribute(game::attr::PLAYER_HEALTH)), 3) << "the hearts are full";
    if (run == Way::TimeTrial) {
      EXPECT_EQ(platform::asNumber(s.attribute(game::attr::DEATH_COUNTER)), 1) << "the death counted from 0";
      EXPECT_GE(platform::asNumber(s.attribute(game::attr::TIME_COUNTER)), clockAtDeath)
          << "the clock goes on from the death";
    } else {
      // Outside a time trial every play room's clock clears both counters.
      EXPECT_EQ(platform::asNumber(s.attribute(game::attr::DEATH_COUNTER)), 0);
      EXPECT_EQ(platform::asNumber(s.attribute(game::attr::TIME_COUNTER)), 0);
    }
    EXPECT_EQ(savedText(s, game::attr::SAVING_STATUE_NUMBER), "6") << "the older game on disk is untouched";

    // A second game over in the same run starts it again too.
    s.step(100);
    collectThenLoseTheLastHeart(s);
    ASSERT_TRUE(s.stepUntil([&] { return s.actor(game::actortype::TITLE_CARD) != nullptr; }, 300));
    ASSERT_TRUE(s.stepUntil([&] { return playerOf(s) != nullptr && !s.engine().isTransitioning(); }, 900));
    EXPECT_EQ(s.sceneID(), game::scene::FIRST_LEVEL);
    EXPECT_EQ(countText(s.attribute(game::attr::ITEMS_LIST), game::item::BOOTS), 0);
    EXPECT_EQ(platform::asNumber(s.attribute(game::attr::DEATH_COUNTER)), run == Way::TimeTrial ? 2 : 0)
        << "the start values again, but the run's deaths go on in a time trial";
  }
}

// Title, Records, START, then every heart lost three times, before statue 1 and, in a second
// run, after it: the clock's death line counts each game over, across the reload of the save
// as before it, and its time goes on from the time of each death.
TEST(RunStart, ATimeTrialCountsEveryGameOverBeforeAndAfterItsFirstStatue) {
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "after statue 1" : "before statue 1");
    Scenario s(startOf(Way::TimeTrial));
    ASSERT_TRUE(startRun(s, Way::TimeTrial));
    double deathsSaved = 0;
    if (saved) {
      // One game over before the statue, so that its save holds a count of its own.
      s.step(150);
      collectThenLoseTheLastHeart(s);
      ASSERT_TRUE(s.stepUntil([&] { return s.actor(game::actortype::TITLE_CARD) != nullptr; }, 300));
      ASSERT_TRUE(s.stepUntil([&] { return playerOf(s) != nullptr && !s.engine().isTransitioning(); }, 900));
      ASSERT_TRUE(saveAtStatue1(s));
      const std::optional<platform::ValueMap> disk = s.saved();
      ASSERT_TRUE(disk.has_value());
      const Value* counter = disk->find(game::attr::DEATH_COUNTER);
      ASSERT_NE(counter, nullptr);
      deathsSaved = platform::asNumber(*counter);
      EXPECT_EQ(deathsSaved, 1) << "the save holds the run's death so far";
    }
    double lastDeath = 0;
    for (int death = 1; death <= 3; ++death) {
      SCOPED_TRACE(death);
      s.step(150);
      const double clockAtDeath = platform::asNumber(s.attribute(game::attr::TIME_COUNTER));
      EXPECT_GT(clockAtDeath, lastDeath + 1.0) << "the clock ran since the last death";
      lastDeath = clockAtDeath;
      collectThenLoseTheLastHeart(s);
      ASSERT_TRUE(s.stepUntil([&] { return s.actor(game::actortype::TITLE_CARD) != nullptr; }, 300)) << "the game over";
      ASSERT_TRUE(s.stepUntil([&] { return playerOf(s) != nullptr && !s.engine().isTransitioning(); }, 900))
          << "the restart";
      EXPECT_EQ(s.sceneID(), saved ? 9 : game::scene::FIRST_LEVEL) << "at the statue, or the run starts again";
      EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(true));
      EXPECT_EQ(platform::asNumber(s.attribute(game::attr::DEATH_COUNTER)), deathsSaved + death)
          << "every game over counts";
      const double clockAfter = platform::asNumber(s.attribute(game::attr::TIME_COUNTER));
      EXPECT_GE(clockAfter, clockAtDeath) << "the time at the death is carried";
      EXPECT_LT(clockAfter, clockAtDeath + 2.0) << "the game over's own seconds are not counted";
      EXPECT_EQ(countText(s.attribute(game::attr::ITEMS_LIST), game::item::DEAD), 1) << "the run's items start again";
    }
    EXPECT_EQ(savedText(s, game::attr::SAVING_STATUE_NUMBER), saved ? "1" : "6") << "no game over saves";
    if (saved) {
      EXPECT_EQ(savedText(s, game::attr::DEATH_COUNTER), "1");
    }
  }
}

TEST(RunStart, AGameOverAfterTheRunsStatueSaveReloadsThatSave) {
  for (Way run : {Way::NewGame, Way::TimeTrial}) {
    SCOPED_TRACE(nameOf(run));
    Scenario s(startOf(run));
    ASSERT_TRUE(startRun(s, run));
    ASSERT_TRUE(saveAtStatue1(s));
    EXPECT_EQ(savedText(s, game::attr::ITEMS_LIST), "[]") << "the run's own save replaced the older game";
    collectThenLoseTheLastHeart(s);
    ASSERT_TRUE(s.stepUntil([&] { return s.actor(game::actortype::TITLE_CARD) != nullptr; }, 300)) << "the game over";
    ASSERT_TRUE(s.stepUntil([&] { return playerOf(s) != nullptr && !s.engine().isTransitioning(); }, 900))
        << "the restart";
    EXPECT_EQ(s.sceneID(), 9) << "at statue 1's room";
    EXPECT_NEAR(playerOf(s)->getX(), 2672, 2);
    EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 1);
    EXPECT_EQ(s.attribute(game::attr::ITEMS_LIST).toString(), textList({game::item::DEAD}).toString())
        << "the items found since the save are gone";
    EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(run == Way::TimeTrial));
  }
}

}  // namespace run_start_test
