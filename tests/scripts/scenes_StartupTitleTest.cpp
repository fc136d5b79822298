// The way from the engine's first scene to play: the start-up chain 4, 3, 5, 1 by itself, the
// title menu's keys, rows, cursor and button looks, Continue by statue and New game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/models/Actor.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/DeferredActor.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using platform::Value;
namespace tr = kettrin::graphics::transitions;
namespace game = scripts::game;

namespace {

// Gives the types of the actors waiting for the next scene, in the order they were queued. Callers
// use it after the key press that starts a scene change and before the new scene is entered.
std::vector<int32_t> queuedTypes(Scenario& s) {
  std::vector<int32_t> out;
  for (const auto& d : s.engine().actorsToCreateInNextScene) out.push_back(d->type->ID);
  return out;
}

TEST(StartupPath, AFreshStartReachesTheTitleByItselfInAboutFiveAndAHalfSeconds) {
  Scenario s({.scene = game::scene::STARTUP});
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 800));
  // The three timers add up to 5.5 s, which is 550 steps of 10 ms, and one further step for each
  // of the three switches gives 553.
  EXPECT_NEAR(s.steps(), 553, 10) << "1 s, then 3 s and 1.5 s, each scene switching a step after its timer";
  std::vector<int32_t> order;
  for (const auto& e : s.scenesEntered()) order.push_back(e.sceneID);
  // The scene the scenario starts in is not part of this record, so three entries stand for a
  // chain of four scenes.
  EXPECT_EQ(order, (std::vector<int32_t>{game::scene::INTRO, game::scene::SPLASH, game::scene::TITLE}));

  ASSERT_FALSE(s.sounds().empty());
  // Taking the first sound of the run, not the last, also shows that no scene before the title
  // played anything.
  const Scenario::SoundPlayed music = s.sounds().front();
  EXPECT_EQ(music.soundID, game::sound::TITLE_MUSIC);
  EXPECT_EQ(music.channel, game::channel::MUSIC);
  EXPECT_TRUE(music.looping);
  EXPECT_DOUBLE_EQ(s.engine().channels[game::channel::MUSIC]->volume, game::MUSIC_VOLUME);
  EXPECT_EQ(s.attribute(game::attr::IPHONEX_ADJUSTMENT_X), Value(32));
  EXPECT_EQ(s.attribute(game::attr::IPHONEX_ADJUSTMENT_Y), Value(8));
  // The text is the start of the message logged for a switch to a number that has no scene, so its
  // absence means that every link of the chain was found.
  EXPECT_FALSE(s.logged("No scene"));

  // The title's own start: full health, the counters zeroed outside a time trial, its five
  // row buttons and the cursor.
  EXPECT_EQ(s.attribute(game::attr::PLAYER_HEALTH), Value(7));
  for (int32_t type : game::actortype::TITLE_ROW_BUTTONS) EXPECT_EQ(s.actors(type).size(), 1u) << type;
  EXPECT_EQ(s.actors(game::actortype::MENU_FINGER).size(), 1u);
}

TEST(StartupPath, TheSaveIsLoadedAndItsFullScreenChoiceApplied) {
  Scenario s({.scene = game::scene::STARTUP,
              .save = {{{game::attr::SAVING_STATUE_NUMBER, Value(3)}, {game::attr::FULLSCREEN, Value(true)}}}});
  EXPECT_FALSE(s.engine().isFullScreen);
  // The load is due at 500 ms: 49 steps stop at 490 ms, just before it, and the two steps after
  // that reach 510 ms.
  s.step(49);
  EXPECT_EQ(s.attribute(game::attr::SAVING_STATUE_NUMBER), Value(0)) << "not before 500 ms";
  s.step(2);
  EXPECT_EQ(s.attribute(game::attr::SAVING_STATUE_NUMBER), Value(3));
  EXPECT_TRUE(s.engine().isFullScreen);
}

// The title, drawn once: where the cursor stands and how each row button looks.
struct Look {
  double cursorX, cursorY;
  // Holds one animation name per row button, in the order of TITLE_ROW_BUTTONS, so index 0 is the
  // top row.
  std::vector<std::string> buttons;
};

// A missing actor gives -1 or "?" instead of a null access, so the comparison with the wanted look
// fails with a readable value.
Look lookOf(Scenario& s) {
  Look l;
  kettrin::models::Actor* cursor = s.actor(game::actortype::MENU_FINGER);
  l.cursorX = cursor ? cursor->getX() : -1;
  l.cursorY = cursor ? cursor->getY() : -1;
  for (int32_t type : game::actortype::TITLE_ROW_BUTTONS) {
    kettrin::models::Actor* b = s.actor(type);
    l.buttons.push_back(b ? b->getAnimation() : "?");
  }
  return l;
}

