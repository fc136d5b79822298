// The controls menu in the stand-in world: the start-up builds the bindings, scene 40 rebinds
// keys and a gamepad button, the new bindings work in play at once and, through the save the
// game leaves, after the game is started again; Defaults restores the shipped keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/Key.h"
#include "engine/models/actor/ActorType.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Font.h"
#include "engine/behavior/Script.h"
#include "platform/store/LocalStore.h"
#include "platform/app/KeyCodes.h"
#include "platform/input/Gamepads.h"
#include "scripts/GameState.h"
#include "scripts/controls/FontbyName.h"
#include "scripts/controls/SetControls.h"
#include "support/scenario/Scenario.h"
#include "ControlsMenuScenario.h"

using kettrin::Input;
using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using platform::Value;
using scripts::controls::SetControls;

// Helpers and tests in a namespace of this file, so that no name meets another file's.
namespace controls_menu_test {

using controls_menu_scenario::menuOf;
using controls_menu_scenario::openMenu;

constexpr int32_t kX = 88, kC = 67, kZ = 90;
constexpr int kJumpRow = 5, kAttackRow = 4;
constexpr const char* kGamepadStore = "_jc-GamepadFile";

// No gamepad bindings saved by an earlier test of this process.
void forgetSavedGamepad() {
  platform::LocalStore::open(kGamepadStore).data() = platform::ValueMap();
  std::error_code ec;
  std::filesystem::remove(platform::LocalStore::folder() / (std::string(kGamepadStore) + ".json"), ec);
}

std::vector<int32_t> keysOf(const std::string& control) {
  const std::vector<int32_t>* keys = Input::getKeys(control);
  return keys ? *keys : std::vector<int32_t>{};
}

// The game's start in scene 4: its script shouts SetupControls at 100 ms and loads the save at
// 500 ms.
void startUp(Scenario& s) { s.step(60); }

// The first key of the key list at i of a keyboard configuration; -1 for none.
int32_t firstKeyAt(const Value& config, std::size_t i) {
  if (!config.isList() || i >= config.list()->size()) return -1;
  const Value& keys = (*config.list())[i];
  return keys.isList() && keys.list()->size() == 1 ? static_cast<int32_t>(platform::asNumber(keys.list()->front())) : -1;
}

std::string text(const platform::ListPtr& list, std::size_t i) {
  return list && i < list->size() && (*list)[i].isText() ? (*list)[i].text() : std::string("-");
}

void tapKey(Scenario& s, int32_t code) {
  s.pressKey(code);
  s.step();
  s.releaseKey(code);
  s.step();
}

// In the option level: the option at `index` chosen with Right and Enter.
void chooseOption(Scenario& s, int index) {
  for (int i = 0; i < index; ++i) s.tap("Right");
  s.tap("Enter");
}

// "Set Control", the cursor down to the row, Enter, then the new key.
void rebindRow(Scenario& s, int row, int32_t code) {
  chooseOption(s, 0);
  for (int i = 0; i < row; ++i) s.tap("Down");
  s.tap("Enter");
  tapKey(s, code);
}

// Into a play scene with the player, then the key: whether it paused the game.
bool pausesWith(Scenario& s, int32_t key) {
  constexpr int32_t kPlayScene = 9;
  // The player comes with the scene, as the game's own scene changes bring it.
  auto* player = dynamic_cast<kettrin::models::actor::ActorType*>(
      kettrin::Data::get()->resources->get(scripts::game::actortype::PLAYER).get());
  if (player == nullptr) return false;
  s.engine().createActorInNextScene(player, 192, 200, 1);
  Script::switchScene(kPlayScene);
  if (!s.stepUntil([&] { return s.sceneID() == kPlayScene && !Script::isTransitioning(); }, 300)) return false;
  s.step(30);
  tapKey(s, key);
  s.step();
  return s.engine().isPaused();
}

std::vector<std::pair<std::string, Value>> asStart(const platform::ValueMap& saved) {
  std::vector<std::pair<std::string, Value>> out;
  for (const auto& [name, value] : saved) out.emplace_back(name, value);
  return out;
}



TEST(ControlsMenu, ARemappedKeyWorksInPlayAtOnceAndAfterARestart) {
  forgetSavedGamepad();
  std::optional<platform::ValueMap> saved;
  {
    Scenario s({.scene = 4});
    startUp(s);
    EXPECT_EQ(keysOf("Jump"), std::vector<int32_t>{kX});
    ASSERT_TRUE(s.attribute("KeyboardConfig").isList()) << "built from the shipped keys";
    EXPECT_EQ(s.attribute("KeyboardDefault").list()->size(), 7u);

    SetControls* menu = openMenu(s);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->_MenuMode, SetControls::PICK_OPTION);
    rebindRow(s, kJumpRow, kZ);
    EXPECT_EQ(menu->_CurrentControl, kJumpRow);
    EXPECT_EQ(keysOf("Jump"), std::vector<int32_t>{kZ});
    EXPECT_EQ(firstKeyAt(s.attribute("KeyboardConfig"), kJumpRow), kZ);
    EXPECT_TRUE(s.played(scripts::game::sound::REVEAL)) << "the capture sound";
    // A gamepad button for Jump too, armed as the select key arms it.
    s.tap("Enter");
    menu->onGamepadCaptured("0, 3");
    s.step();  // the menu is drawn before it takes the next input
    EXPECT_EQ(text(menu->_ControlConfig, kJumpRow), "Jump/0, 3");

    // Back to the options, then into play.
    s.tap("Esc");
    EXPECT_EQ(menu->_MenuMode, SetControls::PICK_OPTION);
    s.tap("Esc");
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 41 && !Script::isTransitioning(); }, 200));
    Script::switchScene(8);
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 8; }, 200));
    s.pressKey(kZ);
    s.step(2);
    EXPECT_TRUE(Script::isKeyDown("Jump")) << "the new key jumps";
    s.releaseKey(kZ);
    s.step(2);
    s.pressKey(kX);
    s.step(2);
    EXPECT_FALSE(Script::isKeyDown("Jump")) << "the old key no longer does";
    s.releaseKey(kX);
    Script::saveGame(scripts::game::SAVE_NAME);
    saved = s.saved();
  }
  ASSERT_TRUE(saved.has_value());

  Scenario again({.scene = 4, .save = asStart(*saved)});
  startUp(again);
  again.step(60);
  EXPECT_EQ(keysOf("Jump"), std::vector<int32_t>{kZ}) << "the remap holds after the restart";
  ASSERT_EQ(Input::control("Jump")->buttons.size(), 1u);
  EXPECT_EQ(Input::control("Jump")->buttons[0]->id, "0, 3") << "so does the gamepad's";
  EXPECT_EQ(text(again.attribute("ControlConfig").list(), kJumpRow), "Jump/0, 3");
  again.pressKey(kZ);
  again.step(2);
  EXPECT_TRUE(Script::isKeyDown("Jump"));
  again.releaseKey(kZ);
  again.step(2);

  // Defaults gives every control its shipped key again.
  SetControls* menu = openMenu(again);
  ASSERT_NE(menu, nullptr);
  chooseOption(again, 2);
  EXPECT_EQ(keysOf("Jump"), std::vector<int32_t>{kX});
  EXPECT_EQ(keysOf("Shoot"), std::vector<int32_t>{kC});
  EXPECT_EQ(firstKeyAt(again.attribute("KeyboardConfig"), kJumpRow), kX);
  // The stand-in world's menu finds every font, image and control it names.
  for (const char* fault : {"Set Controls:", "doesn't exist", "Resize Scene Menu Window", "No control named"}) {
    EXPECT_FALSE(again.logged(fault)) << fault;
  }
}

