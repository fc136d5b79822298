// Input on a loaded machine: frames of several engine steps, with the keys coming while a
// frame is made. Each key takes effect in the step of its arrival, so a press counts once and
// a hold lasts as long in steps as it did in time, in the menus and in play, as with one step a
// frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Key.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/controls/SetControls.h"
#include "support/scenario/Scenario.h"

using kettrin::Key;
using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using scripts::controls::SetControls;
namespace game = scripts::game;

namespace steps_per_frame_test {

// A frame of 20 steps: 200 ms, the longest frame the engine makes up.
constexpr int kSteps = 20;

SetControls* controlsMenu(Scenario& s) {
  // The game's start, then the options and the controls menu on its first option's list.
  s.step(60);
  EXPECT_TRUE(s.stepUntil([] { return !Script::isTransitioning(); }, 300));
  Script::switchScene(game::scene::BACK_TO_TITLE_MENU);
  EXPECT_TRUE(s.stepUntil(
      [&] { return s.sceneID() == game::scene::BACK_TO_TITLE_MENU && !Script::isTransitioning(); }, 200));
  Script::switchScene(40);
  SetControls* menu = nullptr;
  EXPECT_TRUE(s.stepUntil(
      [&] {
        menu = s.sceneID() == 40 ? dynamic_cast<SetControls*>(s.sceneScript("Set Controls")) : nullptr;
        return menu != nullptr && menu->_MenuOpen && !menu->_StoppedMenu && menu->_ControlOn;
      },
      200));
  if (menu == nullptr) return nullptr;
  s.tap("Enter");  // "Set Control": the cursor on the controls
  EXPECT_EQ(menu->_MenuMode, SetControls::PICK_CONTROL);
  return menu;
}

// The row a finger stands beside, from the rows' heights.
int rowOf(const Actor* finger, const std::vector<double>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (finger != nullptr && std::abs(finger->getY() - rows[i]) < 1) return static_cast<int>(i);
  }
  return -1;
}

struct Menu {
  const char* what;
  std::function<std::unique_ptr<Scenario>()> open;
  // The row under the cursor.
  std::function<int(Scenario&)> row;
};

std::vector<Menu> menus() {
  return {
      {"title",
       [] {
         auto s = std::make_unique<Scenario>(Scenario::Start{.scene = game::scene::TITLE});
         s->step(5);
         return s;
       },
       [](Scenario& s) { return rowOf(s.actor(game::actortype::MENU_FINGER), {194, 222, 252, 282, 312}); }},
      {"options",
       [] {
         auto s = std::make_unique<Scenario>(Scenario::Start{.scene = game::scene::BACK_TO_TITLE_MENU});
         s->step(5);
         return s;
       },
       [](Scenario& s) { return rowOf(s.actor(game::actortype::MENU_FINGER), {92, 124, 156, 188, 220, 262}); }},
      {"pause overlay",
       [] {
         auto s = std::make_unique<Scenario>(Scenario::Start{.scene = 9, .player = {{192, 200}}});
         s->step(5);
         s->tap("Esc");
         s->step(30);
         return s;
       },
       [](Scenario& s) { return rowOf(s.actor(game::actortype::MENU_FINGER), {34, 108, 182, 256}); }},
      {"controls menu",
       [] {
         auto s = std::make_unique<Scenario>(Scenario::Start{.scene = 4});
         controlsMenu(*s);
         return s;
       },
       [](Scenario& s) {
         auto* m = dynamic_cast<SetControls*>(s.sceneScript("Set Controls"));
         return m ? static_cast<int>(m->_CurrentControl) : -1;
       }},
  };
}

// Two taps of Down within one frame move two rows; a tap across frames moves one; a hold of
// 220 ms that spans three frames stays below the controls menu's first repeat (300 ms).
TEST(StepsPerFrame, EveryPressInAMenuCountsOnceInTheStepItCameIn) {
  for (const Menu& m : menus()) {
    SCOPED_TRACE(m.what);
    std::unique_ptr<Scenario> s = m.open();
    const int first = m.row(*s);
    ASSERT_EQ(first, 0);
    s->pressKeyAt(Key::DOWN, 20);
    s->releaseKeyAt(Key::DOWN, 60);
    s->pressKeyAt(Key::DOWN, 120);
    s->releaseKeyAt(Key::DOWN, 160);
    s->stepsInOneFrame(kSteps);
    s->stepsInOneFrame(kSteps);
    EXPECT_EQ(m.row(*s), 2) << "two taps in one frame";
    s->pressKeyAt(Key::DOWN, 190);
    s->stepsInOneFrame(kSteps);
    s->stepsInOneFrame(kSteps);
    s->releaseKeyAt(Key::DOWN, 10);
    s->stepsInOneFrame(kSteps);
    s->stepsInOneFrame(kSteps);
    EXPECT_EQ(m.row(*s), 3) << "one hold of 220 ms over three frames";
  }
}

// A tap of Right of 150 ms that comes and goes within one frame walks the player as far as
// the same tap does with one step a frame.
TEST(StepsPerFrame, AShortTapInPlayIsHeldForItsOwnSteps) {
  double walked[2] = {0, 0};
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "several steps a frame" : "one step a frame");
    Scenario s({.scene = 8, .player = {{192, 200}}});
    s.step(100);
    Actor* p = s.actor(game::actortype::PLAYER);
    ASSERT_NE(p, nullptr);
    const double x0 = p->getX();
    if (loaded) {
      s.pressKeyAt(Key::RIGHT, 20);
      s.releaseKeyAt(Key::RIGHT, 170);
      s.stepsInOneFrame(kSteps);
      s.stepsInOneFrame(kSteps);
      s.stepsInOneFrame(kSteps);
    } else {
      s.step(2);
      s.pressKey(Key::RIGHT);
      s.step(15);
      s.releaseKey(Key::RIGHT);
      s.step(43);
    }
    walked[loaded] = p->getX() - x0;
  }
  EXPECT_GT(walked[0], 4) << "the tap walks";
  EXPECT_NEAR(walked[1], walked[0], 1);
}

// While "Set All" waits for keys, two keys that come within one frame give one binding: the
// menu takes one input per drawn frame, however many steps the frame runs.
TEST(StepsPerFrame, TheControlsMenuTakesOneInputPerDrawnFrame) {
  Scenario s({.scene = 4});
  SetControls* menu = controlsMenu(s);
  ASSERT_NE(menu, nullptr);
  s.tap("Esc");
  menu->_customEvent_SetAllControls();
  s.step();
  ASSERT_EQ(menu->_ControlstoSet, 7);
  s.pressKeyAt(Key::H, 20);
  s.releaseKeyAt(Key::H, 40);
  s.pressKeyAt(Key::I, 120);
  s.releaseKeyAt(Key::I, 140);
  s.stepsInOneFrame(kSteps);
  EXPECT_EQ(menu->_ControlstoSet, 6) << "one capture in the frame";
  s.pressKeyAt(Key::J, 20);
  s.releaseKeyAt(Key::J, 40);
  s.stepsInOneFrame(kSteps);
  EXPECT_EQ(menu->_ControlstoSet, 5) << "the next frame's key";
}

}  // namespace steps_per_frame_test
