// The controls menu's input: the option and control cursors, the key repeat, and the capture
// of a new key or gamepad input for the control under the cursor.
#include <cmath>

#include "engine/Control.h"
#include "engine/Input.h"
#include "engine/models/Sound.h"
#include "scripts/GameState.h"
#include "scripts/controls/MenuText.h"
#include "scripts/controls/SetControls.h"

namespace scripts::controls {

using kettrin::Input;
using platform::Value;

namespace set_controls_input {

constexpr const char* kVertical = "Vertical";
constexpr const char* kHorizontal = "Horizontal";

// True when the key list is exactly the one code.
bool isOnlyKey(const Value& keys, int32_t code) {
  // A list of two or more keys never matches, even when the code is among them, so onKeyCaptured
  // swaps only with a control whose sole key is the captured one.
  return keys.isList() && keys.list()->size() == 1 && text::num(keys.list()->front()) == code;
}

// The separator goes before each piece but the first, so no pieces give an empty string and one
// piece comes back unchanged.
std::string joined(const std::vector<std::string>& pieces, const char* sep) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? sep : "") + pieces[i];
  return out;
}

}  // namespace set_controls_input

using set_controls_input::isOnlyKey;
using set_controls_input::joined;
using set_controls_input::kHorizontal;
using set_controls_input::kVertical;

// ---- option cursor ----

void SetControls::_customEvent_NextOption() {
  if (!_MenuOpen || _MenuMode != PICK_OPTION) return;
  if (hasValue(Value(_CicleItemsSound))) playMenuSound(_CicleItemsSound);
  _CurrentOption += 1;
  if (_CurrentOption >= static_cast<double>(text::count(_MenuOptions))) _CurrentOption = 0;
}

void SetControls::_customEvent_PreviousOption() {
  if (!_MenuOpen || _MenuMode != PICK_OPTION) return;
  if (hasValue(Value(_CicleItemsSound))) playMenuSound(_CicleItemsSound);
  _CurrentOption -= 1;
  // Stepping back from the first option lands on the last: with three options, 0 becomes -1 and
  // then 2.
  if (_CurrentOption < 0) _CurrentOption = static_cast<double>(text::count(_MenuOptions)) - 1;
}

// ---- control cursor ----

void SetControls::_customEvent_NextItem() {
  if (!_MenuOpen || _MenuMode != PICK_CONTROL) return;
  // Silent while captures are pending, because moveCaptureOn calls this right after the capture
  // has played its own sound.
  if (hasValue(Value(_CicleItemsSound)) && _ControlstoSet == 0) playMenuSound(_CicleItemsSound);
  const double n = static_cast<double>(text::count(_ControlsList));
  const double p = static_cast<double>(text::count(_DisplayPositions));
  _CurrentControl += 1;
  if (_CurrentControl >= n) {
    if (_WrapAround) {
      _CurrentControl = 0;
      // The displayed window goes back to the top together with the cursor; otherwise the first
      // control would lie above it.
      _InitialDisplay = 0;
    } else {
      _CurrentControl = n - 1;
    }
  }
  // The window covers p entries from _InitialDisplay. With p = 5 and the window at 0, moving to
  // control 5 gives 5 > 4 and scrolls by one increment.
  if (_CurrentControl - _InitialDisplay > p - 1) _InitialDisplay += increment();
}

void SetControls::_customEvent_PreviousItem() {
  if (!_MenuOpen || _MenuMode != PICK_CONTROL) return;
  if (hasValue(Value(_CicleItemsSound))) playMenuSound(_CicleItemsSound);
  const double n = static_cast<double>(text::count(_ControlsList));
  const double p = static_cast<double>(text::count(_DisplayPositions));
  const double inc = increment();
  _CurrentControl -= 1;
  if (_CurrentControl < 0) {
    if (_WrapAround) {
      _CurrentControl = n - 1;
      // The window start is rounded up to a multiple of the increment, so that later steps back
      // land on 0 again. With n = 11, p = 4 and inc = 3, ceil(7 / 3) * 3 = 9, and the window shows
      // controls 9 and 10.
      const double top = text::whole(std::ceil((n - p) / inc)) * inc;
      // The start is negative when the list is shorter than the window by an increment or more;
      // the window then stays at the top.
      _InitialDisplay = top < 0 ? 0 : top;
    } else {
      _CurrentControl = 0;
    }
  }
  if (_CurrentControl - _InitialDisplay < 0) _InitialDisplay -= inc;
}

void SetControls::_customEvent_SetControl() {
  if (!_MenuOpen || _MenuMode != PICK_OPTION) return;
  _MenuMode = PICK_CONTROL;
  playMenuSound(_OptionSelectSound);
}

void SetControls::_customEvent_SetAllControls() {
  if (!_MenuOpen || _MenuMode != PICK_OPTION) return;
  _MenuMode = PICK_CONTROL;
  _CurrentControl = 0;
  _InitialDisplay = 0;
  // One capture is expected per control. Each capture takes one off, and moveCaptureOn advances
  // the cursor until none are left.
  _ControlstoSet = static_cast<double>(text::count(_ControlsList));
  playMenuSound(_OptionSelectSound);
}