// Keys that German and French layouts deliver, bound in the menu: each works in play, shows
// its name in the menu's font, and holds after the game is started again.
TEST(ControlsMenu, KeysOfGermanAndFrenchLayoutsAreBoundShownAndKeptOverARestart) {
  struct LayoutKey {
    const char* what;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int row;
    const char* control;
    const char* name;
  };
  const LayoutKey keys[] = {
      {"German o umlaut", 0xF6, SDL_SCANCODE_SEMICOLON, kAttackRow, "Shoot", "\u00D6"},
      {"French dollar", SDLK_DOLLAR, SDL_SCANCODE_RIGHTBRACKET, kJumpRow, "Jump", "$"},
      {"French u grave", 0xF9, SDL_SCANCODE_APOSTROPHE, 2, "Left", "\u00D9"},
      {"French semicolon", SDLK_SEMICOLON, SDL_SCANCODE_COMMA, 3, "Right", "SEMICOLON"},
  };
  const auto codeOf = [](const LayoutKey& k) { return platform::KeyCodes::fromSdl(k.sym, k.scancode); };
  forgetSavedGamepad();
  std::optional<platform::ValueMap> saved;
  {
    Scenario s({.scene = 4});
    startUp(s);
    SetControls* menu = openMenu(s);
    ASSERT_NE(menu, nullptr);
    kettrin::models::Font* font = scripts::controls::FontbyName::_customBlock_FontbyName("MenuFont");
    ASSERT_TRUE(font != nullptr && font->font != nullptr);
    for (const LayoutKey& k : keys) {
      SCOPED_TRACE(k.what);
      // The cursor stays where the last rebinding left it.
      chooseOption(s, 0);
      for (int i = 0; i < 7 && menu->_CurrentControl != k.row; ++i) s.tap("Down");
      s.tap("Enter");
      tapKey(s, codeOf(k));
      EXPECT_EQ(keysOf(k.control), std::vector<int32_t>{codeOf(k)});
      EXPECT_EQ(firstKeyAt(s.attribute("KeyboardConfig"), static_cast<std::size_t>(k.row)), codeOf(k));
      const std::string name = kettrin::Key::nameOfKey(codeOf(k)).value_or("");
      EXPECT_EQ(name, k.name);
      EXPECT_GT(font->font->getTextWidth(name), 0) << "the menu's font draws the name";
      s.tap("Esc");
    }
    s.tap("Esc");
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 41 && !Script::isTransitioning(); }, 200));
    Script::saveGame(scripts::game::SAVE_NAME);
    saved = s.saved();
  }
  ASSERT_TRUE(saved.has_value());
  Scenario again({.scene = 4, .save = asStart(*saved)});
  startUp(again);
  for (const LayoutKey& k : keys) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(keysOf(k.control), std::vector<int32_t>{codeOf(k)}) << "kept over the restart";
    again.pressKey(codeOf(k));
    again.step();
    EXPECT_TRUE(Script::isKeyDown(k.control));
    again.releaseKey(codeOf(k));
    again.step();
  }
}

