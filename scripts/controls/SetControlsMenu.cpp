// The controls menu's life cycle: opening, the two ways of closing, and the pause, hide and
// show that two menus of this kind exchange. Its visibility is "Menu Opacity", faded by one
// shared tween; the end of every fade is a timed task.
#include "engine/models/Sound.h"
#include "engine/behavior/TimedTask.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "platform/runtime/Log.h"
#include "scripts/GameState.h"
#include "scripts/controls/MenuText.h"
#include "scripts/controls/SetControls.h"

namespace scripts::controls {

using platform::Value;
namespace text = scripts::controls::text;

namespace set_controls_menu {


// Parks a menu actor when it is still alive, and forgets it.
void recycleField(platform::Ref<kettrin::models::Actor>& field) {
  if (kettrin::models::Actor* a = field.get(); a != nullptr && a->isAlive()) kettrin::behavior::Script::recycleActor(a);
  field = nullptr;
}

}  // namespace set_controls_menu


void SetControls::fadeTo(double target) { tweenNumber("_MenuOpacity", target, _FadeTime, nullptr); }

void SetControls::afterFade(std::function<void()> then) {
  const uint64_t generation = fadeGeneration_;
  runLater(_FadeTime * 1000, [this, generation, then = std::move(then)](kettrin::behavior::TimedTask&) {
    // Every fade's end of this open/close cycle runs, whatever came meanwhile; a fade of an
    // earlier cycle leaves the menu opened since alone.
    if (generation == fadeGeneration_) then();
  });
}

void SetControls::sayToPaused(const char* event) {
  if (_MenutoPause.empty()) return;
  sayToScene(_MenutoPause, std::string(game::msg::CUSTOM_EVENT) + event);
}

SetControls::Actor* SetControls::makeMenuActor(ActorType* type, double x, double y) {
  if (type == nullptr) {
    KLOG_ERROR("Set Controls: a menu actor names no actor type; it is left out");
    return nullptr;
  }
  createRecycledActor(type, x, y, FRONT);
  Actor* a = getLastCreatedActor();
  if (a == nullptr) return nullptr;
  a->anchorToScreen();
  return a;
}

void SetControls::_customEvent_CallControls() {
  if (_MenuOpen) return;
  ++fadeGeneration_;
  _MenuOpen = true;
  _ControlOn = false;
  _MenuMode = _InitialMenuMode;
  _CurrentControl = 0;
  _InitialDisplay = 0;
  _ControlstoSet = 0;
  _CurrentOption = 0;
  rowPastEndLogged_ = false;
  _customEvent_TranslateGamepad();
  if (_SwitchScenetoClose) {
    _MenuOpacity = 100;
  } else {
    fadeTo(100);
    _customEvent_StopMenu();
    afterFade([this] { _customEvent_RestartMenu(); });
  }

  if (text::holdsWord(_CursorUse, "Controls")) {
    if (Actor* a = makeMenuActor(_MenuCursorType, getScreenX(), getScreenY())) {
      _MenuCursorActor = a;
      a->setAnimation(text::field(_CursorAnimations, ",", 0));
      a->disableActorDrawing();
    }
  }
  if (text::count(_MenuOptions) > 0 && text::holdsWord(_CursorUse, "Options")) {
    if (Actor* a = makeMenuActor(_MenuCursorType, getScreenX(), getScreenY())) {
      _OptionCursorActor = a;
      a->setAnimation(text::field(_CursorAnimations, ",", 1));
      a->disableActorDrawing();
    }
  }
  if (_MenuWindowType != nullptr) {
    if (Actor* a = makeMenuActor(_MenuWindowType, getScreenX(), getScreenY())) {
      _MenuWindowActor = a;
      a->disableActorDrawing();
    }
  }
  _IndexCounter = 0;
  for (std::size_t i = 0; i < text::count(_OptionInformation); ++i) {
    _IndexCounter += 1;
    const std::string entry = text::item(_OptionInformation, i);
    const std::size_t bar = entry.find('|');
    if (bar == std::string::npos) continue;
    const std::string item = text::field(entry.substr(bar + 1), "|", 0);
    if (text::field(item, ",", 0) != "Actor") continue;
    if (Actor* a = makeMenuActor(getActorTypeByName(text::field(item, ",", 1)), text::number(item, ",", 3),
                                 text::number(item, ",", 4))) {
      _MenuActorsList->push_back(Value(a));
      _MenuActorsIndexes->push_back(Value(_IndexCounter - 1));
      a->disableActorDrawing();
    }
  }
  sayToPaused(game::msg::STOP_MENU);
  if (_HideMenu) sayToPaused(game::msg::HIDE_MENU);
}

void SetControls::_customEvent_CloseControls() {
  if (!_MenuOpen) return;
  if (hasValue(Value(_ExitMenuSound))) playMenuSound(_ExitMenuSound);
  const bool noOptions = text::count(_MenuOptions) == 0;
  if (_MenuMode == PICK_OPTION || (_MenuMode == PICK_CONTROL && noOptions)) {
    _customEvent_StopMenu();
    if (_SwitchScenetoClose) {
      const int32_t id = _ScenetoSwitch != nullptr ? _ScenetoSwitch->getID() : -1;
      if (id >= 0) {
        switchScene(id, createFadeOut(_FadeTime, game::FADE_COLOR), createFadeIn(_FadeTime, game::FADE_COLOR));
      } else {
        KLOG_ERROR("Set Controls: no Scene to Switch to on closing");
      }
    } else {
      fadeTo(0);
      afterFade([this] { teardown(false); });
    }
  }
  if (_MenuMode == PICK_CONTROL && !noOptions) _MenuMode = PICK_OPTION;
}

void SetControls::_customEvent_CloseMenu() {
  fadeTo(0);
  _customEvent_StopMenu();
  afterFade([this] { teardown(true); });
}

void SetControls::teardown(bool fromCloseMenu) {
  using set_controls_menu::recycleField;
  _MenuOpen = false;
  if (fromCloseMenu) {
    recycleField(_MenuCursorActor);
    recycleField(_MenuWindowActor);
    recycleField(_OptionCursorActor);
  } else {
    recycleField(_MenuCursorActor);
    recycleField(_OptionCursorActor);
    recycleField(_MenuWindowActor);
  }
  for (std::size_t i = 0; i < text::count(_MenuActorsList); ++i) {
    if (auto* a = (*_MenuActorsList)[i].as<Actor>()) recycleActor(a);
  }
  _MenuActorsList = Value::newList().list();
  _MenuActorsIndexes = Value::newList().list();
  _CurrentOption = 0;
  _CurrentControl = 0;
  clearImage(_MenuImage);
  if (fromCloseMenu && hasValue(Value(_ExitMenuSound))) playMenuSound(_ExitMenuSound);
  if (!_MenutoPause.empty()) {
    sayToPaused(_MenutoPause == game::behavior::DISPLAY_OPTIONS ? game::msg::ACTIVATE_OPTIONS : game::msg::RESTART_MENU);
    if (_HideMenu) sayToPaused(game::msg::SHOW_MENU);
  }
}

void SetControls::_customEvent_HideMenu() {
  if (!_MenuOpen) return;
  fadeTo(0);
  afterFade([this] {
    _Hide = true;
    clearImage(_MenuImage);
  });
}

void SetControls::_customEvent_ShowMenu() {
  if (!_MenuOpen) return;
  _Hide = false;
  fadeTo(100);
}

void SetControls::_customEvent_StopMenu() {
  if (_MenuOpen) _StoppedMenu = true;
}

void SetControls::_customEvent_RestartMenu() {
  if (!_MenuOpen) return;
  runLater(20, [this](kettrin::behavior::TimedTask&) { _StoppedMenu = false; });
}

}  // namespace scripts::controls
