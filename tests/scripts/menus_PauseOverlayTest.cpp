// The pause controller and its overlay: what it builds and where, the keyboard entries, the
// Resume and Quit buttons, and the resume routine that clears the overlay and unpauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;
namespace game = scripts::game;

namespace {

constexpr int32_t kPauseLevel = 9;  // a play scene, the first continue point
constexpr int32_t kPauseResume = 873, kPauseMuteMusic = 865, kPauseMuteSounds = 1054, kPauseQuit = 689;

platform::ListPtr pauseTexts(std::initializer_list<const char*> items) {
  auto list = std::make_shared<std::vector<Value>>();
  for (const char* i : items) list->push_back(Value(std::string(i)));
  return list;
}

Scenario pauseInLevel() { return Scenario({.scene = kPauseLevel, .player = {{192, 200}}}); }

// Opens the overlay with these items and visited rooms.
void pauseOverlayWith(Scenario& s, std::initializer_list<const char*> items, std::initializer_list<const char*> rooms) {
  s.setAttribute(game::attr::ITEMS_LIST, Value(pauseTexts(items)));
  s.setAttribute(game::attr::LOCATION_LIST, Value(pauseTexts(rooms)));
  s.tap("Esc");
  s.step();
  ASSERT_TRUE(s.engine().isPaused());
  ASSERT_EQ(s.actors(game::actortype::PAUSE_CONTROLLER).size(), 1u);
}

bool pauseHasAt(const Scenario& s, int32_t type, double x, double y) {
  for (Actor* a : s.actors(type)) {
    if (a->isAlive() && a->getX() == x && a->getY() == y) return true;
  }
  return false;
}

std::size_t pauseLiveCount(const Scenario& s, int32_t type) {
  auto all = s.actors(type);
  return std::count_if(all.begin(), all.end(), [](Actor* a) { return a->isAlive(); });
}

TEST(PauseController, BuildsTheOverlayFromTheItemsAndRooms) {
  Scenario s = pauseInLevel();
  pauseOverlayWith(s, {game::item::KEY1, game::item::KEY3}, {"W"});
  EXPECT_EQ(pauseLiveCount(s, 701), 2u);
  EXPECT_TRUE(pauseHasAt(s, 701, 122, 66));
  EXPECT_TRUE(pauseHasAt(s, 701, 122, 108));
  EXPECT_TRUE(pauseHasAt(s, game::actortype::MAP_MARKER, 178, 266)) << "Key2 is still to be found";
  EXPECT_FALSE(pauseHasAt(s, game::actortype::MAP_MARKER, 178, 170)) << "Key1 is held";
  EXPECT_TRUE(pauseHasAt(s, game::actortype::MAP_COVER, 0, 159));
  EXPECT_TRUE(pauseHasAt(s, game::actortype::MAP_MARKER, 298, 202)) << "the map's own marker";
  EXPECT_TRUE(pauseHasAt(s, game::actortype::MAP_MARKER, 54, 234)) << "the fixed marker";
  EXPECT_EQ(pauseLiveCount(s, game::actortype::MAP_MARKER), 1u + 11u);
  EXPECT_TRUE(pauseHasAt(s, 806, 128, 264)) << "room W";
  EXPECT_EQ(pauseLiveCount(s, 806), 1u) << "room L not visited";
  const int32_t buttons[] = {kPauseResume, kPauseMuteMusic, kPauseMuteSounds, kPauseQuit};
  const double ys[] = {24, 98, 172, 246};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(pauseHasAt(s, buttons[i], 392, ys[i])) << buttons[i];
  Actor* finger = s.actor(game::actortype::MENU_FINGER);
  ASSERT_NE(finger, nullptr);
  EXPECT_TRUE(finger->isAnchoredToScreen());
  for (Actor* a : s.actors(806)) EXPECT_TRUE(a->isAnchoredToScreen());
}

TEST(PauseController, TheMapHidesTheCoverAndItsMarker) {
  Scenario s = pauseInLevel();
  pauseOverlayWith(s, {game::item::MAP}, {});
  EXPECT_EQ(pauseLiveCount(s, game::actortype::MAP_COVER), 0u);
  EXPECT_FALSE(pauseHasAt(s, game::actortype::MAP_MARKER, 298, 202));
  EXPECT_TRUE(pauseHasAt(s, 843, 20, 270));
  EXPECT_TRUE(pauseHasAt(s, game::actortype::MAP_MARKER, 54, 234));
}

// The cover hides the whole map while the map is not owned: the rooms and every marker are
// drawn under it, also when the overlay opens again and takes its parked actors back.
TEST(PauseController, WithoutTheMapTheCoverIsDrawnOverEveryMarkerAndRoom) {
  Scenario s = pauseInLevel();
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening == 0 ? "first opening" : "second opening");
    pauseOverlayWith(s, {game::item::KEY1}, {"A"});
    Actor* cover = s.actor(game::actortype::MAP_COVER);
    ASSERT_NE(cover, nullptr);
    const platform::DisplayObjectContainer* screen = cover->parent();
    ASSERT_NE(screen, nullptr);
    std::vector<Actor*> map = s.actors(game::actortype::MAP_MARKER);
    for (Actor* room : s.actors(820)) map.push_back(room);
    std::size_t under = 0;
    for (Actor* a : map) {
      if (!a->isAlive()) continue;
      ++under;
      EXPECT_EQ(a->parent(), screen) << "every piece of the map on the one screen layer";
      EXPECT_LT(screen->getChildIndex(a), screen->getChildIndex(cover)) << "type " << a->typeID << " at " << a->getX() << ", " << a->getY();
    }
    EXPECT_EQ(under, 1u + 12u + 1u) << "the fixed marker, twelve missing items, room A";
    // Resumed once resume requests are taken, and paused again after the cool-down.
    s.step(25);
    s.tap("Esc");
    s.step(20);
    ASSERT_FALSE(s.engine().isPaused());
    s.step(30);
  }
}