TEST(ControlsMenu, SetAllTakesOneKeyPerControlAndASwapExchangesKeys) {
  forgetSavedGamepad();
  Scenario s({.scene = 4});
  startUp(s);
  SetControls* menu = openMenu(s);
  ASSERT_NE(menu, nullptr);

  // Jump takes Attack's key; Attack takes Jump's old one.
  rebindRow(s, kJumpRow, kC);
  EXPECT_TRUE(menu->_UsedControl);
  EXPECT_EQ(keysOf("Jump"), std::vector<int32_t>{kC});
  EXPECT_EQ(keysOf("Shoot"), std::vector<int32_t>{kX});
  EXPECT_EQ(firstKeyAt(s.attribute("KeyboardConfig"), kAttackRow), kX);
  EXPECT_EQ(firstKeyAt(s.attribute("KeyboardConfig"), kJumpRow), kC);
  s.tap("Esc");

  chooseOption(s, 1);
  EXPECT_EQ(menu->_ControlstoSet, 7);
  const std::size_t soundsBefore = s.sounds().size();
  const char* controls[] = {"Up", "Down", "Left", "Right", "Shoot", "Jump", "Enter"};
  for (int i = 0; i < 7; ++i) tapKey(s, 72 + i);  // H to N, bound to nothing
  EXPECT_EQ(menu->_ControlstoSet, 0);
  EXPECT_EQ(menu->_CurrentControl, 6);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(keysOf(controls[i]), std::vector<int32_t>{72 + i}) << controls[i];
  for (std::size_t i = soundsBefore; i < s.sounds().size(); ++i) {
    EXPECT_NE(s.sounds()[i].soundID, scripts::game::sound::MENU_CURSOR) << "no cycle sound while Set All advances";
  }
}

