// The keyboard menus (options, time trial, erase, links and the small menu screens), the
// pause and music behaviours, and the on-screen and scene-switch buttons.
#include <gtest/gtest.h>

#include <optional>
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
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using platform::Value;
namespace tr = kettrin::graphics::transitions;
namespace game = scripts::game;

namespace {

// Each test starts a Scenario in one scene, with the game attributes it needs, then drives it by
// keys, mouse or messages and reads back actors, sounds, attributes and the current scene. Time
// moves only as the Scenario steps, about 10 ms a step, so waits are step counts and a scene
// change is awaited with stepUntil and a limit. Menu tests move a finger actor and confirm a
// choice; the later tests cover pausing, the music channels and buttons pressed with the mouse.
// Attribute lists are shared with the game, so a list taken before an action shows what the action
// did to it.
constexpr int32_t kOptions = game::scene::BACK_TO_TITLE_MENU;

// The channel number is used directly as an index: in these tests 1 carries the music and 2 to 4
// the effects.
double volume(Scenario& s, int32_t channel) { return s.engine().channels[channel]->volume; }

TEST(OptionsMenu, TheFingerStandsBesideItsRowAndMovesInARing) {
  Scenario s({.scene = kOptions});
  kettrin::models::Actor* finger = s.actor(game::actortype::MENU_FINGER);
  ASSERT_NE(finger, nullptr);
  // The first five rows lie 32 apart and the last 42 below the fifth (220 to 262), so the
  // positions are listed, not computed.
  const double rows[] = {92, 124, 156, 188, 220, 262};
  for (double y : rows) {
    s.step();
    EXPECT_EQ(finger->getY(), y);
    EXPECT_EQ(finger->getX(), 176);
    // The sixth tap is made on the last row, so the loop ends with the finger wrapped to the
    // first.
    s.tap("Down");
  }
  s.step();
  EXPECT_EQ(finger->getY(), 92) << "Down on the last row comes back to the first";
  s.tap("Up");
  s.step();
  EXPECT_EQ(finger->getY(), 262);
}

TEST(OptionsMenu, MusicAndSoundRowsToggleTheirSettingAndTheChannelVolumes) {
  struct Case {
    // The row counts from 0 at the top, which makes it the number of Down taps needed to reach it.
    int row;
    const char* attribute;
    // An empty Value is an attribute with nothing set; toggling it must give true, just as
    // toggling false does.
    Value before;
    bool after;
    std::vector<int32_t> channels;
    double volumeAfter;
  };
  const Case cases[] = {
      {2, game::attr::MUTE, Value(), true, {1}, 0},
      {2, game::attr::MUTE, Value(true), false, {1}, game::MUSIC_VOLUME},
      {3, game::attr::MUTE_SOUNDS, Value(false), true, {2, 3, 4}, 0},
      {3, game::attr::MUTE_SOUNDS, Value(true), false, {2, 3, 4}, game::EFFECTS_VOLUME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + " " + c.before.toString());
    // A new Scenario for each case keeps one toggle from becoming the starting state of the next.
    Scenario s({.scene = kOptions, .attributes = {{c.attribute, c.before}}});
    for (int i = 0; i < c.row; ++i) s.tap("Down");
    // Row 2 is confirmed with Enter and row 3 with Jump, so both confirming keys are covered.
    s.tap(c.row == 2 ? "Enter" : "Jump");
    EXPECT_EQ(s.attribute(c.attribute), Value(c.after));
    for (int32_t ch : c.channels) EXPECT_DOUBLE_EQ(volume(s, ch), c.volumeAfter) << ch;
    EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CONFIRM);
  }
}

