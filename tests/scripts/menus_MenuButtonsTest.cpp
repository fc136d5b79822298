// The mouse buttons of the menus: plain scene buttons, Continue / Play / Time-trial starts,
// the option and mute toggles, the save and erase buttons and the records screen's texts and
// credits button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/SoundChannel.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;
namespace game = scripts::game;

namespace {

constexpr int32_t kButtonsScene = game::scene::BACK_TO_TITLE_MENU;  // scene 41, the options
constexpr int32_t kButtonsCheckMark = 1044;

// The pointer reaches the engine's input one step after it moves, so it is moved onto the
// button a step before the press.
void buttonPointAt(Scenario& s, double x, double y) {
  s.moveMouse(x, y);
  s.step();
}

void buttonClick(Scenario& s, Actor* a) {
  ASSERT_NE(a, nullptr);
  // The position is the actor's top left corner, so half the size is added to reach the middle.
  const double x = a->getX() + a->getWidth() / 2, y = a->getY() + a->getHeight() / 2;
  buttonPointAt(s, x, y);
  s.click(x, y);
}

double buttonVolume(Scenario& s, int32_t channel) { return s.engine().channels[channel]->volume; }

// Counts over the whole log of the scenario, so tests that don't start from silence take the count
// beforehand and compare the difference.
int buttonSounds(const Scenario& s, int32_t id) {
  return static_cast<int>(std::count_if(s.sounds().begin(), s.sounds().end(), [id](const auto& p) { return p.soundID == id; }));
}

// The check marks share one actor type and are told apart by position alone. The exact comparison
// relies on the marks standing at whole coordinates; null means that no living mark is there.
Actor* buttonMarkAt(const Scenario& s, double x, double y) {
  for (Actor* a : s.actors(kButtonsCheckMark)) {
    if (a->isAlive() && a->getX() == x && a->getY() == y) return a;
  }
  return nullptr;
}

// Returns a shared list, so a test can hold on to the same object that an attribute refers to.
platform::ListPtr buttonTexts(std::initializer_list<const char*> items) {
  auto list = std::make_shared<std::vector<Value>>();
  for (const char* i : items) list->push_back(Value(std::string(i)));
  return list;
}

TEST(OptionToggles, MusicAndSoundOptionsSwitchTheVolumesAndTheirCheckMarks) {
  // One row per option: the music option governs a single channel, the sound option three, and
  // each returns to its own volume when switched on again.
  struct Case {
    int32_t button;
    const char* attribute;
    double markX, markY;
    std::vector<int32_t> channels;
    double on;
  };
  const Case cases[] = {
      {1036, game::attr::MUTE, 316, 160, {game::channel::MUSIC}, game::MUSIC_VOLUME},
      {1038, game::attr::MUTE_SOUNDS, 338, 192, {2, 3, 4}, game::EFFECTS_VOLUME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Scenario s({.scene = kButtonsScene, .attributes = {{c.attribute, Value(false)}}});
    s.step(50);  // past the crossfade into the menu
    Actor* mark = buttonMarkAt(s, c.markX, c.markY);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getAnimation(), "1");
    // Taken before the click so that a confirm sound already in the log doesn't count.
    const int clicks = buttonSounds(s, game::sound::MENU_CONFIRM);
    buttonClick(s, s.actor(c.button));
    s.step();
    // The attribute says muted, so true goes with volume 0 and mark "2", and false with the normal
    // volume and mark "1".
    EXPECT_EQ(s.attribute(c.attribute), Value(true));
    EXPECT_EQ(buttonSounds(s, game::sound::MENU_CONFIRM), clicks + 1);
    for (int32_t ch : c.channels) EXPECT_EQ(buttonVolume(s, ch), 0) << ch;
    EXPECT_EQ(mark->getAnimation(), "2");
    buttonClick(s, s.actor(c.button));
    s.step();
    EXPECT_EQ(s.attribute(c.attribute), Value(false));
    for (int32_t ch : c.channels) EXPECT_EQ(buttonVolume(s, ch), c.on) << ch;
    EXPECT_EQ(mark->getAnimation(), "1");
  }
}

TEST(MuteButtons, PressShowsHeldLeavingCancelsReleaseToggles) {
  Scenario s({.scene = kButtonsScene, .attributes = {{game::attr::MUTE, Value(false)}}});
  s.step(50);
  Actor* music = s.actor(1068);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->getAnimation(), "1");
  const double cx = music->getX() + music->getWidth() / 2, cy = music->getY() + music->getHeight() / 2;
  buttonPointAt(s, cx, cy);
  s.mouseDown();
  s.step();
  // The held look has an animation of its own. "1" and "2" show the setting, so a press alone must
  // not reach "2".
  EXPECT_EQ(music->getAnimation(), "3");
  s.moveMouse(cx + 200, cy + 200);
  // This step lets the button notice that the pointer has left before the release arrives. Without
  // it the release could still count as one on the button.
  s.step();
  s.mouseUp();
  s.step();
  EXPECT_EQ(music->getAnimation(), "1") << "leaving shows the setting again";
  EXPECT_EQ(s.attribute(game::attr::MUTE), Value(false)) << "and switches nothing";
  const int clicks = buttonSounds(s, game::sound::MENU_CONFIRM);
  buttonClick(s, music);
  // Read straight after the click with no further step, so the toggle takes effect within the
  // click itself.
  EXPECT_EQ(music->getAnimation(), "2");
  EXPECT_EQ(s.attribute(game::attr::MUTE), Value(true));
  EXPECT_EQ(buttonVolume(s, game::channel::MUSIC), 0);
  EXPECT_EQ(buttonSounds(s, game::sound::MENU_CONFIRM), clicks) << "mute buttons play nothing";
  // Sends the message directly instead of using the mouse. The toggle hangs on this message, which
  // lets the pause overlay work the same buttons from the keyboard.
  music->shout(game::msg::RELEASED);
  EXPECT_EQ(music->getAnimation(), "1");
  EXPECT_EQ(s.attribute(game::attr::MUTE), Value(false));
}

