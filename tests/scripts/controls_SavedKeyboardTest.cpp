// The keyboard configuration kept in the save "mySave" and applied at start-up: entries that
// cannot bind their control are skipped with one error line each, naming the save and the
// control, and every control of the stand-in world still answers to a key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "platform/store/LocalStore.h"
#include "scripts/controls/SetControls.h"
#include "support/scenario/Scenario.h"
#include "ControlsMenuScenario.h"

using kettrin::Input;
using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using platform::Value;

namespace saved_keyboard_test {

// The controls of "Controls List" in its order, and their shipped keys (the configuration's
// "keys": the arrows, C, X and Enter).
struct Control {
  const char* name;
  int32_t key;
};
const std::vector<Control> kControls = {{"Up", 38},    {"Down", 40}, {"Left", 37}, {"Right", 39},
                                        {"Shoot", 67}, {"Jump", 88}, {"Enter", 13}};
constexpr int32_t kZ = 90;

std::vector<int32_t> keysOf(const std::string& control) {
  const std::vector<int32_t>* keys = Input::getKeys(control);
  return keys ? *keys : std::vector<int32_t>{};
}

// The game's start in scene 4: SetupControls at 100 ms, the save loaded at 500 ms.
void startUp(Scenario& s) { s.step(60); }

// The error lines about the save "mySave".
std::vector<std::string> saveErrors(const Scenario& s) {
  std::vector<std::string> out;
  for (const std::string& line : s.errors()) {
    if (line.find("Save \"mySave\"") != std::string::npos) out.push_back(line);
  }
  return out;
}

// Each control's key, pressed in play, holds the control down.
void expectEveryControlAnswers(Scenario& s, const std::vector<int32_t>& keys) {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    SCOPED_TRACE(kControls[i].name);
    EXPECT_EQ(keysOf(kControls[i].name), std::vector<int32_t>{keys[i]});
    s.pressKey(keys[i]);
    s.step(2);
    EXPECT_TRUE(Script::isKeyDown(kControls[i].name));
    s.releaseKey(keys[i]);
    s.step(2);
    EXPECT_FALSE(Script::isKeyDown(kControls[i].name));
  }
}

Value codes(std::initializer_list<Value> items) { return Value::list(items); }

TEST(SavedKeyboard, EntriesThatAreNoKeyListsAreSkippedByControlAndEveryControlStillAnswers) {
  Value million = Value::newList();
  million.list()->assign(1000000, Value(13));
  // Up to Enter: a text, an empty list, a list of text, a fraction, a code past every key, Z
  // (the one usable binding, for Jump), a million codes.
  const Value config = codes({Value("junk"), codes({}), codes({Value("x")}), codes({Value(39.5)}),
                              codes({Value(99999)}), codes({Value(kZ)}), million});
  Scenario s({.scene = 4, .save = std::vector<std::pair<std::string, Value>>{{"KeyboardConfig", config}}});
  startUp(s);

  std::vector<int32_t> keys;
  for (const Control& c : kControls) keys.push_back(c.key);
  keys[5] = kZ;
  expectEveryControlAnswers(s, keys);

  // One line for each skipped control, naming the save and the control; none for Jump.
  const std::vector<std::string> errors = saveErrors(s);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Up", "is no list of key codes"},    {"Down", "holds no key code"},        {"Left", "holds x, no key code"},
      {"Right", "holds 39.5, no key code"}, {"Shoot", "holds 99999, no key code"}, {"Enter", "holds 1000000 entries"}};
  ASSERT_EQ(errors.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string want = "Save \"mySave\": the KeyboardConfig entry of " + expected[i].first + " " +
                             expected[i].second + "; it keeps its key";
    EXPECT_NE(errors[i].find(want), std::string::npos) << errors[i];
  }
  // The configuration holds what is bound: the defaults where the save was skipped.
  const Value kept = s.attribute("KeyboardConfig");
  ASSERT_TRUE(kept.isList());
  ASSERT_EQ(kept.list()->size(), kControls.size());
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    const Value& entry = (*kept.list())[i];
    ASSERT_TRUE(entry.isList()) << i;
    ASSERT_EQ(entry.list()->size(), 1u) << i;
    EXPECT_EQ(entry.list()->front().number(), keys[i]) << i;
  }
}