TEST(OptionsMenu, FullScreenSaveAndTheRowsThatLeadAway) {
  {
    Scenario s({.scene = kOptions});
    s.tap("Down");
    s.tap("Enter");
    EXPECT_EQ(s.attribute(game::attr::FULLSCREEN), Value(true));
    // The setting and the engine's own state are checked apart, since storing the attribute alone
    // would not change the screen.
    EXPECT_TRUE(s.engine().isFullScreen);
  }
  // Each pair is a row and the scene it leads to.
  const std::pair<int, int32_t> leads[] = {{0, game::scene::CONTROLS_MENU}, {4, game::scene::ERASE_MENU}, {5, game::scene::TITLE}};
  for (const auto& [row, leadsTo] : leads) {
    const int32_t target = leadsTo;  // a lambda below captures it
    SCOPED_TRACE(row);
    // Mute is set beforehand to give the save a value that can be recognised when row 5 is
    // confirmed.
    Scenario s({.scene = kOptions, .attributes = {{game::attr::MUTE, Value(true)}}});
    for (int i = 0; i < row; ++i) s.tap("Down");
    s.tap("Enter");
    // Only the row leading to the title is checked for a save; it must be written by the
    // confirming tap, before the scene changes.
    if (row == 5) {
      const std::optional<platform::ValueMap> saved = s.saved();
      ASSERT_TRUE(saved);
      const Value* mute = saved->find(game::attr::MUTE);
      ASSERT_NE(mute, nullptr);
      EXPECT_EQ(*mute, Value(true));
    }
    EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == target; }, 60));
  }
}

TEST(OptionsMenu, EscLeavesForTheTitle) {
  Scenario s({.scene = kOptions});
  s.tap("Esc");
  EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CONFIRM);
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 60));
}

TEST(TimeTrialMenu, RightThenEnterStartsATimeTrialRunInTheFirstLevel) {
  Scenario s({.scene = game::scene::RESULTS,
              .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(5)},
                             {game::attr::ITEMS_LIST, Value::list({Value(game::item::KNIVES)})},
                             {game::attr::DEATH_COUNTER, Value(9)}}});
  // This Value shares its list with the attribute, which lets the test see later whether the run
  // emptied that very list or put another in its place.
  const Value items = s.attribute(game::attr::ITEMS_LIST);
  ASSERT_EQ(items.list()->size(), 1u);
  kettrin::models::Actor* finger = nullptr;
  // Keeps the last finger found, so the result depends on the order of the scene's actors if there
  // are several.
  for (auto* a : s.actors(game::actortype::MENU_FINGER)) finger = a;
  ASSERT_NE(finger, nullptr);
  s.step();
  EXPECT_EQ(finger->getX(), 230);
  EXPECT_EQ(finger->getY(), 294);
  EXPECT_EQ(finger->getAnimation(), "3");
  s.tap("Right");
  EXPECT_EQ(finger->getX(), 330);
  EXPECT_EQ(finger->getAnimation(), "1");
  EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CURSOR);
  // Enter is held rather than tapped, so the checks below see the state one step after the press,
  // with the key still down.
  s.press("Enter");
  s.step();
  EXPECT_EQ(s.sounds().back().soundID, game::sound::TIME_TRIAL_START);
  EXPECT_EQ(s.sounds().back().channel, game::channel::EFFECTS2);
  EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(true));
  EXPECT_EQ(s.attribute(game::attr::SAVING_STATUE_NUMBER), Value(0));
  EXPECT_EQ(s.attribute(game::attr::DEATH_COUNTER), Value(0));
  // Comparing the list pointers shows that the list was cleared in place: anything else holding it
  // sees the items go too.
  EXPECT_EQ(s.attribute(game::attr::ITEMS_LIST).list(), items.list());
  EXPECT_TRUE(items.list()->empty());
  EXPECT_FALSE(s.saved()) << "starting a run writes no save";
  std::vector<int32_t> queued;
  for (const auto& d : s.engine().actorsToCreateInNextScene) queued.push_back(d->type->ID);
  // The order counts as well: the player is queued before the music starter.
  EXPECT_EQ(queued, (std::vector<int32_t>{game::actortype::PLAYER, game::actortype::MUSIC_STARTER}));
  s.release("Enter");
  // A second Enter while the run is starting must not disturb it; the first level still has to
  // come up, with the queue used up.
  s.tap("Enter");
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::FIRST_LEVEL; }, 150));
  EXPECT_EQ(s.engine().actorsToCreateInNextScene.size(), 0u);
  ASSERT_NE(s.actor(game::actortype::PLAYER), nullptr);

  // In play the clock counts and is drawn.
  Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(clock->wrapper->enabled);
  EXPECT_EQ(clock->getField("Draw"), Value(true));
  s.step(100);
  // 100 steps are about one second; 0.9 leaves room for a few steps in which the clock has not
  // counted yet.
  EXPECT_GT(s.attribute(game::attr::TIME_COUNTER).number(), 0.9);
}