TEST(TitleMenu, CursorAndButtonLooksFollowTheRowAndTheSave) {
  struct Case {
    Value statue;
    int rowsDown;
    Look want;
  };
  // The first button has two pairs of looks. With a whole statue number from 1 to 6 it shows "3"
  // when selected and "2" otherwise; with null, 0, 7 or 2.5 it shows "1" and "0". So statue 1 on
  // row 0 gives "3" and the cursor at x 206, and one row down gives "2" there and "1" on the
  // second button. The other buttons are "1" when selected and "0" when not.
  const Case cases[] = {
      {Value(), 0, {222, 194, {"1", "0", "0", "0", "0"}}},
      {Value(1), 0, {206, 194, {"3", "0", "0", "0", "0"}}},
      {Value(1), 1, {236, 222, {"2", "1", "0", "0", "0"}}},
      {Value(0), 1, {236, 222, {"0", "1", "0", "0", "0"}}},
      {Value(6), 2, {252, 252, {"2", "0", "1", "0", "0"}}},
      {Value(), 3, {254, 282, {"0", "0", "0", "1", "0"}}},
      {Value(4), 4, {238, 312, {"2", "0", "0", "0", "1"}}},
      {Value(7), 0, {222, 194, {"1", "0", "0", "0", "0"}}},
      {Value(2.5), 0, {222, 194, {"1", "0", "0", "0", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statue.toString() + " down " + std::to_string(c.rowsDown));
    Scenario s({.scene = game::scene::TITLE, .attributes = {{game::attr::SAVING_STATUE_NUMBER, c.statue}}});
    for (int i = 0; i < c.rowsDown; ++i) s.tap("Down");
    // One more step after the last tap lets the cursor and the buttons settle on the new row
    // before they are read.
    s.step();
    const Look got = lookOf(s);
    EXPECT_EQ(got.cursorX, c.want.cursorX);
    EXPECT_EQ(got.cursorY, c.want.cursorY);
    EXPECT_EQ(got.buttons, c.want.buttons);
  }
}

TEST(TitleMenu, UpAndDownSoundOnEveryPressAndStopAtTheEnds) {
  Scenario s({.scene = game::scene::TITLE});
  Script* title = s.sceneScript("SceneEvents_1");
  ASSERT_NE(title, nullptr);
  s.tap("Up");
  EXPECT_EQ(title->getField("_Position").number(), 0);
  // Four presses go from row 0 to row 4, and the last two have nowhere to go: the position must
  // stay at 4 and not wrap round to 0.
  for (int i = 0; i < 6; ++i) s.tap("Down");
  EXPECT_EQ(title->getField("_Position").number(), 4);
  int cursorSounds = 0;
  for (const auto& p : s.sounds()) {
    // The title music is in the same record, so the sounds are filtered by ID and channel. One Up
    // and six Downs make the seven expected, including the three presses that moved nothing.
    if (p.soundID == game::sound::MENU_CURSOR && p.channel == game::channel::EFFECTS) ++cursorSounds;
  }
  EXPECT_EQ(cursorSounds, 7) << "the last row and the first keep their sound";
}

TEST(TitleMenu, EscGoesToQuitSilentlyAndASecondEscEndsTheProgram) {
  // The engine runs threads of its own (sound): the dying run starts afresh rather than forked.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Rows 0 to 3 are the starts from which Esc moves the cursor; row 4, where Esc ends the program,
  // is tested after the loop.
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    Scenario s({.scene = game::scene::TITLE});
    for (int i = 0; i < row; ++i) s.tap("Down");
    // Counted after the Down presses, whose own sounds are already in the record, so the
    // comparison below covers the Esc alone.
    const std::size_t sounds = s.sounds().size();
    s.tap("Esc");
    EXPECT_EQ(s.sceneScript("SceneEvents_1")->getField("_Position").number(), 4);
    EXPECT_EQ(s.sounds().size(), sounds);
  }
  Scenario s({.scene = game::scene::TITLE});
  s.tap("Esc");
  // The statement runs in a child process, and that child is what exits with code 0. The scenario
  // in this process does not see the key and still stands on the last row.
  EXPECT_EXIT(s.tap("Esc"), ::testing::ExitedWithCode(0), "");
  // The cursor is already on the last row, so this press leaves it on Quit and the Enter below
  // acts on that row.
  s.tap("Down");
  EXPECT_EXIT(s.tap("Enter"), ::testing::ExitedWithCode(0), "") << "Enter on Quit";
}

TEST(TitleMenu, KeysDuringASceneChangeDoNothing) {
  Scenario s({.scene = game::scene::TITLE});
  s.tap("Down");
  s.tap("Enter");  // the records, with a 0.4 s crossfade
  ASSERT_TRUE(s.engine().isTransitioning());
  // Silence shows that the keys were ignored, since on a settled title both Down and Enter play a
  // sound. The scene reached at the end is still the one chosen by the first Enter.
  const std::size_t sounds = s.sounds().size();
  s.tap("Down");
  s.tap("Enter");
  EXPECT_EQ(s.sounds().size(), sounds);
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RESULTS; }, 60));
}