// ---- key-state callbacks ----

void SetControls::onSelect(bool pressed) {
  // A nonzero _ControlstoSet means the next input belongs to the capture handlers, so selecting,
  // leaving and moving by key press are all ignored until it is back to 0.
  if (!pressed || !takesInput() || _ControlstoSet != 0) return;
  if (_MenuMode == PICK_OPTION) {
    const std::string option = text::item(_MenuOptions, static_cast<std::size_t>(text::whole(_CurrentOption)));
    // Fields count from 0, so the event name is the fourth part of the option text.
    const std::string event = text::field(option, "/", 3);
    if (hasValue(Value(_OptionSelectSound)) && event != "CloseControls") playMenuSound(_OptionSelectSound);
    shoutToScene(std::string(game::msg::CUSTOM_EVENT) + event);
  } else if (_MenuMode == PICK_CONTROL) {
    if (hasValue(Value(_OptionSelectSound))) playMenuSound(_OptionSelectSound);
    // A single capture: the count drops to 0 when the input arrives, and the cursor stays on this
    // control.
    _ControlstoSet = 1;
  }
}

void SetControls::onExit(bool pressed) {
  if (!pressed || !takesInput() || _ControlstoSet != 0) return;
  _customEvent_CloseControls();
}

void SetControls::onDirection(int dir, bool pressed) {
  if (!pressed || !takesInput() || _ControlstoSet != 0) return;
  // Directions 0 and 1 are vertical, 2 and 3 horizontal; the odd one of each pair moves forward.
  const bool forward = dir == 1 || dir == 3;
  const char* usage = dir < 2 ? kVertical : kHorizontal;
  if (_OptionsKeyUsage == usage && _MenuMode == PICK_OPTION) {
    forward ? _customEvent_NextOption() : _customEvent_PreviousOption();
  }
  if (_ControlsKeyUsage == usage && _MenuMode == PICK_CONTROL) {
    forward ? _customEvent_NextItem() : _customEvent_PreviousItem();
  }
}

void SetControls::onKeyRepeat() {
  if (!enabled() || !_MenuOpen || _StoppedMenu || !_FastMove || _MenuMode != PICK_CONTROL) return;
  // The delays are stored as "first/interval" and scaled to steps of this callback. "0.5/0.1"
  // gives 50 and 10, so a held key moves the cursor at steps 50, 60, 70 and so on.
  const double first = text::number(_FastMoveTimes, "/", 0) * 100;
  const double then = text::number(_FastMoveTimes, "/", 1) * 100;
  // One step more of holding; the move comes at the first delay and then at every interval.
  auto counts = [&] {
    _FastMoveCounter += 1;
    return _FastMoveCounter >= first && std::fmod(_FastMoveCounter - first, then) == 0;
  };
  const bool up = isKeyDown(_UpKey), down = isKeyDown(_DownKey);
  const bool left = isKeyDown(_LeftKey), right = isKeyDown(_RightKey);
  auto along = [&](bool next, bool previous, const char* usage) {
    if (next) {
      // counts() must stay first in the condition, since it advances the counter: holding is
      // counted even when this axis does not move the controls.
      if (counts() && _ControlsKeyUsage == usage && _MenuMode == PICK_CONTROL) _customEvent_NextItem();
    } else if (!previous) {
      _FastMoveCounter = 0;
    }
    if (previous) {
      if (counts() && _ControlsKeyUsage == usage && _MenuMode == PICK_CONTROL) _customEvent_PreviousItem();
    } else if (!next) {
      _FastMoveCounter = 0;
    }
  };
  // Each axis runs only while the other is idle, so holding keys of both moves nothing and leaves
  // the counter as it is. With no key held, both calls run and reset it.
  if (!left && !right) along(down, up, kVertical);
  if (!down && !up) along(right, left, kHorizontal);
}

// ---- captures ----

void SetControls::moveCaptureOn() {
  // Called after the count has been lowered, so the last capture of a run leaves the cursor where
  // it is.
  if (_ControlstoSet > 0) _customEvent_NextItem();
}