TEST(ControlsMenu, HoldingDownRepeatsAtTheRepeatTimes) {
  forgetSavedGamepad();
  Scenario s({.scene = 4});
  startUp(s);
  SetControls* menu = openMenu(s);
  ASSERT_NE(menu, nullptr);
  chooseOption(s, 0);
  ASSERT_EQ(menu->_MenuMode, SetControls::PICK_CONTROL);
  std::vector<double> movedAt;
  s.press("Down");
  s.step();
  EXPECT_EQ(menu->_CurrentControl, 1) << "the press moves once";
  double last = menu->_CurrentControl;
  for (int i = 0; i < 55; ++i) {
    s.step();
    if (menu->_CurrentControl != last) movedAt.push_back(menu->_FastMoveCounter);
    last = menu->_CurrentControl;
  }
  s.release("Down");
  EXPECT_EQ(movedAt, (std::vector<double>{30, 40, 50}));
}

TEST(ControlsMenu, ClosingTwiceNeverTearsDownTheMenuOpenedAfterwards) {
  forgetSavedGamepad();
  Scenario s({.scene = 4});
  startUp(s);
  SetControls* menu = openMenu(s);
  ASSERT_NE(menu, nullptr);
  // Opening fades in here, as it does in a menu that closes without switching scene.
  menu->_SwitchScenetoClose = false;
  menu->_customEvent_CloseMenu();
  s.step(10);
  menu->_customEvent_CloseMenu();
  ASSERT_TRUE(s.stepUntil([&] { return !menu->_MenuOpen; }, 100));
  menu->_customEvent_CallControls();
  s.step(40);
  EXPECT_TRUE(menu->_MenuOpen) << "no earlier fade's end closes the new menu";
  EXPECT_FALSE(menu->_StoppedMenu);
}