TEST(TitleMenu, TheMiddleRowsLeadToTheirMenuScenes) {
  // Indexed by row - 1, because row 0 starts or continues a game and is covered by the tests
  // below.
  const int32_t targets[] = {game::scene::RESULTS, game::scene::BACK_TO_TITLE_MENU, game::scene::LINKS_MENU};
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    Scenario s({.scene = game::scene::TITLE});
    for (int i = 0; i < row; ++i) s.tap("Down");
    // The Jump control confirms a row just as Enter does in the other tests.
    s.press("Jump");
    s.step();
    EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CONFIRM);
    // Nothing is shown on the way out: the leaving transition has length 0 and the crossfade
    // belongs to the entered scene. That is why ten steps are enough for the switch, although the
    // fade itself lasts 0.4 s.
    EXPECT_EQ(s.engine().leave->duration, 0);
    auto* fade = dynamic_cast<tr::CrossfadeTransition*>(s.engine().enter.get());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration, 0.4);
    EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == targets[row - 1]; }, 10));
  }
}

TEST(TitleMenu, ContinueStartsAtTheSavedStatuesSceneAndPoint) {
  enum Fades { HalfSecondFades, Crossfade };
  struct Case {
    int statue;
    int32_t scene;
    double x, y;
    Fades fades;
    std::vector<int32_t> queued;  // in the order queued
  };
  const int32_t P = game::actortype::PLAYER, M = game::actortype::MUSIC_STARTER;
  // Each row gives the statue, its scene, the player's place there, the kind of fade and the
  // queue. Statues 1 and 2 queue the music starter before the player and the others after it, and
  // the comparison is sensitive to that order.
  const Case cases[] = {
      {1, 9, 2672, 160, HalfSecondFades, {M, P}},  {2, 16, 1584, 160, HalfSecondFades, {M, P}},
      {3, 15, 720, 224, HalfSecondFades, {P, M}},  {4, 25, 2240, 128, HalfSecondFades, {P, M}},
      {5, 32, 992, 192, Crossfade, {P, M}},       {6, 35, 224, 192, Crossfade, {P, M}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statue);
    const auto items = Value::list({Value(game::item::KEY1)});
    // The list, the death counter and the time trial flag start with values that a new game would
    // reset, so finding them unchanged later proves that the continue path was taken.
    Scenario s({.scene = game::scene::TITLE,
                .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(c.statue)},
                               {game::attr::ITEMS_LIST, items},
                               {game::attr::DEATH_COUNTER, Value(3)},
                               {game::attr::TIME_TRIAL_MODE_ON, Value(true)}}});
    s.press("Enter");
    s.step();
    EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CONFIRM);
    // Read after a single step, while the title is still leaving and the queue has not been used
    // up by the next scene.
    EXPECT_EQ(queuedTypes(s), c.queued);
    auto& e = s.engine();
    // Statues 1 to 4 fade out for 0.5 s and then in for 0.5 s; statues 5 and 6 leave at once and
    // crossfade for 0.5 s. The limit of 100 steps below is a full second, which covers both kinds.
    if (c.fades == HalfSecondFades) {
      auto* out = dynamic_cast<tr::FadeOutTransition*>(e.leave.get());
      auto* in = dynamic_cast<tr::FadeInTransition*>(e.enter.get());
      ASSERT_NE(out, nullptr);
      ASSERT_NE(in, nullptr);
      EXPECT_DOUBLE_EQ(out->duration, 0.5);
      EXPECT_DOUBLE_EQ(in->duration, 0.5);
      EXPECT_EQ(out->color, game::FADE_COLOR);
      EXPECT_EQ(in->color, game::FADE_COLOR);
    } else {
      EXPECT_EQ(e.leave->duration, 0);
      auto* in = dynamic_cast<tr::CrossfadeTransition*>(e.enter.get());
      ASSERT_NE(in, nullptr);
      EXPECT_DOUBLE_EQ(in->duration, 0.5);
    }
    s.release("Enter");
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == c.scene; }, 100));
    kettrin::models::Actor* player = s.actor(P);
    ASSERT_NE(player, nullptr);
    // The tolerances leave room for the small movement the player can make between its creation
    // and this reading.
    EXPECT_NEAR(player->getX(), c.x, 1);
    EXPECT_NEAR(player->getY(), c.y, 2);
    EXPECT_EQ(s.actors(P).size(), 1u);
    EXPECT_EQ(s.attribute(game::attr::DEATH_COUNTER), Value(3)) << "a continue changes no game attribute";
    EXPECT_EQ(s.attribute(game::attr::ITEMS_LIST).list()->size(), 1u);
    EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(true));
  }
}

