// The controls menu in the running program: the start-up's bindings, the menu in scene 40
// with a row waiting for its input (kept as a picture in <build>/test-artifacts/), and a
// button of a virtual gamepad, pushed through SDL and the real event pump, taken as the new
// input of "Jump", which then works in play. And a standard pad with the shipped bindings:
// the menu names A, B and Start for Jump, Attack and Pause, and in a room they do just that.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/Universal.h"
#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "platform/store/LocalStore.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/runtime/Log.h"
#include "scripts/GameState.h"
#include "scripts/controls/SetControls.h"
#include "tests/app/window/ProgramRun.h"

namespace fs = std::filesystem;
using kettrin::Engine;
using kettrin::Input;
using kettrin::behavior::Script;
using scripts::controls::SetControls;

namespace {

// Rows are indexes into the menu's _ControlConfig and _GamepadValues lists, and what
// _CurrentControl is set to. The second test reads its labels in this order, Attack, Jump, Pause,
// so its expected list depends on it.
constexpr int kAttackRow = 4, kJumpRow = 5, kPauseRow = 6;
// A virtual game controller's buttons in SDL's numbering.
constexpr int kButtonA = 0, kButtonB = 1, kButtonY = 3, kButtonStart = 6;
// Actor type ids, turned into types by Script::getActorType.
constexpr int kPlayer = 480, kKnife = 484;

// The first living actor of the type, or null when there is none. Dead actors can still be in the
// list, so they are skipped. The pointer is not owned, and the stages look it up afresh instead of
// keeping it from one call to the next.
kettrin::models::Actor* alive(int type) {
  auto list = Script::getActorsOfType(Script::getActorType(type));
  if (!list) return nullptr;
  for (kettrin::models::Actor* a : *list)
    if (a != nullptr && a->isAlive()) return a;
  return nullptr;
}

// The script of the controls menu, found by its name in the scene's behaviors. It is null until
// scene 40 is the current scene, so a stage can ask for it while the switch is still under way.
// Stages after "the menu open" use the result unchecked and rely on the program staying in scene
// 40.
SetControls* liveMenu() {
  Engine* e = Engine::engine;
  if (e == nullptr || e->scene == nullptr || e->scene->ID != 40 || !e->behaviors) return nullptr;
  const auto* found = e->behaviors->cache.find("Set Controls");
  return found == nullptr || !*found ? nullptr : dynamic_cast<SetControls*>((*found)->script.get());
}

}  // namespace