TEST(MuteButtons, ThePauseOverlayEntriesToggleThroughReleased) {
  Scenario s({.scene = 9, .attributes = {{game::attr::MUTE_SOUNDS, Value(false)}}, .player = {{192, 200}}});
  s.tap("Esc");
  s.step();
  ASSERT_TRUE(s.engine().isPaused());
  Actor* sounds = s.actor(1054);
  ASSERT_NE(sounds, nullptr);
  EXPECT_TRUE(sounds->isAnchoredToScreen());
  // The selection has to move down twice to reach the sounds entry before Jump acts on it.
  s.tap("Down");
  s.tap("Down");
  // Pressed and released separately, because the entry acts on the release; a tap would not show
  // that holding has no effect.
  s.press("Jump");
  s.step(2);
  EXPECT_EQ(s.attribute(game::attr::MUTE_SOUNDS), Value(false)) << "holding Jump does nothing";
  s.release("Jump");
  s.step();
  EXPECT_EQ(s.attribute(game::attr::MUTE_SOUNDS), Value(true));
  EXPECT_EQ(sounds->getAnimation(), "2");
  EXPECT_EQ(buttonVolume(s, 2), 0);
  EXPECT_TRUE(s.engine().isPaused()) << "the overlay stays open";
}

TEST(SaveButtons, SaveWritesTheSaveThenReturnsToTheTitle) {
  Scenario s({.scene = kButtonsScene, .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(3)}}});
  s.step(50);
  buttonClick(s, s.actor(1042));
  // The save is read before any further step, so the click itself must have written it. The sound
  // and the return to the title follow later.
  auto saved = s.saved();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(platform::asNumber(*saved->find(game::attr::SAVING_STATUE_NUMBER)), 3);
  s.step();  // the save reports in the step after
  EXPECT_TRUE(s.played(game::sound::MENU_CONFIRM));
  // Allows up to 100 steps for the crossfade; the scene's ID doesn't change at the moment of the
  // click.
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 100));
}

TEST(SaveButtons, EraseSetsTheRunBackInPlaceAndSavesOnThePress) {
  // Starts with two items so that an emptied list can be told from one that was empty all along.
  auto items = buttonTexts({game::item::KEY1, game::item::MAP});
  Scenario s({.scene = game::scene::ERASE_MENU,
              .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(4)},
                             {game::attr::TIME_TRIAL_MODE_ON, Value(true)},
                             {game::attr::DEATH_COUNTER, Value(7)},
                             {game::attr::TIME_COUNTER, Value(99.5)},
                             {game::attr::LIFE_FRUITS_COLLECTED, Value(2)},
                             {game::attr::ITEMS_LIST, Value(items)}}});
  s.step(50);
  Actor* erase = s.actor(game::actortype::ERASE_MENU_YES);
  ASSERT_NE(erase, nullptr);
  // Keeps a second reference to the list. If the button put a new list into the attribute, this
  // one would still hold its two items and the comparison of the pointers below would fail.
  const platform::ListPtr held = s.attribute(game::attr::ITEMS_LIST).list();
  ASSERT_EQ(held->size(), 2u);
  buttonPointAt(s, erase->getX() + 4, erase->getY() + 4);
  // No release follows: unlike the save button's test, which uses a full click, this one expects
  // the whole reset from the press.
  s.mouseDown();
  s.step();
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 0);
  EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(false));
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::DEATH_COUNTER)), 0);
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::TIME_COUNTER)), 0);
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::LIFE_FRUITS_COLLECTED)), 0);
  const Value list = s.attribute(game::attr::ITEMS_LIST);
  ASSERT_TRUE(list.isList());
  // Compares the pointers and not the contents, so clearing the list in place is required; any
  // other holder of the list then sees it empty too.
  EXPECT_EQ(list.list(), held) << "the same list object";
  EXPECT_TRUE(held->empty());
  auto saved = s.saved();
  ASSERT_TRUE(saved.has_value());
  // The saved copy must already hold 0 instead of 4, which proves that the reset comes before the
  // writing.
  EXPECT_EQ(platform::asNumber(*saved->find(game::attr::SAVING_STATUE_NUMBER)), 0);
  s.step();  // the save reports in the step after
  EXPECT_TRUE(s.played(game::sound::EXPLOSION));
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 100));
}