TEST(TitleMenu, NewGameSetsTheRunBackKeepsTheSaveAndFallsIntoTheFirstLevel) {
  // None of these values is a whole statue number from 1 to 6, so the first row means a new game
  // for all of them, including a fraction within the range and a text.
  for (const Value& statue : {Value(), Value(0), Value(7), Value(2.5), Value("x")}) {
    SCOPED_TRACE(statue.toString());
    const auto items = Value::list({Value(game::item::KEY1), Value(game::item::DEAD)});
    const auto achievements = Value::list({Value(game::achievement::CREDITS)});
    Scenario s({.scene = game::scene::TITLE,
                .attributes = {{game::attr::SAVING_STATUE_NUMBER, statue},
                               {game::attr::ITEMS_LIST, items},
                               {game::attr::ACHIEVEMENTS_LIST, achievements},
                               {game::attr::LIFE_FRUITS_COLLECTED, Value(2)},
                               {game::attr::TIME_TRIAL_MODE_ON, Value(true)},
                               {game::attr::TIME_COUNTER, Value(55.5)},
                               {game::attr::DEATH_COUNTER, Value(4)}},
                .save = {{{game::attr::ITEMS_LIST, Value::list({Value(game::item::BOSSKEY)})},
                          {game::attr::SAVING_STATUE_NUMBER, Value(5)}}}});
    // Kept from before the key press to compare the list object itself afterwards. The reset must
    // empty this list in place; replacing it would leave any other holder of the list with the old
    // items.
    const Value list = s.attribute(game::attr::ITEMS_LIST);
    s.press("Enter");
    s.step();
    EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(false));
    EXPECT_EQ(s.attribute(game::attr::TIME_COUNTER), Value(0));
    EXPECT_EQ(s.attribute(game::attr::DEATH_COUNTER), Value(0));
    EXPECT_EQ(s.attribute(game::attr::LIFE_FRUITS_COLLECTED), Value(0));
    EXPECT_EQ(s.attribute(game::attr::ITEMS_LIST).list(), list.list()) << "the same list object";
    EXPECT_TRUE(list.list()->empty());
    // Achievements belong to the player and not to the run, so they survive the reset that empties
    // the items.
    EXPECT_EQ(s.attribute(game::attr::ACHIEVEMENTS_LIST).list()->size(), 1u);
    // The older game stays on disk as it was: only a save statue or a saving menu writes it.
    std::optional<platform::ValueMap> saved = s.saved();
    ASSERT_TRUE(saved);
    const Value* savedItems = saved->find(game::attr::ITEMS_LIST);
    ASSERT_NE(savedItems, nullptr);
    EXPECT_EQ(savedItems->toString(), Value::list({Value(game::item::BOSSKEY)}).toString());
    const Value* savedStatue = saved->find(game::attr::SAVING_STATUE_NUMBER);
    ASSERT_NE(savedStatue, nullptr);
    EXPECT_EQ(platform::asNumber(*savedStatue), 5);

    // Either state counts as silence: a channel that holds a paused sound or one that holds none.
    EXPECT_TRUE(s.engine().channels[game::channel::MUSIC]->paused || !s.engine().channels[game::channel::MUSIC]->currentSound);
    EXPECT_EQ(queuedTypes(s), (std::vector<int32_t>{game::actortype::PLAYER, game::actortype::MUSIC_STARTER}));
    auto* out = dynamic_cast<tr::FadeOutTransition*>(s.engine().leave.get());
    ASSERT_NE(out, nullptr);
    EXPECT_DOUBLE_EQ(out->duration, 1);
    EXPECT_EQ(out->color, game::FADE_COLOR);
    s.release("Enter");
    // The fade out lasts 1 s, or 100 steps, so the limit is 150.
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::FIRST_LEVEL; }, 150));
    kettrin::models::Actor* player = s.actor(game::actortype::PLAYER);
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->getX(), game::NEW_GAME_X, 1);
    EXPECT_NEAR(player->getY(), game::NEW_GAME_Y, 2);
  }
}

