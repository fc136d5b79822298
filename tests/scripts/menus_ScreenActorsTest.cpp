// The fade-in cover, the chest's message box, the hidden unlock, the layer-bottom backdrops
// and the link buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/graphics/G.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/scene/Layer.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;
namespace game = scripts::game;

namespace {

// Places single menu actors in a running scene, drives them with simulated mouse input and frame
// steps, and checks the traces they leave: attributes, sounds, animations, drawing order and
// cached text. A frame step stands for 10 ms, so step counts double as times. Every test builds
// its own Scenario and then creates the actors it needs. The order of moving, stepping and
// pressing matters, because the pointer must be over an actor before a press or release can belong
// to it.
constexpr int32_t kScreenScene = 36;
constexpr int32_t kScreenUnlock = 943;

// The pointer reaches the engine's input one step after it moves.
void screenPointAt(Scenario& s, double x, double y) {
  s.moveMouse(x, y);
  s.step();
}

// Takes the actor's own coordinates as mouse coordinates, which match only while the view's offset
// is zero. Callers read the outcome straight after this returns, so the release has to be handled
// by then.
void screenClick(Scenario& s, Actor* a) {
  const double x = a->getX() + a->getWidth() / 2, y = a->getY() + a->getHeight() / 2;
  screenPointAt(s, x, y);
  s.click(x, y);
}

// Builds a new vector on each call, so items appended during one test cannot turn up in another
// test's list.
platform::ListPtr screenTexts(std::initializer_list<const char*> items) {
  auto list = std::make_shared<std::vector<Value>>();
  for (const char* i : items) list->push_back(Value(std::string(i)));
  return list;
}

TEST(HiddenUnlock, FiveClicksGrantStatueFourAndEveryItemButTheKeys) {
  Scenario s({.scene = kScreenScene,
              .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(0)},
                             {game::attr::ITEMS_LIST, Value(screenTexts({game::item::KNIVES}))}}});
  Actor* unlock = s.create(kScreenUnlock, 100, 100);
  EXPECT_FALSE(unlock->drawsImage());
  // Stops one click short of the threshold, so the checks below show that nothing is granted or
  // played early.
  for (int i = 0; i < 4; ++i) screenClick(s, unlock);
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 0);
  EXPECT_FALSE(s.played(game::sound::OPENING));
  screenClick(s, unlock);
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 4);
  EXPECT_TRUE(s.played(game::sound::OPENING));
  const std::vector<std::string> expected = {"Knives", "Knives", "Boots",  "Soles",  "Glove", "Map",
                                             "Bosskey", "Fruit1", "Fruit2", "Fruit3", "Fruit4"};
  // Holds the list itself and not a copy, so the size check after the sixth click sees whatever
  // that click appends to it. One Knives before the unlock plus ten granted items gives eleven.
  auto list = s.attribute(game::attr::ITEMS_LIST).list();
  std::vector<std::string> names;
  for (const Value& v : *list) names.push_back(v.toString());
  EXPECT_EQ(names, expected) << "appended after what was there, a second Knives included";
  screenClick(s, unlock);
  EXPECT_EQ(list->size(), expected.size()) << "a sixth click does nothing";
}

// Only releases count: the presses, the pointer's entering and leaving between them do not,
// and leaving part way keeps the count.
TEST(HiddenUnlock, ReleasesCountWhereverThePointerGoesBetweenThem) {
  Scenario s({.scene = kScreenScene, .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(0)}}});
  Actor* unlock = s.create(kScreenUnlock, 100, 100);
  // A lambda, so each check reads the script's field anew. The field is addressed by its display
  // name.
  auto count = [&] { return platform::asNumber(unlock->getValue("ActorEvents_943", "Unlock Number")); };
  for (int i = 0; i < 3; ++i) screenClick(s, unlock);
  EXPECT_EQ(count(), 3) << "one for each release";
  screenPointAt(s, 500, 300);
  s.step();
  EXPECT_EQ(count(), 3) << "leaving is not counted and starts nothing again";
  screenPointAt(s, unlock->getX() + unlock->getWidth() / 2, unlock->getY() + unlock->getHeight() / 2);
  s.mouseDown();
  // Holds the button over several frames: a script that counted held frames instead of releases
  // would now be past 3.
  s.step(3);
  EXPECT_EQ(count(), 3) << "entering, pressing and holding are not counted";
  // The release alone raises the count from 3 to 4; the step after it lets the actor see it.
  s.mouseUp();
  s.step();
  EXPECT_EQ(count(), 4);
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 0);
  // Leaves and returns at a count of 4. Were the count dropped on leaving, the click below would
  // give 1 and not 5.
  screenPointAt(s, 500, 300);
  s.step();
  screenClick(s, unlock);
  EXPECT_EQ(count(), 5);
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 4) << "the fifth release unlocks";
  EXPECT_TRUE(s.played(game::sound::OPENING));
}