TEST(SaveButtons, TheSlotIndicatorTurnsIntoADeleteButtonThatArmsAfterASecond) {
  Scenario s({.scene = kButtonsScene, .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(2)}}});
  s.step(50);
  Actor* slot = s.actor(652);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->getAnimation(), "1");
  const double x = slot->getX(), y = slot->getY();
  // The first click erases nothing. It swaps the indicator for a delete button at the same
  // position, so an accidental second click lands on that button.
  buttonClick(s, slot);
  EXPECT_TRUE(slot->recycled);
  Actor* del = s.actor(776);
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(del->getX(), x);
  EXPECT_EQ(del->getY(), y);
  // Comes right after the swap, while the delay still runs, and must leave the save at 2.
  buttonClick(s, del);
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 2) << "not armed yet";
  // 100 steps of 10 ms are the one second after which the delete button accepts a click.
  s.step(100);
  buttonClick(s, del);
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 0);
  s.step();  // the save reports in the step after
  EXPECT_TRUE(del->recycled);
  Actor* back = nullptr;
  for (Actor* a : s.actors(652)) {
    // A recycled indicator may still be among the actors of this type, so only a living one is
    // taken as the one that came back.
    if (a->isAlive()) back = a;
  }
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getAnimation(), "2");
  buttonClick(s, back);
  // With the save number now 0 there is nothing to delete, so the indicator must stay instead of
  // turning into the delete button again.
  EXPECT_TRUE(back->isAlive()) << "no save point: the release does nothing";
}

TEST(MenuButtons, SceneButtonsSwitchOnReleaseOnceWhileTheCrossfadeRuns) {
  struct Case {
    int32_t button;
    int32_t scene;
  };
  const Case cases[] = {{983, game::scene::LINKS_MENU}, {979, game::scene::RESULTS}, {657, game::scene::TITLE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Scenario s({.scene = kButtonsScene});
    s.step(50);
    // The test creates each button itself, so all three types can be tried in the same scene and
    // at the same place.
    Actor* b = s.create(c.button, 300, 100);
    const int clicks = buttonSounds(s, game::sound::MENU_CONFIRM);
    buttonClick(s, b);
    // A second click while the scene is already changing must start nothing, so the sound count
    // may grow by one and not by two.
    buttonClick(s, b);
    EXPECT_EQ(buttonSounds(s, game::sound::MENU_CONFIRM), clicks + 1) << "the second release falls in the crossfade";
    EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == c.scene; }, 100));
  }
}

TEST(MenuButtons, AnimatedButtonsShowPressedAndAPressDraggedOffDoesNotAct) {
  Scenario s({.scene = kButtonsScene});
  s.step(50);
  Actor* b = s.create(940, 300, 100);
  const double cx = b->getX() + b->getWidth() / 2, cy = b->getY() + b->getHeight() / 2;
  buttonPointAt(s, cx, cy);
  s.mouseDown();
  s.step(3);
  EXPECT_EQ(b->getAnimation(), "2");
  // Drags the pointer off while the mouse is still down. The helper takes a step of its own and
  // the next line adds another, so the button has seen the pointer leave before the release.
  buttonPointAt(s, cx + 300, cy + 150);
  s.step();
  EXPECT_EQ(b->getAnimation(), "1");
  s.mouseUp();
  s.step(5);
  EXPECT_FALSE(s.played(game::sound::MENU_CONFIRM));
  // Checks for a running crossfade, because the scene's ID would still be unchanged this soon
  // after a wrongly accepted release.
  EXPECT_FALSE(s.engine().isTransitioning());
}