TEST(TitleMenu, EnteringDuringATimeTrialKeepsTheCounters) {
  for (bool timeTrial : {true, false}) {
    Scenario s({.scene = game::scene::TITLE,
                .attributes = {{game::attr::TIME_TRIAL_MODE_ON, Value(timeTrial)},
                               {game::attr::TIME_COUNTER, Value(12.5)},
                               {game::attr::DEATH_COUNTER, Value(2)},
                               {game::attr::PLAYER_HEALTH, Value(1)}}});
    // No step has run yet, so these values come from the title's own start. In a time trial 12.5
    // and 2 are kept; otherwise both counters are 0. The health goes back to 7 either way.
    EXPECT_EQ(s.attribute(game::attr::TIME_COUNTER), timeTrial ? Value(12.5) : Value(0));
    EXPECT_EQ(s.attribute(game::attr::DEATH_COUNTER), timeTrial ? Value(2) : Value(0));
    EXPECT_EQ(s.attribute(game::attr::PLAYER_HEALTH), Value(7));
  }
}

TEST(SceneFlow, ASceneNumberWithoutASceneIsLoggedAndSwitchesNothing) {
  Scenario s({.scene = game::scene::TITLE});
  // The result tells the caller whether a change was started. For a number without a scene it is
  // false and no transition begins, so the current scene simply goes on.
  EXPECT_FALSE(scripts::scenes::flow::switchTo(13, nullptr, nullptr));
  EXPECT_TRUE(s.logged("No scene 13"));
  EXPECT_FALSE(s.engine().isTransitioning());
  // The same scenario then accepts a valid target, which shows that the refused switch left
  // nothing behind that blocks the next one.
  EXPECT_TRUE(scripts::scenes::flow::switchFromMenu(game::scene::LINKS_MENU));
  EXPECT_TRUE(s.engine().isTransitioning());
}

}  // namespace

namespace {

// The whole way as a player takes it, from the engine's first scene.
TEST(FromStartUp, NewGameThenAPauseAndTheWayBackToTheTitle) {
  Scenario s({.scene = game::scene::STARTUP});
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 800));
  // Keys wait for the end of the title's 1 s crossfade.
  ASSERT_TRUE(s.stepUntil([&] { return !s.engine().isTransitioning(); }, 120));
  s.tap("Enter");
  // 150 steps cover the 1 s fade out of a new game; with no save given, the first row is the one
  // that starts it.
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::FIRST_LEVEL; }, 150));
  ASSERT_NE(s.actor(game::actortype::PLAYER), nullptr);
  EXPECT_NE(s.actor(game::actortype::MUSIC_STARTER), nullptr);
  s.step(150);
  s.tap("Esc");
  EXPECT_TRUE(s.engine().isPaused());
  EXPECT_EQ(s.actors(game::actortype::PAUSE_CONTROLLER).size(), 1u);
  // The pause screen's Quit.
  s.engine().switchScene(game::scene::RETURN_TO_TITLE);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RETURN_TO_TITLE; }, 10));
  // The scene in between waits about 1.1 s before it switches to the title by itself, so 200 steps
  // are enough.
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 200));
  EXPECT_FALSE(s.engine().isPaused());
  EXPECT_EQ(s.engine().channels[game::channel::MUSIC]->currentClip->ID, game::sound::TITLE_MUSIC);
}

TEST(FromStartUp, TheTimeTrialFromTheRecordsScreen) {
  Scenario s({.scene = game::scene::STARTUP});
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 800));
  // Keys wait for the end of the title's 1 s crossfade.
  ASSERT_TRUE(s.stepUntil([&] { return !s.engine().isTransitioning(); }, 120));
  s.tap("Down");
  s.tap("Enter");
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RESULTS; }, 60));
  // Half a second outlasts the 0.4 s crossfade from the title, during which keys would be at risk
  // of being ignored.
  s.step(50);
  s.tap("Right");
  s.tap("Enter");
  EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(true));
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::FIRST_LEVEL; }, 150));
  Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(clock->wrapper->enabled);
  EXPECT_EQ(clock->getField("Draw"), Value(true));
  s.step(200);
  // 200 steps of 10 ms are 2 s, and the counter holds seconds. The margin of 0.2 allows for the
  // steps around the scene's entry.
  EXPECT_NEAR(s.attribute(game::attr::TIME_COUNTER).number(), 2.0, 0.2) << "counting from the run's start";
}

}  // namespace