TEST(FadeCover, StretchedAtOnceAndFadesInOverThreeSeconds) {
  Scenario s({.scene = kScreenScene});
  Actor* cover = s.create(625, 0, 0);
  EXPECT_TRUE(cover->isAnchoredToScreen());
  s.step();
  EXPECT_NEAR(cover->alpha(), 0, 0.01);
  EXPECT_NEAR(cover->realScaleX, 100, 1e-9);
  // With the step above this makes 151 frames, or 1.51 s of a 3 s fade, so alpha is about 0.503.
  // The 160 frames after that reach 3.11 s, past the end, where alpha must rest at 1.
  s.step(150);
  EXPECT_NEAR(cover->alpha(), 0.5, 0.02);
  s.step(160);
  EXPECT_NEAR(cover->alpha(), 1, 1e-9);
}

// In play, the pause behaviour listens to "Enter": a click through the message box pauses.
TEST(MessageBox, AClickBecomesEnterOnlyWhenItsPressCameAfterTheBox) {
  Scenario s({.scene = 9, .player = {{192, 200}}});
  s.step(5);
  screenPointAt(s, 300, 200);
  // The button goes down before the box exists and comes up after it, so the box meets a release
  // whose press it never saw.
  s.mouseDown();
  s.step();
  Actor* box = s.create(game::actortype::MESSAGE_BOX, 0, 100);
  // The box is created at x 0 but centres itself 284 px into the view: one 400 px wide would start
  // at 84. The y it was given stays.
  EXPECT_EQ(box->getX(), kettrin::behavior::Script::getScreenX() + 284 - box->getWidth() / 2);
  EXPECT_EQ(box->getY(), 100);
  s.mouseUp();
  s.step(2);
  EXPECT_FALSE(s.engine().isPaused()) << "that press came before the box";
  s.click(300, 200);
  s.step();
  EXPECT_TRUE(s.engine().isPaused()) << "the click reached the pause behaviour as Enter";
}

TEST(MessageBox, ThePromptComesAfterThreeSecondsAndRemovalShowsTheCornerPiece) {
  Scenario s({.scene = kScreenScene});
  Actor* corner = s.create(game::actortype::HUD_BOTTOM_RIGHT, 0, 0);
  // Hidden first, so that its being drawn at the end can only come from the box's removal.
  corner->disableActorDrawing();
  Actor* box = s.create(game::actortype::MESSAGE_BOX, 0, 100);
  // Read after creation, because the box has moved itself by then and the prompt is placed
  // relative to where it ended up.
  const double x = box->getX(), y = box->getY();
  // 290 frames are 2.9 s, just before the prompt is due; the 20 further ones reach 3.1 s, just
  // after it.
  s.step(290);
  EXPECT_EQ(s.actors(game::actortype::MESSAGE_PROMPT).size(), 0u);
  s.step(20);
  Actor* prompt = s.actor(game::actortype::MESSAGE_PROMPT);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->getX(), x + 230);
  EXPECT_EQ(prompt->getY(), y + 74);
  kettrin::behavior::Script::recycleActor(box);
  EXPECT_TRUE(corner->drawsImage());
}

TEST(LayerBottom, TheBackdropIsDrawnBeneathActorsAddedLater) {
  Scenario s({.scene = kScreenScene});
  Actor* backdrop = s.create(1058, 0, 0);
  EXPECT_TRUE(backdrop->alwaysSimulate);
  // Actors created later would otherwise be drawn over or under the backdrop by order of arrival.
  // Child 0 is drawn first, so the backdrop has to hold that index after a step.
  s.create(game::actortype::MENU_FINGER, 10, 10);
  s.create(game::actortype::MENU_FINGER, 20, 10);
  s.step();
  ASSERT_NE(backdrop->getLayer(), nullptr);
  EXPECT_EQ(backdrop->getLayer()->actorContainer->getChildAt(0), backdrop);
  // With its behaviour off, the backdrop no longer goes back to the bottom, so the actor sent
  // there next must still be at index 0 after a step.
  s.script(backdrop, "ActorEvents_1058")->wrapper->enabled = false;
  Actor* other = s.create(game::actortype::MENU_FINGER, 30, 10);
  other->moveToBottom();
  s.step();
  EXPECT_EQ(backdrop->getLayer()->actorContainer->getChildAt(0), other) << "disabled: it stays where it is";
}