TEST(StartButtons, ContinueGoesToTheSavedStatueOrStartsANewGame) {
  {
    Scenario s({.scene = kButtonsScene, .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(1)}}});
    s.step(50);
    buttonClick(s, s.create(977, 300, 100));
    // Save number 1 leads to entry 0, as the array counts from zero.
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::CONTINUE_SCENES[0]; }, 200));
    s.step(2);
    Actor* player = s.actor(game::actortype::PLAYER);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getX(), 2672);
    EXPECT_EQ(player->getY(), 160);
  }
  {
    // 2.5 lies between two save numbers and matches no statue, so the button starts a new game.
    // The death counter begins at 4 to make its reset visible.
    Scenario s({.scene = kButtonsScene,
                .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(2.5)}, {game::attr::DEATH_COUNTER, Value(4)}}});
    s.step(50);
    buttonClick(s, s.create(977, 300, 100));
    // Checked right after the click, while the menu is still open: the reset belongs to the click
    // and not to the arrival in the first level.
    EXPECT_EQ(platform::asNumber(s.attribute(game::attr::DEATH_COUNTER)), 0);
    EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::FIRST_LEVEL; }, 300));
  }
}

TEST(StartButtons, PlayContinueLabelTellsSaveAndModeAndItsNewGameLocksTheTimeTrial) {
  struct Case {
    Value statue, mode;
    const char* label;
  };
  // Without a save the label is "Normal1" even when the time-trial mode is on, so the save is
  // judged before the mode. With save 3 the mode decides between "Normal2" and "Normal3".
  const Case cases[] = {{Value(0), Value(true), "Normal1"}, {Value(), Value(false), "Normal1"},
                        {Value(3), Value(false), "Normal2"}, {Value(3), Value(true), "Normal3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Scenario s({.scene = kButtonsScene, .attributes = {{game::attr::TIME_TRIAL_MODE_ON, c.mode}}});
    if (c.statue.isNull()) {
      // Removing the attribute tests a run that has none at all. It has to happen before the
      // button is created, because the label is read straight after that.
      s.engine().gameAttributes.remove(game::attr::SAVING_STATUE_NUMBER);
    } else {
      s.setAttribute(game::attr::SAVING_STATUE_NUMBER, c.statue);
    }
    s.step(50);
    Actor* b = s.create(671, 300, 100);
    EXPECT_EQ(b->getAnimation(), c.label);
  }
  Scenario s({.scene = kButtonsScene,
              .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(0)}, {game::attr::TIME_TRIAL_UNLOCKED, Value(true)}}});
  s.step(50);
  Actor* b = s.create(671, 300, 100);
  const double cx = b->getX() + b->getWidth() / 2, cy = b->getY() + b->getHeight() / 2;
  buttonPointAt(s, cx, cy);
  s.mouseDown();
  s.step();
  // The pressed look carries the number of the label, here 1 for a run without a save.
  EXPECT_EQ(b->getAnimation(), "Pressed1");
  s.mouseUp();
  s.step();
  // The attribute starts as true, so this shows that beginning a new game takes an earlier unlock
  // away again.
  EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_UNLOCKED), Value(false));
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::FIRST_LEVEL; }, 300));
}

TEST(StartButtons, TimeTrialStartResetsTheRunInTimeTrialMode) {
  Scenario s({.scene = kButtonsScene, .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(4)}}});
  s.step(50);
  Actor* b = s.create(932, 300, 100);
  EXPECT_EQ(b->getAnimation(), "1");
  buttonClick(s, b);
  // This button has a start sound of its own, and the check after it makes sure that the usual
  // confirm sound isn't played as well.
  EXPECT_TRUE(s.played(game::sound::TIME_TRIAL_START));
  EXPECT_FALSE(s.played(game::sound::MENU_CONFIRM));
  // Starting a time trial drops the earlier save number 4 as well as switching the mode on.
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 0);
  EXPECT_EQ(s.attribute(game::attr::TIME_TRIAL_MODE_ON), Value(true));
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::AD_COUNTER)), 3);
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::FIRST_LEVEL; }, 300));
}

TEST(RecordsScreen, CreditsButtonOnlyOnceTheCreditsWereSeen) {
  for (bool seen : {false, true}) {
    SCOPED_TRACE(seen);
    Scenario s({.scene = kButtonsScene,
                .attributes = {{game::attr::ACHIEVEMENTS_LIST,
                                Value(seen ? buttonTexts({game::achievement::CREDITS}) : buttonTexts({}))}}});
    s.step(50);
    Actor* b = s.create(924, 100, 100);
    // Without the credits achievement the button is recycled during its own creation, so no step
    // is needed before checking it.
    EXPECT_EQ(b->recycled, !seen);
    // A recycled button has no position or click to test, so the round ends here.
    if (!seen) continue;
    EXPECT_TRUE(b->isAnchoredToScreen());
    // The button ignores the (100, 100) it was created at and moves to the top right corner, 2
    // from both edges. With a width of 60, for example, x would be 568 - 60 - 2 = 506.
    EXPECT_EQ(b->getX(), 568 - b->getWidth() - 2);
    EXPECT_EQ(b->getY(), 2);
    buttonClick(s, b);
    EXPECT_EQ(b->getAnimation(), "1");
    EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RETURN_TO_TITLE; }, 200));
  }
}

}  // namespace