TEST(ControlsMenuWindowTest, TheMenuTakesAVirtualGamepadButtonAndIsPhotographed) {
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(assets && fs::exists(fs::path(assets) / "data" / "scenes.mbs")) << "the data set is built by the data target";
  const fs::path artefacts = fs::path(assets).parent_path() / "test-artifacts";
  fs::create_directories(artefacts);
  const char* tmp = std::getenv("BRELLOW_TEST_TMP");
  const fs::path dataHome = fs::path(tmp ? tmp : "/tmp") / "controls-window-data";
  // Emptied before the run, so that bindings saved by an earlier one cannot stand in for those
  // this test makes.
  fs::remove_all(dataHome);
  fs::create_directories(dataHome);
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);

  // Both live outside the stages because several stages share them and the clean-up after the run
  // needs them wherever the run stopped. An index of -1 means nothing was attached.
  SDL_Joystick* pad = nullptr;
  int padIndex = -1;
  std::string failedAt;
  bool pictured = false;
  // The stages run in order. One that answers false is asked again, so its body may run many times
  // before it passes; failedAt receives the name of the one that never did.
  const std::vector<kettrin::testing::Stage> stages = {
      {"the start-up scene", [] { return Engine::engine && Engine::engine->scene && Engine::engine->scene->ID == 4; }},
      {"the bindings set up",
       [] {
         Script::shoutToScene(std::string(scripts::game::msg::CUSTOM_EVENT) + scripts::game::msg::SETUP_CONTROLS);
         Script::switchScene(40);
         return true;
       }},
      {"the menu open",
       [] {
         // The menu may exist before it is ready for input, so being found is not enough: the
         // three flags must agree as well.
         SetControls* m = liveMenu();
         return m && m->_MenuOpen && !m->_StoppedMenu && m->_ControlOn;
       }},
      {"a virtual gamepad plugged in",
       [&] {
         // Six axes, fifteen buttons and no hats. The button numbers used here, up to 6, have to
         // stay below fifteen.
         padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
         if (padIndex < 0) return false;
         pad = SDL_JoystickOpen(padIndex);
         return pad != nullptr;
       }},
      {"the Jump row waiting for its input",
       [] {
         SetControls* m = liveMenu();
         // Puts the menu into its setting mode without the keyboard; the fields below then choose
         // the row and leave one input to be taken. _ControlstoSet falling back to 0 is the later
         // sign that the button was accepted.
         m->_customEvent_SetControl();
         m->_CurrentControl = kJumpRow;
         m->_InitialDisplay = 1;
         m->_ControlstoSet = 1;  // as the select key arms it
         return true;
       }},
      {"the picture",
       [&] {
         SetControls* m = liveMenu();
         // Waits until _Blink is off and has counted at least 3 ticks, so each run's picture shows
         // the same phase of the blinking row.
         if (m->_Blink || m->_BlinkTicks < 3) return false;
         platform::Screenshot shot = platform::Screenshot::capture(*ApplicationMain::app->window());
         // A failed write does not hold up the stages; it is kept here and checked after the run.
         pictured = shot.writePng((artefacts / "controls-menu.png").string());
         return true;
       }},
      {"the button pressed",
       [&] {
         // Setting a virtual button only stores its state. SDL_JoystickUpdate makes SDL notice the
         // change and queue the event that the program's own pump then reads.
         SDL_JoystickSetVirtualButton(pad, kButtonY, SDL_PRESSED);
         SDL_JoystickUpdate();
         return true;
       }},
      {"the button taken", [] { return liveMenu()->_ControlstoSet == 0; }},
      {"the button released",
       [&] {
         SDL_JoystickSetVirtualButton(pad, kButtonY, SDL_RELEASED);
         SDL_JoystickUpdate();
         // Waits for Jump to read as up, so that the next press proves the new binding and is not
         // the old press still held.
         return !Input::check("Jump");
       }},
      {"the button pressed in play",
       [&] {
         SDL_JoystickSetVirtualButton(pad, kButtonY, SDL_PRESSED);
         SDL_JoystickUpdate();
         return Input::check("Jump");
       }},
  };

  const int result = kettrin::testing::runProgramThroughStages(stages, failedAt);
  EXPECT_EQ(result, 0) << "stuck at: " << failedAt;
  EXPECT_TRUE(pictured);

  // The menu's fields mean something only when every stage passed; after a stuck run the menu may
  // not even exist.
  if (result == 0) {
    SetControls* m = liveMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->_MenuMode, SetControls::PICK_CONTROL);
    // The entry is the control's name, a slash and the input. The input "0, 3" ends in the number
    // of the Y button, and the same text is the key in the saved map below, which leads from input
    // back to control.
    EXPECT_EQ((*m->_ControlConfig)[kJumpRow], platform::Value("Jump/0, 3"));
    EXPECT_EQ((*m->_GamepadValues)[kJumpRow], platform::Value("Y"));
    const platform::Value saved = Script::loadData("_jc-GamepadFile", "_joyControlMap");
    ASSERT_TRUE(saved.isMap());
    const platform::Value* jump = saved.map()->find("0, 3");
    ASSERT_NE(jump, nullptr) << "the gamepad bindings are saved at once";
    EXPECT_EQ(*jump, platform::Value("Jump"));
  }
  // The opened joystick is closed before its device is detached, also after a stuck run.
  if (pad != nullptr) SDL_JoystickClose(pad);
  if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
  kettrin::testing::endProgramRun();
}