// A hide or show from another menu during the opening or the closing fade changes the fade,
// never its end: the opening still takes the stop away, the closing still tears down.
TEST(ControlsMenu, AHideOrShowDuringAFadeLeavesTheFadesEndInPlace) {
  forgetSavedGamepad();
  Scenario s({.scene = 4});
  startUp(s);
  SetControls* menu = openMenu(s);
  ASSERT_NE(menu, nullptr);
  menu->_SwitchScenetoClose = false;
  const int fadeSteps = static_cast<int>(menu->_FadeTime * 100);
  struct Case {
    const char* what;
    void (SetControls::*start)();
    void (SetControls::*during)();
  };
  const Case cases[] = {
      {"hide while opening", &SetControls::_customEvent_CallControls, &SetControls::_customEvent_HideMenu},
      {"show while opening", &SetControls::_customEvent_CallControls, &SetControls::_customEvent_ShowMenu},
      {"hide while closing by back", &SetControls::_customEvent_CloseControls, &SetControls::_customEvent_HideMenu},
      {"show while closing", &SetControls::_customEvent_CloseMenu, &SetControls::_customEvent_ShowMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool opening = c.start == &SetControls::_customEvent_CallControls;
    // Closed before an opening, open and taking input before a closing.
    if (opening && menu->_MenuOpen) {
      menu->_customEvent_CloseMenu();
      ASSERT_TRUE(s.stepUntil([&] { return !menu->_MenuOpen; }, fadeSteps + 5));
    }
    if (!opening && !menu->_MenuOpen) {
      menu->_customEvent_CallControls();
      ASSERT_TRUE(s.stepUntil([&] { return !menu->_StoppedMenu; }, fadeSteps + 5));
    }
    menu->_Hide = false;
    (menu->*c.start)();
    s.step(fadeSteps / 2);
    (menu->*c.during)();
    s.step(fadeSteps + 5);
    if (opening) {
      EXPECT_TRUE(menu->_MenuOpen);
      EXPECT_FALSE(menu->_StoppedMenu) << "the opening's end restarted the menu";
      if (c.during == &SetControls::_customEvent_HideMenu) { EXPECT_TRUE(menu->_Hide) << "and the hide's end hid it"; }
    } else {
      EXPECT_FALSE(menu->_MenuOpen) << "the closing's end tore the menu down";
    }
  }
}

// Each fade ends only its own fade: a closing begun during the opening's fade (or during the
// restart's 20 ms after it) keeps the menu stopped until its teardown; a show during a hide's
// fade leaves the menu shown, a hide during a show's fade leaves it hidden, and a later hide
// still hides.
TEST(ControlsMenu, AFadesEndNeverActsOnALaterOpeningClosingHideOrShow) {
  forgetSavedGamepad();
  Scenario s({.scene = 4});
  startUp(s);
  SetControls* menu = openMenu(s);
  ASSERT_NE(menu, nullptr);
  menu->_SwitchScenetoClose = false;
  const int fadeSteps = static_cast<int>(menu->_FadeTime * 100);
  ASSERT_GT(fadeSteps, 4);
  const auto closeAndWait = [&] {
    if (!menu->_MenuOpen) return;
    menu->_customEvent_CloseMenu();
    ASSERT_TRUE(s.stepUntil([&] { return !menu->_MenuOpen; }, fadeSteps + 5));
  };
  const auto openAndWait = [&] {
    menu->_customEvent_CallControls();
    ASSERT_TRUE(s.stepUntil([&] { return !menu->_StoppedMenu; }, fadeSteps + 5));
  };

  struct Closing {
    const char* what;
    int stepsAfterOpening;  // when the closing comes
    bool byBack;            // CloseControls from the options, else CloseMenu
  };
  const Closing closings[] = {
      {"CloseMenu halfway through the opening's fade", fadeSteps / 2, false},
      {"CloseMenu right at the opening's end, before the restart's 20 ms", fadeSteps, false},
      {"back halfway through the opening's fade", fadeSteps / 2, true},
  };
  for (const Closing& c : closings) {
    SCOPED_TRACE(c.what);
    closeAndWait();
    menu->_customEvent_CallControls();
    ASSERT_EQ(menu->_MenuMode, SetControls::PICK_OPTION);
    s.step(c.stepsAfterOpening);
    ASSERT_TRUE(menu->_MenuOpen);
    c.byBack ? menu->_customEvent_CloseControls() : menu->_customEvent_CloseMenu();
    bool tookInput = false;
    for (int i = 0; i < fadeSteps + 5 && menu->_MenuOpen; ++i) {
      s.step();
      if (menu->_MenuOpen && !menu->_StoppedMenu) tookInput = true;
    }
    EXPECT_FALSE(tookInput) << "a closing menu is stopped until its teardown";
    EXPECT_FALSE(menu->_MenuOpen) << "the closing tore the menu down";
  }

  struct Visibility {
    const char* what;
    std::vector<void (SetControls::*)()> events;  // a fade's half apart, the first on a shown menu
    bool hidden;
  };
  const Visibility visibility[] = {
      {"show during the hide's fade", {&SetControls::_customEvent_HideMenu, &SetControls::_customEvent_ShowMenu},
       false},
      {"hide during the show's fade", {&SetControls::_customEvent_ShowMenu, &SetControls::_customEvent_HideMenu},
       true},
      {"hide, show, hide",
       {&SetControls::_customEvent_HideMenu, &SetControls::_customEvent_ShowMenu, &SetControls::_customEvent_HideMenu},
       true},
  };
  for (const Visibility& v : visibility) {
    SCOPED_TRACE(v.what);
    closeAndWait();
    menu->_Hide = false;
    openAndWait();
    for (auto event : v.events) {
      (menu->*event)();
      s.step(fadeSteps / 2);
    }
    s.step(fadeSteps + 5);
    EXPECT_TRUE(menu->_MenuOpen);
    EXPECT_EQ(menu->_Hide, v.hidden);
    EXPECT_EQ(menu->_MenuOpacity, v.hidden ? 0 : 100);
    if (!v.hidden) {
      ASSERT_NE(menu->_MenuInstance, nullptr) << "the shown menu is drawn";
      EXPECT_NE(menu->_MenuInstance->parent(), nullptr);
      EXPECT_DOUBLE_EQ(menu->_MenuInstance->alpha(), 1.0);
    }
  }
}

// Escape bound to any row through the menu, by a player who has only the keyboard: the
// control that had Escape (Esc: back in every menu, pause) takes the key the row gave up, as
// two listed controls exchange keys, so that key leaves the controls menu, goes back from the
// options to the title and pauses the game, now and after a save and a restart.
TEST(ControlsMenu, EscapeBoundToAnyRowLeavesTheMenusAndThePauseAKey) {
  constexpr int32_t kEscape = 27;
  struct Row {
    const char* control;
    int32_t shippedKey;
  };
  const Row rows[] = {{"Up", 38},    {"Down", 40}, {"Left", 37}, {"Right", 39},
                      {"Shoot", 67}, {"Jump", 88}, {"Enter", 13}};
  for (int row = 0; row < 7; ++row) {
    SCOPED_TRACE(rows[row].control);
    forgetSavedGamepad();
    std::optional<platform::ValueMap> saved;
    {
      Scenario s({.scene = 4});
      startUp(s);
      SetControls* menu = openMenu(s);
      ASSERT_NE(menu, nullptr);
      rebindRow(s, row, kEscape);
      EXPECT_EQ(keysOf(rows[row].control), std::vector<int32_t>{kEscape});
      EXPECT_EQ(firstKeyAt(s.attribute("KeyboardConfig"), static_cast<std::size_t>(row)), kEscape);
      const std::vector<int32_t> back = keysOf("Esc");
      ASSERT_EQ(back, std::vector<int32_t>{rows[row].shippedKey}) << "Esc takes the key the row gave up";

      // Back from the list of controls to the options, then out of the menu to the options.
      tapKey(s, back[0]);
      EXPECT_EQ(menu->_MenuMode, SetControls::PICK_OPTION);
      tapKey(s, back[0]);
      ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 41 && !Script::isTransitioning(); }, 200));
      // Back from the options to the title.
      tapKey(s, back[0]);
      EXPECT_TRUE(s.stepUntil(
          [&] { return s.sceneID() == scripts::game::scene::TITLE && !Script::isTransitioning(); }, 300));
      EXPECT_TRUE(pausesWith(s, back[0]));
      Script::saveGame(scripts::game::SAVE_NAME);
      saved = s.saved();
    }
    ASSERT_TRUE(saved.has_value());
    Scenario again({.scene = 4, .save = asStart(*saved)});
    startUp(again);
    EXPECT_EQ(keysOf(rows[row].control), std::vector<int32_t>{kEscape}) << "the remap holds after the restart";
    ASSERT_EQ(keysOf("Esc"), std::vector<int32_t>{rows[row].shippedKey}) << "and so does the back key";
    EXPECT_TRUE(pausesWith(again, rows[row].shippedKey));
    again.step(30);

    // The menu's Defaults gives every row its shipped key, and Esc its Escape.
    SetControls* menu = openMenu(again);
    ASSERT_NE(menu, nullptr);
    menu->_customEvent_SetDefault();
    for (const Row& r : rows) EXPECT_EQ(keysOf(r.control), std::vector<int32_t>{r.shippedKey}) << r.control;
    EXPECT_EQ(keysOf("Esc"), std::vector<int32_t>{kEscape});
  }
}