void SetControls::onKeyCaptured(int32_t keyCode) {
  if (!takesInput() || _ControlstoSet <= 0) return;
  _ControlOn = false;
  _UsedControl = false;
  if (hasValue(Value(_ControlSelectSound))) playMenuSound(_ControlSelectSound);
  _ControlstoSet -= 1;
  if (getGameAttribute(_KeyboardConfig).isNull()) setGameAttribute(_KeyboardConfig, Value::newList());
  platform::ListPtr config = keyboardConfig();
  // Without a usable list the capture still counts as done, and a run goes on to the next control.
  if (!config) {
    moveCaptureOn();
    return;
  }
  const std::size_t n = text::count(_ControlsList);
  const std::size_t c = static_cast<std::size_t>(std::max(0, text::whole(_CurrentControl)));
  while (config->size() < n) config->push_back(Value::newList());
  // Who has the key now and what the control being set gives up, for a control the menus need
  // that would be left without a key (keepMenuKey).
  const auto owner = Input::_keyControlMap.find(keyCode);
  // Read before any remapping, because the calls below change who holds the key. The shared
  // pointer also keeps that control alive until keepMenuKey has used it.
  const std::shared_ptr<kettrin::Control> previousOwner = owner != Input::_keyControlMap.end() ? owner->second : nullptr;
  const std::vector<int32_t>* keysOfC = c < n ? Input::getKeys(controlOf(c)) : nullptr;
  const int32_t given = keysOfC != nullptr && !keysOfC->empty() ? keysOfC->front() : 0;
  std::size_t found = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (isOnlyKey((*config)[i], keyCode)) {
      found = i;
      break;
    }
  }
  if (found < n && c < n) {
    _UsedControl = true;
    // Both entries are exchanged, so the old list is kept before it is overwritten. If A has key
    // 65 and B has 66, capturing 66 for A leaves A with 66 and B with 65.
    const Value oldList = (*config)[c];
    const int32_t old = oldList.isList() && !oldList.list()->empty() ? text::whole(text::num(oldList.list()->front())) : 0;
    Input::unmapKeyboardFromControl(controlOf(found));
    Input::mapKey(old, controlOf(found));
    Input::unmapKeyboardFromControl(controlOf(c));
    Input::mapKey(keyCode, controlOf(c));
    (*config)[found] = oldList;
    (*config)[c] = Value::list({Value(keyCode)});
  } else if (c < n) {
    Input::unmapKeyboardFromControl(controlOf(c));
    Input::mapKey(keyCode, controlOf(c));
    (*config)[c] = Value::list({Value(keyCode)});
  }
  // Runs after both branches, once the bindings and the list hold the new key.
  if (c < n) keepMenuKey(previousOwner, controlOf(c), given, config.get());
  moveCaptureOn();
}

void SetControls::onGamepadCaptured(const std::string& id) {
  if (!takesInput() || _ControlstoSet <= 0) return;
  _ControlOn = false;
  _UsedControl = false;
  if (hasValue(Value(_ControlSelectSound))) playMenuSound(_ControlSelectSound);
  _ControlstoSet -= 1;
  if (!_ControlConfig) _ControlConfig = Value::newList().list();
  const std::size_t entries = _ControlConfig->size();
  const std::size_t c = static_cast<std::size_t>(std::max(0, text::whole(_CurrentControl)));
  // Unlike the keyboard list, this one is not extended: a control without an entry cannot be set,
  // but the capture is still used up.
  if (c >= entries) {
    moveCaptureOn();
    return;
  }
  std::size_t found = entries;
  for (std::size_t i = 0; i < entries; ++i) {
    // Entries read "control/id|id". The whole id field is compared, so only a control with this
    // single input is taken for a swap.
    if (text::field(text::item(_ControlConfig, i), "/", 1) == id) {
      found = i;
      break;
    }
  }
  const std::string controlC = configControlOf(c);
  if (found < entries) {
    _UsedControl = true;
    const std::string controlI = configControlOf(found);
    const std::string old = text::field(text::item(_ControlConfig, c), "/", 1);
    Input::unmapJoystickFromControl(controlC);
    Input::mapJoystickButton(id, controlC);
    // When the captured id is already this control's own, found equals c and this removes the
    // binding just made; the loop below restores it, as old is then that same id.
    Input::unmapJoystickFromControl(controlI);
    // The old field may hold several inputs, and all of them pass to the other control. Empty and
    // "null" pieces stand for no input and are not bound.
    for (const std::string& piece : text::split(old, "|")) {
      if (!piece.empty() && piece != "null") Input::mapJoystickButton(piece, controlI);
    }
    (*_ControlConfig)[found] = Value(controlI + "/" + old);
    (*_ControlConfig)[c] = Value(controlC + "/" + id);
  } else {
    Input::unmapJoystickFromControl(controlC);
    Input::mapJoystickButton(id, controlC);
    (*_ControlConfig)[c] = Value(controlC + "/" + id);
  }
  // The id has moved to this control: it leaves every other entry that lists it with other
  // inputs, as it left that control's live bindings.
  for (std::size_t j = 0; j < entries; ++j) {
    if (j == c || j == found) continue;
    const std::string entry = text::item(_ControlConfig, j);
    std::vector<std::string> pieces = text::split(text::field(entry, "/", 1), "|");
    const std::size_t before = pieces.size();
    std::erase(pieces, id);
    // Entries that did not list the id are left untouched. Capturing b turns "fire/a|b" into
    // "fire/a", and a lone "fire/b" into "fire/".
    if (pieces.size() != before) (*_ControlConfig)[j] = Value(text::field(entry, "/", 0) + "/" + joined(pieces, "|"));
  }
  _customEvent_TranslateGamepad();
  // The attribute gets its own list, so later changes to the entries of _ControlConfig do not
  // reach the stored one until it is set again.
  setGameAttribute(_ControlConfigGameAttribute, Value(std::make_shared<platform::ValueList>(*_ControlConfig)));
  const std::string name = gamepadSaveName();
  if (!name.empty()) Input::saveJoystickConfig(name);
  moveCaptureOn();
}

}  // namespace scripts::controls