// With the map the markers show: no cover is left over them.
TEST(PauseController, WithTheMapTheMarkersShow) {
  Scenario s = pauseInLevel();
  pauseOverlayWith(s, {game::item::MAP}, {"A"});
  EXPECT_EQ(pauseLiveCount(s, game::actortype::MAP_COVER), 0u);
  std::size_t shown = 0;
  for (Actor* m : s.actors(game::actortype::MAP_MARKER)) {
    if (!m->isAlive()) continue;
    ++shown;
    EXPECT_TRUE(m->isAnchoredToScreen());
    EXPECT_TRUE(m->visible());
  }
  EXPECT_EQ(shown, 1u + 12u);
}

TEST(PauseController, EnterWithin200MsDoesNothingAfterwardsItResumes) {
  Scenario s = pauseInLevel();
  pauseOverlayWith(s, {}, {});
  s.tap("Enter");
  s.step(20);
  EXPECT_TRUE(s.engine().isPaused()) << "too early: the request is dropped";
  s.step(10);
  s.tap("Enter");
  s.step(5);
  EXPECT_TRUE(s.engine().isPaused()) << "resumes only 100 ms later";
  s.step(10);
  EXPECT_FALSE(s.engine().isPaused());
  EXPECT_EQ(pauseLiveCount(s, game::actortype::PAUSE_CONTROLLER), 0u);
  EXPECT_EQ(pauseLiveCount(s, game::actortype::MENU_FINGER), 0u);
  EXPECT_EQ(pauseLiveCount(s, kPauseResume), 0u);
  EXPECT_EQ(pauseLiveCount(s, game::actortype::MAP_MARKER), 0u);
  EXPECT_EQ(pauseLiveCount(s, game::actortype::SCREEN_ORIGIN_PIECE), 0u);
}

TEST(PauseController, TheFingerMovesWithinTheColumnAndFollowsTheButtons) {
  Scenario s = pauseInLevel();
  pauseOverlayWith(s, {}, {});
  Actor* finger = s.actor(game::actortype::MENU_FINGER);
  auto cursorSounds = [&] {
    return std::count_if(s.sounds().begin(), s.sounds().end(),
                         [](const auto& p) { return p.soundID == game::sound::MENU_CURSOR; });
  };
  s.step();
  EXPECT_EQ(finger->getX(), 392 - 48);
  EXPECT_EQ(finger->getY(), 24 + 10);
  s.tap("Up");
  EXPECT_EQ(cursorSounds(), 0) << "Up at the top does nothing";
  for (int i = 0; i < 4; ++i) s.tap("Down");
  EXPECT_EQ(cursorSounds(), 3) << "Down at the bottom does nothing";
  s.step();
  EXPECT_EQ(finger->getY(), 246 + 10);
}

TEST(PauseOverlay, ResumeWithTheMousePauseAgainAndQuitToTheTitle) {
  Scenario s = pauseInLevel();
  pauseOverlayWith(s, {}, {});
  Actor* resume = s.actor(kPauseResume);
  ASSERT_NE(resume, nullptr);
  const double cx = resume->getX() + resume->getWidth() / 2, cy = resume->getY() + resume->getHeight() / 2;
  s.step(30);  // 300 ms: the button is not armed yet
  s.click(cx, cy);
  s.step(20);
  EXPECT_TRUE(s.engine().isPaused());
  EXPECT_FALSE(s.played(game::sound::MENU_CONFIRM));
  s.step(20);
  s.click(cx, cy);
  EXPECT_TRUE(s.played(game::sound::MENU_CONFIRM));
  s.step(12);
  EXPECT_FALSE(s.engine().isPaused());
  EXPECT_EQ(pauseLiveCount(s, kPauseResume), 0u);

  s.step(30);  // past the pause cool-down
  pauseOverlayWith(s, {}, {});
  Actor* quit = s.actor(kPauseQuit);
  ASSERT_NE(quit, nullptr);
  s.click(quit->getX() + quit->getWidth() / 2, quit->getY() + quit->getHeight() / 2);
  EXPECT_TRUE(s.engine().isPaused()) << "the scene change starts while paused";
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RETURN_TO_TITLE; }, 100));
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 300));
  EXPECT_FALSE(s.engine().isPaused());
}