TEST(TimeTrialMenu, EnterOnTheFirstChoiceGoesBackToTheTitle) {
  Scenario s({.scene = game::scene::RESULTS});
  // Right and then Left brings the finger back to the first choice, so the confirm is tested after
  // a move and not just from the start.
  s.tap("Right");
  s.tap("Left");
  s.tap("Jump");
  EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CONFIRM);
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 60));
  // Compared with true and not with false, because the attribute may never have been set.
  EXPECT_NE(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(true));
}

TEST(EraseMenu, TheFingerTogglesAndConfirmingEraseSetsTheProgressBackAndSaves) {
  Scenario s({.scene = game::scene::ERASE_MENU,
              .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(3)},
                             {game::attr::ITEMS_LIST, Value::list({Value(game::item::KEY2), Value(game::item::GLOVE)})},
                             {game::attr::TIME_TRIAL_MODE_ON, Value(true)},
                             {game::attr::LIFE_FRUITS_COLLECTED, Value(2)}}});
  // Holds the same list as the attribute, to show below that erasing empties it in place.
  const Value items = s.attribute(game::attr::ITEMS_LIST);
  ASSERT_EQ(items.list()->size(), 2u);
  kettrin::models::Actor* finger = s.actor(game::actortype::MENU_FINGER);
  ASSERT_NE(finger, nullptr);
  s.step();
  EXPECT_EQ(finger->getX(), 206);
  // Animation "2" marks the choice the finger is on and "1" the other; the menu opens on No, so a
  // stray confirm erases nothing.
  EXPECT_EQ(s.actor(game::actortype::ERASE_MENU_NO)->getAnimation(), "2");
  EXPECT_EQ(s.actor(game::actortype::ERASE_MENU_YES)->getAnimation(), "1");
  s.tap("Left");
  EXPECT_EQ(finger->getX(), 368);
  EXPECT_EQ(s.actor(game::actortype::ERASE_MENU_NO)->getAnimation(), "1");
  EXPECT_EQ(s.actor(game::actortype::ERASE_MENU_YES)->getAnimation(), "2");
  EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CURSOR);
  s.tap("Enter");
  // The progress is reset within the confirming tap, before the scene changes.
  EXPECT_EQ(s.attribute(game::attr::SAVING_STATUE_NUMBER), Value(0));
  EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(false));
  EXPECT_EQ(s.attribute(game::attr::LIFE_FRUITS_COLLECTED), Value(0));
  EXPECT_TRUE(items.list()->empty());
  EXPECT_EQ(s.attribute(game::attr::ITEMS_LIST).list(), items.list());
  const std::optional<platform::ValueMap> saved = s.saved();
  ASSERT_TRUE(saved);
  // The statue number started at 3, so a 0 in the save proves that it was written after the reset
  // and not before.
  const Value* savedStatue = saved->find(game::attr::SAVING_STATUE_NUMBER);
  ASSERT_NE(savedStatue, nullptr);
  EXPECT_EQ(*savedStatue, Value(0));
  EXPECT_TRUE(s.played(game::sound::EXPLOSION));
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 60));
}

TEST(EraseMenu, EscAndConfirmingBackLeaveWithoutErasing) {
  // Esc leaves directly, while Jump confirms the No on which the finger starts; both must lead
  // back to the options with the statue number still 3.
  for (const char* key : {"Esc", "Jump"}) {
    SCOPED_TRACE(key);
    Scenario s({.scene = game::scene::ERASE_MENU, .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(3)}}});
    s.tap(key);
    EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CONFIRM);
    EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::BACK_TO_TITLE_MENU; }, 60));
    EXPECT_EQ(s.attribute(game::attr::SAVING_STATUE_NUMBER), Value(3));
  }
}