// Defaults, in the same run as the remap that moved the back key: the menus' own keys are
// shipped keys again at once, the back key and the pause on Escape, and the key the back key
// borrowed no longer backs out.
TEST(ControlsMenu, DefaultsGivesTheMenusTheirShippedKeysAtOnce) {
  constexpr int32_t kEscape = 27, kEnter = 13, kRight = 39, kSpace = 32;
  struct Shipped {
    const char* control;
    int32_t key;
  };
  // The menu keys and the rows, with the keys of the shipped configuration.
  const Shipped shipped[] = {{"Esc", kEscape}, {"Enter", kEnter}, {"Up", 38}, {"Down", 40}, {"Left", 37},
                             {"Right", kRight}, {"Shoot", kC},   {"Jump", kX}};
  const std::vector<std::pair<int, int32_t>> remaps[] = {
      {{kJumpRow, kEscape}},                  // Jump takes Escape: Esc borrows X
      {{kJumpRow, kSpace}, {kJumpRow, kEscape}},  // Jump on Space first: Esc borrows Space
  };
  for (const auto& remap : remaps) {
    SCOPED_TRACE(remap.size() == 1 ? "Jump <- Escape" : "Jump <- Space, then Jump <- Escape");
    forgetSavedGamepad();
    Scenario s({.scene = 4});
    startUp(s);
    SetControls* menu = openMenu(s);
    ASSERT_NE(menu, nullptr);
    int32_t borrowed = kX;
    bool first = true;
    for (const auto& [row, key] : remap) {
      borrowed = keysOf("Jump").empty() ? 0 : keysOf("Jump").front();
      if (first) {
        rebindRow(s, row, key);
      } else {
        // The cursor stays on the row set last.
        chooseOption(s, 0);
        s.tap("Enter");
        tapKey(s, key);
      }
      first = false;
      const int32_t back = keysOf("Esc").empty() ? kEscape : keysOf("Esc").front();
      tapKey(s, back);  // from the rows back to the options
      ASSERT_EQ(menu->_MenuMode, SetControls::PICK_OPTION);
    }
    ASSERT_EQ(keysOf("Esc"), std::vector<int32_t>{borrowed}) << "the back key borrowed the key Jump gave up";
    // "Defaults" is the third option: Right twice, then Enter.
    tapKey(s, kRight);
    tapKey(s, kRight);
    tapKey(s, kEnter);
    s.step(2);
    for (const Shipped& k : shipped) EXPECT_EQ(keysOf(k.control), std::vector<int32_t>{k.key}) << k.control;
    tapKey(s, borrowed);
    s.step(60);
    EXPECT_EQ(s.sceneID(), 40) << "the borrowed key no longer backs out";
    EXPECT_TRUE(menu->_MenuOpen);
    EXPECT_EQ(menu->_MenuMode, SetControls::PICK_OPTION);
    tapKey(s, kEscape);
    EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == 41 && !Script::isTransitioning(); }, 200)) << "Escape backs out";
    EXPECT_TRUE(pausesWith(s, kEscape)) << "and pauses";
  }
}

