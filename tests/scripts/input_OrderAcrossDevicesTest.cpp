// Input from the keyboard and a gamepad in one frame, as a player meets it: the controls
// menu's Set All takes the first input of a frame, whichever device it came from, so a key
// pressed before a gamepad button binds the key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ControlsMenuScenario.h"
#include "engine/Input.h"
#include "engine/Key.h"
#include "platform/LocalStore.h"
#include "platform/input/Joystick.h"
#include "scripts/controls/SetControls.h"
#include "support/scenario/Scenario.h"

using kettrin::Input;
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

}  // namespace input_order_test
