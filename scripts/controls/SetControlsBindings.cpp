// The controls menu's bindings: the start-up set-up, the defaults, the gamepad labels and the
// loading of the saved configuration.
#include <algorithm>
#include <cmath>

#include "engine/Config.h"
#include "engine/Control.h"
#include "engine/Input.h"
#include "engine/Key.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Log.h"
#include "platform/store/LocalStore.h"
#include "scripts/GameState.h"
#include "scripts/controls/MenuText.h"
#include "scripts/controls/SavedControls.h"
#include "scripts/controls/SetControls.h"

namespace scripts::controls {

using kettrin::Input;
using platform::Value;

namespace set_controls_bindings {

// A new list holding one number.
Value oneKey(int32_t code) { return Value::list({Value(code)}); }

// The first code of a key list as a whole number; 0 for an empty list or no list.
int32_t firstKey(const Value& keyList) {
  if (!keyList.isList() || keyList.list()->empty()) return 0;
  return text::whole(text::num(keyList.list()->front()));
}

// Binds every piece of a "|"-joined list of gamepad input ids to the control.
void mapPads(const std::string& ids, const std::string& control) {
  for (const std::string& id : text::split(ids, "|")) {
    if (!id.empty()) Input::mapJoystickButton(id, control);
  }
}

// The control a key is bound to; null for none.
std::shared_ptr<kettrin::Control> ownerOfKey(int32_t code) {
  const auto it = Input::_keyControlMap.find(code);
  return it != Input::_keyControlMap.end() ? it->second : nullptr;
}

// The first key bound to the control; 0 for none.
int32_t firstBoundKey(const std::string& control) {
  const std::vector<int32_t>* keys = Input::getKeys(control);
  return keys != nullptr && !keys->empty() ? keys->front() : 0;
}

}  // namespace set_controls_bindings

using set_controls_bindings::firstBoundKey;
using set_controls_bindings::ownerOfKey;
using set_controls_bindings::firstKey;
using set_controls_bindings::mapPads;
using set_controls_bindings::oneKey;
using saved::unusableKeys;
using saved::unusablePads;

void SetControls::mirrorControlConfig() {
  const Value config = getGameAttribute(_ControlConfigGameAttribute);
  const Value usable = usableControlConfig(config);
  // A configuration with entries that cannot stand for their controls is replaced, in the
  // attribute too, by one whose bad entries keep the controls' gamepad inputs.
  if (!usable.isNull()) setGameAttribute(_ControlConfigGameAttribute, usable);
  setValueForScene(game::behavior::SET_CONTROLS, "_ControlConfig", usable.isNull() ? config : usable);
}

std::string SetControls::padsEntryOf(std::size_t i) const {
  const std::string control = controlOf(i);
  std::string entry = control + "/";
  if (const std::shared_ptr<kettrin::Control> bound = Input::control(control)) {
    for (std::size_t j = 0; j < bound->buttons.size(); ++j) entry += (j ? "|" : "") + bound->buttons[j]->id;
  }
  return entry;
}

Value SetControls::usableControlConfig(const Value& config) const {
  // An attribute without a value is left as it is.
  if (config.isNull()) return Value();
  const std::size_t controls = text::count(_ControlsList);
  if (config.isList()) {
    const platform::ValueList& entries = *config.list();
    bool usable = entries.size() == controls;
    for (std::size_t i = 0; usable && i < controls; ++i) usable = unusablePads(entries[i], controlOf(i)).empty();
    if (usable) return Value();
  }
  // Where the bad value came from: the save when it holds the attribute.
  const std::string from = checkData(game::SAVE_NAME, _ControlConfigGameAttribute)
                               ? std::string("Save \"") + game::SAVE_NAME + "\": "
                               : std::string("Set Controls: ");
  Value out = Value::newList();
  if (!config.isList()) {
    KLOG_ERROR(from + "its " + _ControlConfigGameAttribute + " is no list; every control keeps its gamepad inputs");
    for (std::size_t i = 0; i < controls; ++i) out.list()->push_back(Value(padsEntryOf(i)));
    return out;
  }
  const platform::ValueList& entries = *config.list();
  for (std::size_t i = 0; i < controls; ++i) {
    if (i >= entries.size()) {
      out.list()->push_back(Value(padsEntryOf(i)));
      continue;
    }
    const std::string why = unusablePads(entries[i], controlOf(i));
    if (why.empty()) {
      out.list()->push_back(entries[i]);
      continue;
    }
    KLOG_ERROR(from + "the " + _ControlConfigGameAttribute + " entry of " + controlOf(i) + " " + why +
               "; it keeps its gamepad inputs");
    out.list()->push_back(Value(padsEntryOf(i)));
  }
  if (entries.size() > controls) {
    KLOG_ERROR(from + "its " + _ControlConfigGameAttribute + " holds " + std::to_string(entries.size() - controls) +
               " entries past the last control; they are ignored");
  }
  return out;
}

platform::ListPtr SetControls::keyboardConfig() const {
  Value v = getGameAttribute(_KeyboardConfig);
  return v.isList() ? v.list() : nullptr;
}

void SetControls::applyKey(const std::string& control, const Value& keyList, platform::ValueList* config) {
  const int32_t code = firstKey(keyList);
  const std::shared_ptr<kettrin::Control> owner = ownerOfKey(code);
  const int32_t given = firstBoundKey(control);
  Input::unmapKeyboardFromControl(control);
  Input::mapKey(code, control);
  keepMenuKey(owner, control, given, config);
}

bool SetControls::menuNeeds(const std::string& control) const {
  if (control.empty()) return false;
  for (const std::string* key : {&_SelectKey, &_ExitMenuKey, &_UpKey, &_DownKey, &_LeftKey, &_RightKey}) {
    if (*key == control) return true;
  }
  return false;
}

void SetControls::keepMenuKey(const std::shared_ptr<kettrin::Control>& owner, const std::string& control,
                              int32_t given, platform::ValueList* config) {
  if (!owner || owner->name == control || !menuNeeds(owner->name)) return;
  if (std::any_of(owner->keys.begin(), owner->keys.end(), [](int32_t k) { return k > 0; })) return;
  if (given <= 0 || ownerOfKey(given)) return;
  Input::mapKey(given, owner->name);
  if (config == nullptr) return;
  for (std::size_t j = 0; j < text::count(_ControlsList) && j < config->size(); ++j) {
    if (controlOf(j) == owner->name) (*config)[j] = oneKey(given);
  }
}

void SetControls::restoreMenuKeys(platform::ValueList* config) {
  for (const std::string* name : {&_SelectKey, &_ExitMenuKey, &_UpKey, &_DownKey, &_LeftKey, &_RightKey}) {
    const std::string& control = *name;
    const auto shippedEntry = std::find_if(kettrin::Config::keys.begin(), kettrin::Config::keys.end(),
                                           [&](const auto& entry) { return entry.first == control; });
    const std::vector<int32_t>* bound = control.empty() ? nullptr : Input::getKeys(control);
    if (shippedEntry == kettrin::Config::keys.end() || bound == nullptr) continue;
    std::vector<int32_t> shipped;
    for (const std::string& key : shippedEntry->second) shipped.push_back(kettrin::Key::keyFromName(key));
    if (*bound == shipped) continue;
    // Each shipped key is taken from whatever control holds it now.
    Input::unmapKeyboardFromControl(control);
    for (const int32_t key : shipped) Input::mapKey(key, control);
    if (config == nullptr) continue;
    for (std::size_t j = 0; j < text::count(_ControlsList) && j < config->size(); ++j) {
      if (controlOf(j) == control) (*config)[j] = oneKey(shipped.empty() ? 0 : shipped.front());
    }
  }
}

std::string SetControls::gamepadSaveName() const {
  return text::safeName(_GamepadSaveName, "gamepad save") ? _GamepadSaveName : std::string();
}

bool SetControls::gamepadSaved() const {
  const std::string name = gamepadSaveName();
  return !name.empty() && checkData(std::string(game::GAMEPAD_STORE_PREFIX) + name, "_joyControlMap");
}

void SetControls::applySavedKeyboard() {
  // Read where the save holds it: only the entries of the controls are copied, whatever else
  // the list holds.
  const Value* found = platform::LocalStore::open(game::SAVE_NAME).data().find(_KeyboardConfig);
  const std::string save = std::string("Save \"") + game::SAVE_NAME + "\": ";
  if (found == nullptr || !found->isList()) {
    if (found != nullptr && hasValue(*found)) {
      KLOG_ERROR(save + "its " + _KeyboardConfig + " is no list; every control keeps its key");
    }
    return;
  }
  // A saved entry that cannot bind its control is skipped: the control keeps its key, and the
  // configuration its entry.
  const platform::ListPtr keys = found->list();
  const platform::ListPtr current = keyboardConfig();
  const std::size_t controls = text::count(_ControlsList);
  Value applied = Value::newList();
  for (std::size_t i = 0; i < controls; ++i) {
    const Value entry = i < keys->size() ? kettrin::utils::Utils::clone((*keys)[i]) : Value();
    const std::string why = i < keys->size() && hasValue(entry) ? unusableKeys(entry) : "is missing";
    if (why.empty()) {
      applyKey(controlOf(i), entry, applied.list().get());
      applied.list()->push_back(entry);
      continue;
    }
    if (i < keys->size()) {
      KLOG_ERROR(save + "the " + _KeyboardConfig + " entry of " + controlOf(i) + " " + why + "; it keeps its key");
    }
    if (current && i < current->size()) {
      applied.list()->push_back((*current)[i]);
    } else {
      const std::vector<int32_t>* bound = Input::getKeys(controlOf(i));
      applied.list()->push_back(oneKey(bound != nullptr && !bound->empty() ? bound->front() : 0));
    }
  }
  if (keys->size() > controls) {
    KLOG_ERROR(save + "its " + _KeyboardConfig + " holds " + std::to_string(keys->size() - controls) +
               " entries past the last control; they are ignored");
  }
  setGameAttribute(_KeyboardConfig, applied);
}

void SetControls::_customEvent_SetupControls() {
  mirrorControlConfig();
  const std::string keyboardDefaults = text::field(_DefaultControls, "/", 0);
  const std::string gamepadDefaults = text::field(_DefaultControls, "/", 1);
  setGameAttribute(keyboardDefaults, Value::newList());
  setGameAttribute(gamepadDefaults, Value::newList());
  // The attributes' names are fields written by name: one may name an attribute of a type that
  // holds no list, and what would be recorded there is then kept nowhere.
  const platform::ListPtr keyDefaults = getGameAttribute(keyboardDefaults).list();
  const platform::ListPtr padDefaults = getGameAttribute(gamepadDefaults).list();

  if (!hasValue(getGameAttribute(_KeyboardConfig))) {
    setGameAttribute(_KeyboardConfig, Value::newList());
    const platform::ListPtr config = keyboardConfig();
    for (std::size_t i = 0; i < text::count(_ControlsList); ++i) {
      const std::vector<int32_t>* keys = Input::getKeys(controlOf(i));
      const int32_t first = keys != nullptr && !keys->empty() ? keys->front() : 0;
      if (config) config->push_back(oneKey(first));
      if (keyDefaults) keyDefaults->push_back(oneKey(first));
    }
  }
  for (std::size_t i = 0; i < text::count(_ControlConfig); ++i) {
    const std::string entry = text::item(_ControlConfig, i);
    mapPads(text::field(entry, "/", 1), text::field(entry, "/", 0));
    if (padDefaults) padDefaults->push_back(Value(text::field(entry, "/", 1)));
  }

  // A restarted game keeps the player's remaps: at the game's start (the start-up scene's one
  // shout) the keyboard configuration of the save (which the save's loading leaves out, the
  // attribute being no part of the game's data) and the saved gamepad bindings replace the
  // shipped ones, after those were recorded as defaults. Any later run leaves the running
  // game's bindings alone.
  if (savedControlsApplied_ || getCurrentScene() != game::scene::STARTUP) return;
  savedControlsApplied_ = true;
  applySavedKeyboard();
  if (gamepadSaved()) Input::loadJoystickConfig(gamepadSaveName());
}

void SetControls::_customEvent_SetDefault() {
  const Value keyDefaultsValue = getGameAttribute(text::field(_DefaultControls, "/", 0));
  const Value padDefaultsValue = getGameAttribute(text::field(_DefaultControls, "/", 1));
  const platform::ListPtr keyDefaults = keyDefaultsValue.isList() ? keyDefaultsValue.list() : nullptr;
  const platform::ListPtr padDefaults = padDefaultsValue.isList() ? padDefaultsValue.list() : nullptr;
  if (!keyboardConfig()) setGameAttribute(_KeyboardConfig, Value::newList());
  const platform::ListPtr config = keyboardConfig();
  if (!_ControlConfig) _ControlConfig = Value::newList().list();

  for (std::size_t i = 0; i < text::count(_ControlsList); ++i) {
    const std::string control = configControlOf(i);
    // Without a recorded default for this control its keys stay as they are.
    if (config && keyDefaults && i < keyDefaults->size()) {
      while (config->size() <= i) config->push_back(Value::newList());
      (*config)[i] = (*keyDefaults)[i];
      applyKey(control, (*config)[i], config.get());
    }
    if (padDefaults && i < padDefaults->size()) {
      const std::string padControl = controlOf(i);
      const std::string pads = text::of((*padDefaults)[i]);
      Input::unmapJoystickFromControl(padControl);
      mapPads(pads, padControl);
      if (i < _ControlConfig->size()) (*_ControlConfig)[i] = Value(control + "/" + pads);
    }
    setGameAttribute(_ControlConfigGameAttribute, Value(std::make_shared<platform::ValueList>(*_ControlConfig)));
  }
  // The menus' own keys are the shipped ones again too, also those of controls no row lists
  // (the back key): a remap that made one borrow a key is undone with the rest.
  restoreMenuKeys(config.get());
  _customEvent_TranslateGamepad();
  const std::string name = gamepadSaveName();
  if (!name.empty()) Input::saveJoystickConfig(name);
}

std::string SetControls::translate(const std::string& id) const {
  for (std::size_t j = 0; j < text::count(_GamepadTranslator); ++j) {
    const std::string entry = text::item(_GamepadTranslator, j);
    if (text::field(entry, "/", 0) == id) return text::field(entry, "/", 1);
  }
  return id;
}

void SetControls::_customEvent_TranslateGamepad() {
  _GamepadValues = Value::newList().list();
  for (std::size_t i = 0; i < text::count(_ControlConfig); ++i) {
    const std::string first = text::field(text::field(text::item(_ControlConfig, i), "/", 1), "|", 0);
    _GamepadValues->push_back(Value(translate(first)));
  }
}

void SetControls::_customEvent_LoadControls() {
  mirrorControlConfig();
  // With nothing saved the current gamepad bindings and dead zone stay.
  if (gamepadSaved()) Input::loadJoystickConfig(gamepadSaveName());
  const platform::ListPtr config = keyboardConfig();
  if (!config) return;
  for (std::size_t i = 0; i < text::count(_ControlConfig) && i < config->size(); ++i) {
    if (hasValue((*config)[i])) applyKey(configControlOf(i), (*config)[i], config.get());
  }
}

}  // namespace scripts::controls