// Back, the two pages and the extras: the finger stands left of each one's button (the extras
// button at (40, 280), 24 high, is the last of the ring).
TEST(LinksMenu, TheFingerRingsRoundItsFourChoices) {
  Scenario s({.scene = game::scene::LINKS_MENU});
  kettrin::models::Actor* finger = s.actor(game::actortype::MENU_FINGER);
  ASSERT_NE(finger, nullptr);
  struct Place {
    double x, y;
    const char* animation;
  };
  // Four choices but five places: the fifth repeats the first to show that Right wraps round.
  const Place places[] = {{226, 80, "3"}, {316, 284, "2"}, {412, 284, "2"}, {6, 280, "2"}, {226, 80, "3"}};
  for (const Place& p : places) {
    s.step();
    EXPECT_EQ(finger->getX(), p.x);
    EXPECT_EQ(finger->getY(), p.y);
    EXPECT_EQ(finger->getAnimation(), p.animation);
    s.tap("Right");
  }
  // The loop's five Rights leave the finger on the second choice (5 mod 4 = 1). The first Left
  // brings it to the first, the second wraps it to the last, at x 6.
  s.tap("Left");
  s.tap("Left");
  s.step();
  EXPECT_EQ(finger->getX(), 6) << "Left from the first wraps to the last";
  // Three Lefts from the last choice return to the first, the way back to the title.
  for (int i = 0; i < 3; ++i) s.tap("Left");
  s.tap("Enter");
  EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CONFIRM);
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 60));
}

TEST(SmallMenus, OptionsByEscExtrasByAnyKeyAndControlsByNoKey) {
  {
    Scenario s({.scene = 31});
    s.tap("Shoot");
    EXPECT_EQ(s.sounds().back().soundID, game::sound::MENU_CONFIRM);
    EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 60));
  }
  {
    Scenario s({.scene = game::scene::CONTROLS_MENU});
    // The scene's own script answers no key; its controls menu (which Esc closes) is set aside.
    Script::disableBehaviorForScene("Set Controls");
    for (const char* key : {"Esc", "Enter", "Left", "Shoot"}) s.tap(key);
    // Half a second of waiting, so that a switch begun by one of the keys would have had time to
    // show.
    s.step(50);
    EXPECT_EQ(s.sceneID(), game::scene::CONTROLS_MENU);
  }
  {
    Scenario s({.scene = game::scene::RESULTS});
    EXPECT_EQ(s.engine().getActor(1)->getY(), 286);
    s.tap("Esc");
    EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 60));
  }
}

TEST(SmallMenus, ConfettiThrowsFortyPiecesFromAboveTheScene) {
  Scenario s({.scene = game::scene::RESULTS});
  // The message is handled at once: the pieces are counted before any step is made.
  Script::shoutToScene(game::msg::CONFETTI);
  const auto pieces = s.actors(game::actortype::CONFETTI_PIECE);
  ASSERT_EQ(pieces.size(), 40u);
  for (auto* p : pieces) {
    EXPECT_GE(p->getX(), 0);
    EXPECT_LE(p->getX(), Script::getSceneWidth());
    // Y grows downwards, so every piece starts above the top edge, between 4 and 140 above it.
    EXPECT_GE(p->getY(), -140);
    EXPECT_LE(p->getY(), -4);
  }
  s.step();
  EXPECT_TRUE(s.played(game::sound::CONFETTI));
}

// The first level with a player (whose type carries the pause behaviour).
Scenario inPlay() { return Scenario({.scene = game::scene::FIRST_LEVEL, .player = {{192, 200}}}); }

TEST(PauseGame, EscInPlayPausesOnceAndQuitGoesThroughTheReloadToTheTitle) {
  Scenario s = inPlay();
  // Esc stays down for five steps, yet only one pause controller may appear: the press counts, not
  // the held key.
  s.press("Esc");
  s.step(5);
  EXPECT_TRUE(s.engine().isPaused());
  EXPECT_EQ(s.actors(game::actortype::PAUSE_CONTROLLER).size(), 1u);
  s.release("Esc");
  // This comes well inside the 200 ms in which the overlay drops a resume request, so the game
  // stays paused.
  s.tap("Enter");
  EXPECT_EQ(s.actors(game::actortype::PAUSE_CONTROLLER).size(), 1u) << "a new press while paused does nothing";
  // The pause screen's Quit leads to the reload scene.
  s.engine().switchScene(game::scene::RETURN_TO_TITLE);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RETURN_TO_TITLE; }, 10));
  // The pause must end with the scene change, or the reload scene could not run on to the title.
  EXPECT_FALSE(s.engine().isPaused());
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 200));
}