TEST(LinkButtons, HoverFormShowsPressedWhileOverAndTheAnimatedFormLooksLikeAMenuButton) {
  Scenario s({.scene = kScreenScene});
  Actor* hover = s.create(669, 100, 100);
  const double hx = hover->getX() + hover->getWidth() / 2, hy = hover->getY() + hover->getHeight() / 2;
  screenPointAt(s, hx, hy);
  s.step();
  // No button is down here: for this type the pointer alone brings the pressed look. The animated
  // type below needs a real press.
  EXPECT_EQ(hover->getAnimation(), "Pressed");
  screenPointAt(s, 500, 300);
  s.step();
  EXPECT_EQ(hover->getAnimation(), "Normal");

  Actor* animated = s.create(947, 300, 200);
  const double ax = animated->getX() + animated->getWidth() / 2, ay = animated->getY() + animated->getHeight() / 2;
  screenPointAt(s, ax, ay);
  s.mouseDown();
  s.step();
  EXPECT_EQ(animated->getAnimation(), "Pressed");
  // Dragged off before the release: the look returns and nothing is opened (a release on a
  // link button would start the desktop's browser, so the tests never make one).
  screenPointAt(s, 500, 300);
  s.mouseUp();
  s.step();
  EXPECT_EQ(animated->getAnimation(), "Normal");
  EXPECT_FALSE(s.logged("open link"));
  EXPECT_EQ(animated->getValue("ActorEvents_947", "URL"), Value(std::string()));
}

}  // namespace

namespace {

// Whether a text was drawn in the statistics font since the text cache was last emptied.
bool recordsDrew(const std::string& text) {
  // The prefix ends each part with a colon, so "3" does not match a key for "3.5", and one font
  // number does not match a longer one that begins with it.
  const std::string prefix = text + ":" + std::to_string(game::font::STATS) + ":";
  for (const std::string& key : kettrin::graphics::G::drawnStringCacheKeys) {
    // Searching back from position 0 tests the start of the key only, so "3" is not found inside
    // "13".
    if (key.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(RecordsText, TheRunAndTheBestRecordsAreDrawnAsTimeTextAndNumbers) {
  Scenario s({.scene = game::scene::RESULTS,
              .attributes = {{game::attr::TIME_COUNTER, Value(65.37)},
                             {game::attr::DEATH_COUNTER, Value(3)},
                             {game::attr::BEST_TIME, Value(125.5)},
                             {game::attr::LEAST_DEATHS, Value(2.5)}}});
  s.create(game::actortype::RUN_STATISTICS, 160, 188);
  s.step(12);
  // 65.37 s is 1 minute, 5 seconds and 37 hundredths; 125.5 s below becomes 2:05:50 in the same
  // way.
  EXPECT_TRUE(recordsDrew("1:05:37"));
  EXPECT_TRUE(recordsDrew("3")) << "a whole number without a decimal point";
  EXPECT_TRUE(recordsDrew("2:05:50"));
  EXPECT_TRUE(recordsDrew("2.5"));
  // None of the four starting values prints as "4", so finding it shows that the attribute was
  // read again after the change.
  s.setAttribute(game::attr::DEATH_COUNTER, Value(4));
  s.step(12);
  EXPECT_TRUE(recordsDrew("4")) << "read afresh every frame";
}

}  // namespace

namespace {

// A damaged save: a value of the wrong kind keeps the game's own, so the hidden unlock's
// appends still find a list.
TEST(HiddenUnlock, ADamagedSavesItemsListKeepsTheDefaultListSoAppendsWork) {
  Scenario s({.scene = game::scene::RETURN_TO_TITLE,
              .save = {{{game::attr::ITEMS_LIST, Value(std::string("junk"))},
                        {game::attr::SAVING_STATUE_NUMBER, Value(3)}}}});
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 400));
  // 3 is what the save holds, so it proves the load ran; without this check, a save that was
  // skipped altogether would also leave the default list in place.
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::SAVING_STATUE_NUMBER)), 3) << "the save was loaded";
  ASSERT_TRUE(s.attribute(game::attr::ITEMS_LIST).isList());
  // The title's camera is centred on the taller scene: the actor stands where the view shows it.
  Actor* unlock = s.create(kScreenUnlock, kettrin::behavior::Script::getScreenX() + 100,
                           kettrin::behavior::Script::getScreenY() + 100);
  for (int i = 0; i < 5; ++i) {
    // Mouse positions count from the view's corner, so the scroll offset added when the actor was
    // created is left out here. For the same reason screenClick, which uses scene coordinates,
    // does not fit.
    screenPointAt(s, 100 + unlock->getWidth() / 2, 100 + unlock->getHeight() / 2);
    s.click(100 + unlock->getWidth() / 2, 100 + unlock->getHeight() / 2);
  }
  // The ten granted items alone: the junk text added nothing, and the default list was empty.
  EXPECT_EQ(s.attribute(game::attr::ITEMS_LIST).list()->size(), 10u);
}

}  // namespace
