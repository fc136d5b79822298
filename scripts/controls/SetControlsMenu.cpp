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

namespace set_controls_menu {


// Parks a menu actor when it is still alive, and forgets it.
void recycleField(platform::Ref<kettrin::models::Actor>& field) {
  if (kettrin::models::Actor* a = field.get(); a != nullptr && a->isAlive()) kettrin::behavior::Script::recycleActor(a);
  field = nullptr;
}

}  // namespace set_controls_menu


void SetControls::fadeTo(double target) { tweenNumber("_MenuOpacity", target, _FadeTime, nullptr); }

// Copies the three counters now and compares them once the fade is over: a bit set in outlives
// drops then if that counter has moved, while an unset bit lets the change pass. A caller that
// raises a flagged counter itself must do so before this call, or its own task would see the
// change and give up.
void SetControls::afterFade(unsigned outlives, std::function<void()> then) {
  const uint64_t openings = openings_, closings = closings_, hidesAndShows = hidesAndShows_;
  // _FadeTime is in seconds and runLater counts milliseconds, so a fade of 0.5 waits 500.
  runLater(_FadeTime * 1000, [=, this, then = std::move(then)](kettrin::behavior::TimedTask&) {
    // An opening's end would take the stop from a menu closing since, a hide's end would hide
    // a menu shown since, and any fade's end of an earlier cycle would act on the menu opened
    // since; a closing's teardown outlives every hide and show and every later closing.
    if ((outlives & OPENING) && openings != openings_) return;
    if ((outlives & CLOSING) && closings != closings_) return;
    if ((outlives & HIDE_OR_SHOW) && hidesAndShows != hidesAndShows_) return;
    then();
  });
}

void SetControls::sayToPaused(const char* event) {
  // With an empty name there is no other menu to address, and nothing is sent.
  if (_MenutoPause.empty()) return;
  sayToScene(_MenutoPause, std::string(game::msg::CUSTOM_EVENT) + event);
}

SetControls::Actor* SetControls::makeMenuActor(ActorType* type, double x, double y) {
  if (type == nullptr) {
    KLOG_ERROR("Set Controls: a menu actor names no actor type; it is left out");
    return nullptr;
  }
  createRecycledActor(type, x, y, FRONT);
  // The creating call's result is not used, so the new actor must be fetched here before another
  // one is created.
  Actor* a = getLastCreatedActor();
  if (a == nullptr) return nullptr;
  a->anchorToScreen();
  return a;
}

void SetControls::_customEvent_CallControls() {
  if (_MenuOpen) return;
  // Raised before afterFade copies it below, so tasks left from an earlier opening drop out while
  // this opening's own task still matches.
  ++openings_;
  windowPictures_.clear();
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
    // Takes effect only because _MenuOpen was set above. The menu then stays stopped until the
    // fade is over and _customEvent_RestartMenu has run.
    _customEvent_StopMenu();
    afterFade(OPENING | CLOSING, [this] { _customEvent_RestartMenu(); });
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
    // Entries skipped below are counted too, so the number stored with an actor is its zero-based
    // place in _OptionInformation: actors in the first and third entries give 0 and 2.
    _IndexCounter += 1;
    const std::string entry = text::item(_OptionInformation, i);
    const std::size_t bar = entry.find('|');
    if (bar == std::string::npos) continue;
    // Only the part between the first and second bar is read: "x|Actor,Lamp,a,40,60|y" gives an
    // actor of type Lamp at 40, 60, and the field "a" is not used here.
    const std::string item = text::field(entry.substr(bar + 1), "|", 0);
    if (text::field(item, ",", 0) != "Actor") continue;
    if (Actor* a = makeMenuActor(getActorTypeByName(text::field(item, ",", 1)), text::number(item, ",", 3),
                                 text::number(item, ",", 4))) {
      _MenuActorsList->push_back(Value(a));
      _MenuActorsIndexes->push_back(Value(_IndexCounter - 1));
      a->disableActorDrawing();
    }
  }
  // teardown sends the counterparts of these two messages, the second under the same _HideMenu
  // condition, so both places must change together.
  sayToPaused(game::msg::STOP_MENU);
  if (_HideMenu) sayToPaused(game::msg::HIDE_MENU);
}

void SetControls::_customEvent_CloseControls() {
  if (!_MenuOpen) return;
  if (hasValue(Value(_ExitMenuSound))) playMenuSound(_ExitMenuSound);
  const bool noOptions = text::count(_MenuOptions) == 0;
  // Closing goes one step at a time: picking a control leads back to the options when there are
  // some, and only from the options, or without any, does the menu really close.
  if (_MenuMode == PICK_OPTION || (_MenuMode == PICK_CONTROL && noOptions)) {
    // Makes a restart still pending from the opening drop out, so it cannot lift the stop set on
    // the next line.
    ++closings_;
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
      afterFade(OPENING, [this] { teardown(false); });
    }
  }
  if (_MenuMode == PICK_CONTROL && !noOptions) _MenuMode = PICK_OPTION;
}

// Closes from whichever mode the menu is in, with no step back to the options and no scene switch;
// the exit sound waits for teardown.
void SetControls::_customEvent_CloseMenu() {
  ++closings_;
  fadeTo(0);
  _customEvent_StopMenu();
  afterFade(OPENING, [this] { teardown(true); });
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
  windowPictures_.clear();
  // _customEvent_CloseControls has already played this sound when it began, so only the other way
  // of closing plays it here.
  if (fromCloseMenu && hasValue(Value(_ExitMenuSound))) playMenuSound(_ExitMenuSound);
  if (!_MenutoPause.empty()) {
    sayToPaused(_MenutoPause == game::behavior::DISPLAY_OPTIONS ? game::msg::ACTIVATE_OPTIONS : game::msg::RESTART_MENU);
    if (_HideMenu) sayToPaused(game::msg::SHOW_MENU);
  }
}

void SetControls::_customEvent_HideMenu() {
  if (!_MenuOpen) return;
  // Must come before afterFade: if this makes the counter 5, the task remembers 5, and a show that
  // raises it to 6 during the fade keeps the task from hiding the menu.
  ++hidesAndShows_;
  fadeTo(0);
  afterFade(OPENING | HIDE_OR_SHOW, [this] {
    // Set only when the fade has ended, whereas _customEvent_ShowMenu clears it before its fade
    // starts, so _Hide stays false during both fades.
    _Hide = true;
    clearImage(_MenuImage);
  });
}

void SetControls::_customEvent_ShowMenu() {
  if (!_MenuOpen) return;
  ++hidesAndShows_;
  _Hide = false;
  fadeTo(100);
}

void SetControls::_customEvent_StopMenu() {
  if (_MenuOpen) _StoppedMenu = true;
}

void SetControls::_customEvent_RestartMenu() {
  if (!_MenuOpen) return;
  // A closing begun meanwhile keeps the menu stopped while it fades out.
  const uint64_t closings = closings_;
  runLater(20, [this, closings](kettrin::behavior::TimedTask&) {
    if (closings == closings_) _StoppedMenu = false;
  });
}

}  // namespace scripts::controls