TEST(PauseGame, NoPauseWithinTheCooldownNorDuringASceneChange) {
  {
    Scenario s = inPlay();
    s.actor(game::actortype::PLAYER)->shout(game::msg::PAUSE_COOLDOWN);
    // 10 steps are about 100 ms, inside the 200 ms cool-down; the 20 further steps below take it
    // past the end.
    s.step(10);
    s.tap("Esc");
    EXPECT_FALSE(s.engine().isPaused());
    s.step(20);
    s.tap("Esc");
    EXPECT_TRUE(s.engine().isPaused());
  }
  {
    Scenario s = inPlay();
    // The half-second fade out keeps the scene change under way while Esc is tapped.
    s.engine().switchScene(9, Script::createFadeOut(0.5), Script::createFadeIn(0.5));
    s.tap("Esc");
    EXPECT_FALSE(s.engine().isPaused());
    EXPECT_TRUE(s.actors(game::actortype::PAUSE_CONTROLLER).empty()) << "no overlay that nothing could close";
  }
}

TEST(MusicPlayer, FocusPausesTheMusicAndResumesOnlyWhatItPaused) {
  Scenario s({.scene = 36});
  auto& music = *s.engine().channels[game::channel::MUSIC];
  Script::loopSoundOnChannel(Script::getSound(game::sound::LEVEL_MUSIC), game::channel::MUSIC);
  // Here true pauses the music and false resumes it, so the argument tells that the focus was
  // lost, not gained.
  s.engine().focusChanged(true);
  EXPECT_TRUE(music.paused);
  s.engine().focusChanged(false);
  EXPECT_FALSE(music.paused);

  Script::pauseSoundOnChannel(game::channel::MUSIC);  // a cut-scene holds the music
  s.engine().focusChanged(true);
  // The music was already paused when the focus went, so its return must not start it.
  s.engine().focusChanged(false);
  EXPECT_TRUE(music.paused) << "the cut-scene's pause stands";
}

TEST(MusicPlayer, TheSceneStartAppliesBothSettings) {
  struct Case {
    Value mute, muteSounds;
    double music, effects;
  };
  // The two settings act apart: muting the music leaves the effects at 1, and muting the sounds
  // leaves the music at 0.4. Unset values count as not muted.
  const Case cases[] = {{Value(), Value(), 0.4, 1}, {Value(true), Value(false), 0, 1}, {Value(false), Value(true), 0.4, 0}};
  for (const Case& c : cases) {
    Scenario s({.scene = 36, .attributes = {{game::attr::MUTE, c.mute}, {game::attr::MUTE_SOUNDS, c.muteSounds}}});
    EXPECT_DOUBLE_EQ(volume(s, 1), c.music);
    for (int32_t ch : {2, 3, 4}) EXPECT_DOUBLE_EQ(volume(s, ch), c.effects);
  }
}