TEST(SavedKeyboard, EntriesPastTheControlsAndAConfigurationThatIsNoListAreIgnoredInOneLine) {
  // Every control's entry usable (Jump on Z), then a million more.
  Value config = Value::newList();
  for (const Control& c : kControls) config.list()->push_back(codes({Value(c.key == 88 ? kZ : c.key)}));
  config.list()->resize(kControls.size() + 1000000, Value(5));
  {
    Scenario s({.scene = 4, .save = std::vector<std::pair<std::string, Value>>{{"KeyboardConfig", config}}});
    startUp(s);
    std::vector<int32_t> keys;
    for (const Control& c : kControls) keys.push_back(c.key == 88 ? kZ : c.key);
    expectEveryControlAnswers(s, keys);
    const std::vector<std::string> errors = saveErrors(s);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Save \"mySave\": its KeyboardConfig holds 1000000 entries past the last control; they "
                             "are ignored"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(s.attribute("KeyboardConfig").list()->size(), kControls.size());
  }
  // A configuration that is no list at all: every control keeps its shipped key.
  Scenario s({.scene = 4, .save = std::vector<std::pair<std::string, Value>>{{"KeyboardConfig", Value("junk")}}});
  startUp(s);
  std::vector<int32_t> keys;
  for (const Control& c : kControls) keys.push_back(c.key);
  expectEveryControlAnswers(s, keys);
  const std::vector<std::string> errors = saveErrors(s);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Save \"mySave\": its KeyboardConfig is no list; every control keeps its key"),
            std::string::npos)
      << errors[0];
}

// A junk control configuration in the save: each bad entry is logged once, naming the save and
// the control, and stands for the control's gamepad inputs as they are bound; the menu then
// shows every control's own gamepad label, and its Load binds each key to its own control.
TEST(SavedControlConfig, BadEntriesAreSkippedByControlAndTheMenusLoadKeepsEveryKeyOnItsControl) {
  // The labels of the shipped configuration's first gamepad inputs: D-pad, B, A, Start.
  const std::vector<std::string> shippedLabels = {"D-pad Up", "D-pad Down", "D-pad Left", "D-pad Right",
                                                  "B",        "A",          "Start"};
  struct Config {
    const char* what;
    Value config;
    std::vector<std::string> badControls;  // a line each, in order
    bool pastTheEnd;                       // and one line for the entries past the last control
  };
  const std::string longEntry = "Left/" + std::string(100000, '7');
  const Config configs[] = {
      {"junk in every entry",
       codes({Value(""), Value("///"), Value(longEntry), Value(5), Value("Fire/0, 2"), Value("Jump/0, +axis 99999999"),
              Value(std::string("Enter/0, 9\x07\x1b"))}),
       {"Up", "Down", "Left", "Right", "Shoot", "Jump", "Enter"},
       false},
      {"another control's entry first, and two entries more",
       codes({Value("Left/0, left hat"), Value("Down/0, down hat|0, +axis 1"), Value("Left/0, left hat"),
              Value("Right/0, right hat"), Value("Shoot/0, 2"), Value("Jump/0, 1"), Value("Enter/0, 9"),
              Value("Up/0, up hat"), Value("Up/0, 3")}),
       {"Up"},
       true},
  };
  for (const Config& c : configs) {
    SCOPED_TRACE(c.what);
    platform::LocalStore::open("_jc-GamepadFile").data() = platform::ValueMap();
    Scenario s({.scene = 4, .save = std::vector<std::pair<std::string, Value>>{{"ControlConfig", c.config}}});
    startUp(s);
    scripts::controls::SetControls* menu = controls_menu_scenario::openMenu(s);
    ASSERT_NE(menu, nullptr);

    std::vector<std::string> errors;
    for (const std::string& line : saveErrors(s)) {
      if (line.find("ControlConfig") != std::string::npos) errors.push_back(line);
    }
    ASSERT_EQ(errors.size(), c.badControls.size() + (c.pastTheEnd ? 1 : 0));
    for (std::size_t i = 0; i < c.badControls.size(); ++i) {
      EXPECT_NE(errors[i].find("Save \"mySave\": the ControlConfig entry of " + c.badControls[i] + " "),
                std::string::npos)
          << errors[i];
      EXPECT_LT(errors[i].size(), 200u) << "the line does not repeat the junk";
    }
    if (c.pastTheEnd) {
      EXPECT_NE(errors.back().find("2 entries past the last control"), std::string::npos);
    }
    EXPECT_FALSE(s.logged("No control named"));

    ASSERT_NE(menu->_GamepadValues, nullptr);
    ASSERT_EQ(menu->_GamepadValues->size(), kControls.size());
    for (std::size_t i = 0; i < kControls.size(); ++i) {
      EXPECT_EQ((*menu->_GamepadValues)[i].text(), shippedLabels[i]) << kControls[i].name;
    }

    // Load: from Set Control, right three times to Load, then Enter.
    for (int i = 0; i < 3; ++i) s.tap("Right");
    s.tap("Enter");
    std::vector<int32_t> keys;
    for (const Control& k : kControls) keys.push_back(k.key);
    expectEveryControlAnswers(s, keys);
    EXPECT_FALSE(s.logged("No control named"));
    // Opening the menu again finds nothing more to report.
    const std::size_t before = s.errors().size();
    menu->_customEvent_LoadControls();
    EXPECT_EQ(s.errors().size(), before);
  }
}

}  // namespace saved_keyboard_test