// Only the game's start applies the saved remaps: a later SetupControls, in the menu's scene
// or once more in the start-up scene, removes no binding and applies no keyboard key.
TEST(ControlsMenu, ALaterSetupControlsLeavesTheRunningGamesBindingsAlone) {
  constexpr int32_t kH = 72, kK = 75, kLeft = 37;
  const auto savedKeys = [] {
    Value config = Value::newList();
    for (const int32_t code : {38, 40, 37, 39, 67, static_cast<int>(kZ), 13}) {
      config.list()->push_back(Value::list({Value(code)}));
    }
    return config;
  };
  const auto laterSetup = [&](Scenario& s) {
    Input::unmapKeyboardFromControl("Jump");
    Input::mapKey(kH, "Jump");  // a remap not saved yet
    Input::mapKey(kK, "Left");  // a second key
    Script::shoutToScene(std::string(scripts::game::msg::CUSTOM_EVENT) + scripts::game::msg::SETUP_CONTROLS);
    EXPECT_EQ(keysOf("Jump"), std::vector<int32_t>{kH}) << "the remap stays";
    EXPECT_EQ(keysOf("Left"), (std::vector<int32_t>{kLeft, kK})) << "no key removed";
    s.step();
  };
  {
    SCOPED_TRACE("in the menu's scene");
    forgetSavedGamepad();
    Scenario s({.scene = 4, .save = {{{"KeyboardConfig", savedKeys()}}}});
    startUp(s);
    EXPECT_EQ(keysOf("Jump"), std::vector<int32_t>{kZ}) << "the saved remap applied at the start";
    ASSERT_NE(openMenu(s), nullptr);
    laterSetup(s);
  }
  {
    SCOPED_TRACE("once more in the start-up scene");
    forgetSavedGamepad();
    Scenario s({.scene = 4, .save = {{{"KeyboardConfig", savedKeys()}}}});
    s.step(20);
    ASSERT_EQ(s.sceneID(), 4);
    EXPECT_EQ(keysOf("Jump"), std::vector<int32_t>{kZ});
    laterSetup(s);
  }
}