// Scene 6's on-screen "Enter" button: 605 at (40, 200) on the screen.
TEST(OnScreenButton, HoldsItsControlWhilePressedAndLetsGoWhenThePressLeavesIt) {
  Scenario s({.scene = game::scene::LINKS_MENU});
  s.sceneScript("SceneEvents_6")->setField("_PositionNumber", Value(7));  // so Enter only clicks
  kettrin::models::Actor* button = s.actor(605);
  ASSERT_NE(button, nullptr);
  // Anchored to the screen, the button has a position that can serve directly as mouse
  // coordinates.
  ASSERT_TRUE(button->isAnchoredToScreen());
  const double x = button->getX() + button->getWidth() / 2, y = button->getY() + button->getHeight() / 2;
  s.moveMouse(x, y);
  // Two steps follow each mouse action, to let the button's script take notice of it before the
  // state is read.
  s.step(2);
  s.mouseDown();
  s.step(2);
  EXPECT_EQ(button->getAnimation(), "Pressed");
  EXPECT_TRUE(Script::isKeyDown("Enter"));
  s.mouseUp();
  s.step(2);
  EXPECT_FALSE(Script::isKeyDown("Enter"));
  // Pressed, then dragged off without "Allow Slide": the control goes up with it.
  s.mouseDown();
  s.step(2);
  EXPECT_TRUE(Script::isKeyDown("Enter"));
  // 200 to the right of the centre is off the button, with the mouse still held.
  s.moveMouse(x + 200, y);
  s.step(2);
  EXPECT_FALSE(Script::isKeyDown("Enter"));
  // Letting go of the mouse away from the button must not bring the control down again.
  s.mouseUp();
  s.step(2);
  EXPECT_FALSE(Script::isKeyDown("Enter"));
}

TEST(VirtualButton, TakesItsActorAwayAtOnce) {
  Scenario s({.scene = game::scene::LINKS_MENU});
  EXPECT_TRUE(s.actors(607).empty());
}

// The options screen's row 4 button: 603 at (208, 212), switching to 42 with a crossfade.
TEST(SwitchSceneButton, AReleaseOfAPressThatStayedOnItSwitches) {
  Scenario s({.scene = kOptions});
  kettrin::models::Actor* button = nullptr;
  // Several buttons may share type 603; the last one found is the one tested.
  for (auto* a : s.actors(603)) button = a;
  ASSERT_NE(button, nullptr);
  const double x = button->getX() + button->getWidth() / 2, y = button->getY() + button->getHeight() / 2;
  // Press, leave, come back, release: no switch.
  s.moveMouse(x, y);
  s.step(2);
  s.mouseDown();
  s.step(2);
  // Leaving the button gives up the press, and coming back with the mouse still down does not
  // renew it.
  s.moveMouse(x + 300, y);
  s.step(2);
  s.moveMouse(x, y);
  s.step(2);
  s.mouseUp();
  s.step(2);
  EXPECT_FALSE(s.engine().isTransitioning());
  s.click(x, y);
  ASSERT_TRUE(s.engine().isTransitioning());
  // The cast gives null for another kind of transition, so it checks the style as well as giving
  // access to the duration.
  auto* fade = dynamic_cast<tr::CrossfadeTransition*>(s.engine().enter.get());
  ASSERT_NE(fade, nullptr);
  EXPECT_NEAR(fade->duration, 0.4, 1e-6);
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::ERASE_MENU; }, 60));
}

TEST(SwitchSceneButton, TransitionStylesByTheirExactWord) {
  Scenario s({.scene = kOptions});
  kettrin::models::Actor* button = nullptr;
  for (auto* a : s.actors(603)) button = a;
  ASSERT_NE(button, nullptr);
  Script* script = s.script(button, "Switch Scene Button");
  ASSERT_NE(script, nullptr);
  script->setField("_TransitionStyle", Value("fade"));
  // Calls the button's event directly, so the style alone decides the outcome, with no mouse press
  // involved.
  script->callMember("_customEvent_SwitchScene", {});
  EXPECT_FALSE(s.engine().isTransitioning()) << "the words are matched exactly";
  script->setField("_TransitionStyle", Value("Fade"));
  // The two times differ so that swapping them would show: 0.5 belongs to the fade out and 2.0 to
  // the fade in.
  script->setField("_OutTime", Value(0.5));
  script->setField("_InTime", Value(2.0));
  script->callMember("_customEvent_SwitchScene", {});
  auto* out = dynamic_cast<tr::FadeOutTransition*>(s.engine().leave.get());
  auto* in = dynamic_cast<tr::FadeInTransition*>(s.engine().enter.get());
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  EXPECT_DOUBLE_EQ(out->duration, 0.5);
  EXPECT_DOUBLE_EQ(in->duration, 2.0);
  // The mask drops the bits above the 24 colour bits, so the fade is checked for black whatever
  // they hold.
  EXPECT_EQ(out->color & 0xFFFFFF, 0);
}

}  // namespace