// Where the player pauses: a level, the first room in a time trial, and the Fruit4 room of
// scene 23 right after the chest has given its item and made a new player at the chest.
const Scenario::Start kPauseLevelStart{.scene = kPauseLevel, .player = {{192, 200}}};
const Scenario::Start kPauseTimeTrial{.scene = 8, .attributes = {{"Time Trial Mode On", Value(true)}}, .player = {{192, 160}}};
const Scenario::Start kPauseChestRoom{.scene = 23, .player = {{400, 160}}};

void pauseTakeTheChest(Scenario& s) {
  s.press("Right");
  s.stepUntil([&] { return s.actor(game::actortype::PLAYER) == nullptr; }, 300);
  s.release("Right");
  s.step(450);  // the chest waits for a control from 4000 ms after the touch
  s.tap("Jump");
}

TEST(PauseOverlay, EscDownThreeTimesAndEnterQuitsAtEveryPauseWhereverItIsOpened) {
  struct Case {
    const char* where;
    const Scenario::Start& start;
    bool chest;
    int gap;  // steps between the keys
  };
  const Case cases[] = {{"time trial", kPauseTimeTrial, false, 1},  {"time trial", kPauseTimeTrial, false, 4},
                        {"opened chest", kPauseChestRoom, true, 1}, {"opened chest", kPauseChestRoom, true, 4},
                        {"level", kPauseLevelStart, false, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.where) + ", gap " + std::to_string(c.gap));
    Scenario s(c.start);
    if (c.chest) pauseTakeTheChest(s);
    ASSERT_NE(s.actor(game::actortype::PLAYER), nullptr);
    s.step(20);
    // A first pause, left with the finger moved and by Esc.
    s.tap("Esc");
    s.tap("Down");
    s.step(25);
    s.tap("Esc");
    ASSERT_TRUE(s.stepUntil([&] { return !s.engine().isPaused(); }, 20));
    s.step(25);  // past the pause cool-down
    // The second: each Down moves the finger one entry, from Resume to Quit.
    s.tap("Esc");
    ASSERT_TRUE(s.engine().isPaused());
    for (int i = 0; i < 3; ++i) {
      s.step(c.gap - 1);
      s.tap("Down");
    }
    s.step(c.gap - 1);
    s.tap("Enter");  // the 200 ms lock holds only for Resume
    EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RETURN_TO_TITLE; }, 60));
  }
}

}  // namespace

namespace {

// The cool-down after a resume covers the player actor that plays, whatever its life: a hurt
// player back on its feet, a statue's, a chest's or a door's fresh player comes as a new
// player actor, and the key that closed the pause must not open it again on that one.
TEST(PauseOverlay, APressInTheCooldownOpensNothingEvenOnAPlayerMadeAgainThen) {
  for (const char* key : {"Esc", "Enter"}) {
    SCOPED_TRACE(std::string("pressed again: ") + key);
    Scenario s = pauseInLevel();
    s.step(20);
    s.press("Right");  // walking on through the pause, as a player does
    s.tap("Esc");
    ASSERT_TRUE(s.engine().isPaused());
    s.step(25);
    s.tap("Esc");
    ASSERT_TRUE(s.stepUntil([&] { return !s.engine().isPaused(); }, 20)) << "Esc resumes";
    const int resumed = s.steps();
    // The player is made again where it stands.
    Actor* old = s.actor(game::actortype::PLAYER);
    ASSERT_NE(old, nullptr);
    const double x = old->getX(), y = old->getY();
    Script::recycleActor(old);
    ASSERT_NE(s.create(game::actortype::PLAYER, x, y - 1, Script::MIDDLE), nullptr);
    s.step();
    s.tap(key);
    EXPECT_FALSE(s.engine().isPaused()) << "within 200 ms of the resume";
    EXPECT_EQ(pauseLiveCount(s, game::actortype::PAUSE_CONTROLLER), 0u);
    s.step(resumed + 21 - s.steps());
    s.tap(key);
    EXPECT_TRUE(s.engine().isPaused()) << "after the cool-down a press pauses again";
    EXPECT_EQ(pauseLiveCount(s, game::actortype::PAUSE_CONTROLLER), 1u);
    s.release("Right");
  }
}

}  // namespace