TEST(ControlsMenu, BindingsEventsKeepWhatTheyCannotRestore) {
  forgetSavedGamepad();
  Scenario s({.scene = 4});
  startUp(s);
  SetControls* menu = openMenu(s);
  ASSERT_NE(menu, nullptr);
  const auto padsOfJump = [] { return Input::control("Jump")->buttons.size(); };
  ASSERT_EQ(padsOfJump(), 1u);

  // Nothing saved: loading keeps the gamepad bindings and the dead zone.
  Input::setJoySensitivity(0.3);
  menu->_customEvent_LoadControls();
  EXPECT_EQ(padsOfJump(), 1u);
  EXPECT_EQ(Input::_joySensitivity, 0.3);

  // No keyboard defaults recorded: Defaults leaves the keys and restores the pads.
  rebindRow(s, kJumpRow, kZ);
  s.setAttribute("KeyboardDefault", Value::newList());
  Input::unmapJoystickFromControl("Jump");
  menu->_customEvent_SetDefault();
  EXPECT_EQ(keysOf("Jump"), std::vector<int32_t>{kZ});
  EXPECT_EQ(padsOfJump(), 1u);
  EXPECT_EQ(text(menu->_ControlConfig, kJumpRow), "Jump/0, 1");

  // A gamepad input moved from an entry that lists it with another leaves that entry.
  menu->_ControlstoSet = 1;
  menu->_CurrentControl = kJumpRow;
  menu->_ControlOn = true;
  menu->onGamepadCaptured("0, -axis 1");
  EXPECT_EQ(text(menu->_ControlConfig, 0), "Up/0, up hat");
  EXPECT_EQ(text(menu->_ControlConfig, kJumpRow), "Jump/0, -axis 1");
  EXPECT_EQ(text(menu->_GamepadValues, kJumpRow), "L. Analog Up");
  EXPECT_EQ(Input::control("Up")->buttons.size(), 1u);

  // A gamepad save name that would leave the store folder is refused.
  menu->_GamepadSaveName = "../GamepadFile";
  menu->_customEvent_SetDefault();
  EXPECT_TRUE(s.logged("Refused the gamepad save name"));

  // Game attributes that hold no list where the events record the defaults and read the
  // keyboard configuration (here none at all, as for a script left without its engine): they
  // record nothing and reach past no list, and the gamepad bindings are kept.
  kettrin::Engine* const engine = Script::engine;
  Script::engine = nullptr;
  menu->_customEvent_SetupControls();
  menu->_customEvent_SetDefault();
  Script::engine = engine;
  EXPECT_EQ(padsOfJump(), 1u);
}

}  // namespace controls_menu_test
