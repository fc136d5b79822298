// Input in the order it came, as a player meets it: the controls menu's Set All takes the
// first input of a frame, whichever device it came from, so a key pressed before a gamepad
// button binds the key; a key pressed in the frame of a scene switch belongs to the scene it
// came in, and the next scene does not take it for a new press.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ControlsMenuScenario.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Actor.h"
#include "engine/Key.h"
#include "platform/store/LocalStore.h"
#include "platform/input/Joystick.h"
#include "scripts/GameState.h"
#include "scripts/controls/SetControls.h"
#include "support/scenario/Scenario.h"

using kettrin::Input;
using kettrin::Key;
using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using scripts::controls::SetControls;

namespace input_order_test {

constexpr int32_t kH = 72;
constexpr const char* kGamepadStore = "_jc-GamepadFile";

// No gamepad bindings saved by an earlier test of this process, before and after.
struct NoSavedGamepad {
  NoSavedGamepad() { forget(); }
  ~NoSavedGamepad() {
    platform::Joystick::disconnectAll();
    forget();
  }
  static void forget() {
    platform::LocalStore::open(kGamepadStore).data() = platform::ValueMap();
    std::error_code ec;
    std::filesystem::remove(platform::LocalStore::folder() / (std::string(kGamepadStore) + ".json"), ec);
  }
};

bool hasButton(const std::string& control, const std::string& id) {
  const auto c = Input::control(control);
  if (!c) return false;
  for (const auto& b : c->buttons) {
    if (b && b->id == id) return true;
  }
  return false;
}

std::string configRow(const SetControls& menu, std::size_t i) {
  return menu._ControlConfig && i < menu._ControlConfig->size() && (*menu._ControlConfig)[i].isText()
             ? (*menu._ControlConfig)[i].text()
             : std::string("-");
}

TEST(InputOrderAcrossDevices, SetAllBindsTheFirstInputOfAFrameWhicheverDeviceItCameFrom) {
  struct Row {
    const char* what;
    bool keyFirst;
  };
  for (const Row& r : {Row{"the key, then the gamepad button", true}, Row{"the gamepad button, then the key", false}}) {
    SCOPED_TRACE(r.what);
    NoSavedGamepad clean;
    Scenario s({.scene = 4});
    s.step(60);
    SetControls* menu = controls_menu_scenario::openMenu(s);
    ASSERT_NE(menu, nullptr);
    platform::Joystick* pad = platform::Joystick::connect("Test Pad", 2, 12, 1);
    // "Set All", the second option: every control in turn from Up, one input each.
    s.tap("Right");
    s.tap("Enter");
    ASSERT_EQ(menu->_ControlstoSet, 7);
    ASSERT_EQ(menu->_CurrentControl, 0);
    const std::string upBefore = configRow(*menu, 0);

    if (r.keyFirst) {
      s.pressKey(kH);
      pad->buttonDown(3);
    } else {
      pad->buttonDown(3);
      s.pressKey(kH);
    }
    s.step();
    EXPECT_EQ(menu->_ControlstoSet, 6) << "one input taken in the frame";
    if (r.keyFirst) {
      ASSERT_NE(Input::getKeys("Up"), nullptr);
      EXPECT_EQ(*Input::getKeys("Up"), std::vector<int32_t>{kH});
      EXPECT_FALSE(hasButton("Up", "0, 3"));
      EXPECT_EQ(configRow(*menu, 0), upBefore) << "the gamepad row keeps what it had";
    } else {
      EXPECT_TRUE(hasButton("Up", "0, 3"));
      EXPECT_EQ(configRow(*menu, 0), "Up/0, 3");
      ASSERT_NE(Input::getKeys("Up"), nullptr);
      EXPECT_EQ(*Input::getKeys("Up"), std::vector<int32_t>{kettrin::Key::UP}) << "the key came second";
    }
    s.releaseKey(kH);
    pad->buttonUp(3);
    s.step(2);
    EXPECT_EQ(menu->_ControlstoSet, 6) << "releases are no input to take";
    // Nothing of that frame reached the next control.
    EXPECT_NE(*Input::getKeys("Down"), std::vector<int32_t>{kH});
    EXPECT_FALSE(hasButton("Down", "0, 3"));
  }
}

// From the options to the title: Down pressed in the frame that makes the switch leaves the
// title's finger on its first row (NEW GAME); a Down after it moves the finger.
TEST(InputOrderAcrossDevices, AKeyOfTheSwitchFrameIsNoNewPressInTheNextScene) {
  namespace game = scripts::game;
  Scenario s({.scene = game::scene::BACK_TO_TITLE_MENU});
  ASSERT_TRUE(s.stepUntil([] { return !Script::isTransitioning(); }, 300));
  s.step(5);
  Script::switchScene(game::scene::TITLE);
  // The leave of a switch without transitions is over at once: the next frame makes it.
  ASSERT_NE(s.engine().leave, nullptr);
  ASSERT_TRUE(s.engine().leave->isComplete());
  s.pressKey(Key::DOWN);
  s.step();
  ASSERT_EQ(s.sceneID(), game::scene::TITLE);
  EXPECT_TRUE(Input::check("Down")) << "still held";
  s.step(5);
  s.releaseKey(Key::DOWN);
  s.step(5);
  const auto row = [&s] {
    const auto* finger = s.actor(game::actortype::MENU_FINGER);
    return finger ? finger->getY() : -1.0;
  };
  const double first = row();
  EXPECT_NEAR(first, 194, 1) << "the finger stays on NEW GAME";
  s.tap("Down");
  s.step(2);
  EXPECT_NEAR(row(), 222, 1) << "a Down of the title's own moves it";
}

}  // namespace input_order_test