TEST(ControlsMenuWindowTest, WithTheShippedBindingsAPadsAJumpsBAttacksAndStartPausesAsTheMenuSays) {
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(assets && fs::exists(fs::path(assets) / "data" / "scenes.mbs")) << "the data set is built by the data target";
  const char* tmp = std::getenv("BRELLOW_TEST_TMP");
  const fs::path dataHome = fs::path(tmp ? tmp : "/tmp") / "controls-window-pad-data";
  fs::remove_all(dataHome);
  fs::create_directories(dataHome);
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  // A player who never bound the pad: no gamepad bindings saved earlier in this process.
  platform::LocalStore::open("_jc-GamepadFile").data().clear();

  SDL_Joystick* pad = nullptr;
  int padIndex = -1;
  // Shared by landed and the stages: waited counts calls without movement, and groundY is the last
  // height seen, which becomes the floor height once landed answers true.
  int waited = 0;
  double groundY = 0;
  std::string failedAt;
  std::vector<std::string> labels;
  // Reads pad when called, so it may be used only after the stage that opens the pad.
  const auto set = [&](int button, bool down) {
    SDL_JoystickSetVirtualButton(pad, button, down ? SDL_PRESSED : SDL_RELEASED);
    SDL_JoystickUpdate();
  };
  // The player standing still on the floor for a quarter of a second.
  const auto landed = [&] {
    kettrin::models::Actor* p = alive(kPlayer);
    if (p == nullptr) return false;
    // Any change of height starts the count again. With heights 230, 248, 248 and so on, the
    // second call records 248, and the sixteenth call after it that still reads 248 answers true.
    if (p->getY() != groundY) {
      groundY = p->getY();
      waited = 0;
      return false;
    }
    return ++waited >= 16;
  };
  const std::vector<kettrin::testing::Stage> stages = {
      {"the start-up scene", [] { return Engine::engine && Engine::engine->scene && Engine::engine->scene->ID == 4; }},
      {"the bindings set up",
       [] {
         Script::shoutToScene(std::string(scripts::game::msg::CUSTOM_EVENT) + scripts::game::msg::SETUP_CONTROLS);
         Script::switchScene(40);
         return true;
       }},
      {"the menu open",
       [&] {
         SetControls* m = liveMenu();
         if (!m || !m->_MenuOpen || !m->_ControlOn || !m->_GamepadValues) return false;
         // Reached only in the call that passes the stage, so labels gets exactly three entries
         // however often the stage was asked. They are read before the pad is plugged in, and so
         // come from the bindings alone.
         for (int row : {kAttackRow, kJumpRow, kPauseRow}) labels.push_back((*m->_GamepadValues)[row].toString());
         return true;
       }},
      {"a virtual gamepad plugged in",
       [&] {
         padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
         if (padIndex < 0) return false;
         pad = SDL_JoystickOpen(padIndex);
         return pad != nullptr;
       }},
      {"a room entered with knives",
       [] {
         // The knives, the health and the queued player must all be in place before the switch:
         // the room starts with them, and B has nothing to throw without the knives.
         platform::Value items = platform::Value::newList();
         items.list()->push_back(platform::Value("Knives"));
         Script::setGameAttribute("Items List", items);
         Script::setGameAttribute("Player Health", platform::Value(3));
         Script::createActorInNextScene(Script::getActorType(kPlayer), 250, 200, 1);
         Script::switchScene(37);
         return true;
       }},
      {"the player on the floor",
       [&] { return Engine::engine->scene->ID == 37 && !Engine::engine->isTransitioning() && landed(); }},
      {"A pressed",
       [&] {
         set(kButtonA, true);
         // Passes at once; the effect is awaited in the next stage, which compares the player's
         // height with groundY. Heights grow downwards, so a jump means at least 8 less than the
         // floor.
         return true;
       }},
      {"the player jumping", [&] {  return Input::check("Jump") && alive(kPlayer)->getY() < groundY - 8; }},
      {"A released",
       [&] {
         set(kButtonA, false);
         // The count left from the first landing is already 16, so without this a single unchanged
         // height would pass as landed.
         waited = 0;
         return !Input::check("Jump");
       }},
      {"the player back on the floor", landed},
      {"B pressed",
       [&] {
         set(kButtonB, true);
         return true;
       }},
      {"a knife thrown", [] { return Input::check("Shoot") && alive(kKnife) != nullptr; }},
      {"B released",
       [&] {
         set(kButtonB, false);
         // Start is pressed only after Shoot reads as up, so the two inputs do not overlap.
         return !Input::check("Shoot");
       }},
      {"Start pressed",
       [&] {
         set(kButtonStart, true);
         return true;
       }},
      {"the game paused", [] { return Input::check("Enter") && Engine::engine->isPaused(); }},
  };

  const int result = kettrin::testing::runProgramThroughStages(stages, failedAt);
  EXPECT_EQ(result, 0) << "stuck at: " << failedAt;
  // The labels follow rows 4, 5 and 6. A run stuck before the menu opened leaves the list empty
  // and fails here too.
  EXPECT_EQ(labels, (std::vector<std::string>{"B", "A", "Start"})) << "Attack, Jump and Pause as the menu names them";
  if (pad != nullptr) SDL_JoystickClose(pad);
  if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
  kettrin::testing::endProgramRun();
}
