/*
 * Turns keyboard, mouse, touch, swipe and gamepad events into polled state and named controls.
 * enable() attaches handlers to the stage, the root and the gamepads. Key, mouse and gamepad
 * events then run at once or wait in a queue until deliverInput() reaches their time. Keys and
 * gamepad inputs find their control through lookup maps and change it in controlPressed() and
 * controlReleased(). Those flags last until update() clears them, so game logic must read them
 * before that call. All state is static, and resetStatics() detaches the handlers and empties it.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Config.h"
#include "engine/Key.h"
#include "engine/SavedJoystickConfig.h"
#include "engine/utils/Utils.h"
#include "platform/store/LocalStore.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/Stage.h"
#include "platform/input/Joystick.h"
#include "platform/input/Touches.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"

namespace kettrin {

InputHost* Input::host = nullptr;
GestureHooks Input::gestureHooks;

double Input::mouseX = 0, Input::mouseY = 0;
bool Input::mouseWheel = false;
int32_t Input::mouseWheelDelta = 0;
bool Input::mouseDown = false, Input::mousePressed = false, Input::mouseReleased = false;
bool Input::rightMouseDown = false, Input::rightMousePressed = false, Input::rightMouseReleased = false;
bool Input::middleMouseDown = false, Input::middleMousePressed = false, Input::middleMouseReleased = false;
double Input::accelX = 0, Input::accelY = 0, Input::accelZ = 0;
std::shared_ptr<platform::OrderedMap<std::shared_ptr<platform::TouchEvent>>> Input::multiTouchPoints;
int32_t Input::numTouches = 0;
// Kept as a replaceable function. enable() asks it once to decide whether touch listeners are
// attached and multiTouchPoints is created.
std::function<bool()> Input::touchSupported = [] { return platform::Touches::supported(); };
bool Input::swipedUp = false, Input::swipedDown = false, Input::swipedLeft = false, Input::swipedRight = false;
bool Input::_enabled = false;
std::shared_ptr<GestureAgent> Input::_velAgent;
// The swipe waiting for update(): 0 left, 1 right, 2 up, 3 down. enable() and update() set it to
// -1 when none is waiting.
int32_t Input::_swipeDirection = 0;
double Input::_joySensitivity = Input::DEFAULT_JOY_SENSITIVITY;
// For each device, the horizontal and then the vertical direction, each -1, 0 or 1. Left and up
// are -1.
std::map<int32_t, std::array<int32_t, 2>> Input::_joyHatState;
// For each device and axis, the zone the stick was last in: -1, 0 or 1. The raw signed value is
// kept beside it in _joyAxisPressure.
std::map<int32_t, std::vector<int32_t>> Input::_joyAxisState;
std::map<int32_t, std::vector<double>> Input::_joyAxisPressure;
std::map<int32_t, std::vector<bool>> Input::_joyButtonState;
// Held state indexed by key code. It grows when a higher code is first pressed, so every read must
// check the size first.
std::vector<bool> Input::_key;
std::deque<Input::PendingInput> Input::_pendingInput;
// Controls whose pressed or released flag was raised since the last update(). A control pressed
// and released within one step is listed twice, which does no harm because clearing is repeatable.
std::vector<std::shared_ptr<Control>> Input::_controlsToReset;
platform::OrderedMap<std::shared_ptr<Control>> Input::_controlMap;
// A key leads to one control at most, while a control may have many keys. This map and the keys
// list of each Control describe the same bindings from both sides and have to be changed together.
std::map<int32_t, std::shared_ptr<Control>> Input::_keyControlMap;
// The same arrangement for gamepad inputs, keyed by id strings such as those built by axisId() and
// hatId().
platform::OrderedMap<std::shared_ptr<Control>> Input::_joyControlMap;

namespace {

// Events with a higher code are dropped whole, before the general key listeners hear them. This
// also keeps _key to at most 7001 entries.
constexpr int32_t kMaxKeyCode = 7000;

// The file of a saved gamepad configuration is not read when it is far larger than one can be
// (whoever opens the store first: the loading, or a script asking whether one is saved).
const bool gamepadStoresLimited = [] {
  platform::LocalStore::limitFileSize("_jc-", SavedJoystickConfig::MAX_FILE_BYTES);
  return true;
}();

// What enable() attached, so that resetStatics() can take exactly that off again.
struct Attached {
  platform::Stage* stage = nullptr;
  // The token tells whether the stage still exists. The pointer beside it is used for detaching
  // only after alive() has confirmed this.
  std::weak_ptr<const bool> stageAlive;
  std::vector<std::pair<std::string, platform::ListenerPtr>> stageListeners;
  platform::InteractiveObject* root = nullptr;
  std::weak_ptr<const bool> rootAlive;
  platform::ListenerPtr swipeListener;
  platform::Signal<platform::Joystick*>::Ptr connectListener;
  // The listener handles for one gamepad, kept because removing a handler takes the same pointer
  // that add() returned.
  struct Device {
    platform::Joystick* joystick;
    platform::Signal<int, double>::Ptr axis;
    platform::Signal<int, int>::Ptr hat;
    platform::Signal<int>::Ptr down, up;
    platform::Signal<>::Ptr disconnect;
  };
  std::map<int32_t, Device> devices;
};
Attached attached;

// False both when the token's owner is gone and when the owner has set the flag to false.
bool alive(const std::weak_ptr<const bool>& token) {
  auto p = token.lock();
  return p && *p;
}

std::shared_ptr<Control> lookup(const std::string& name) {
  const auto* c = Input::_controlMap.find(name);
  return c ? *c : nullptr;
}

// Listeners are called only once the host reports that a key poll has occurred. The flags on the
// control are set in any case, so polling works without listeners.
void callControlListeners(const Control& control, bool isPressed, bool isReleased) {
  if (!Input::host || !Input::host->keyPollOccurred()) return;
  if (auto list = Input::host->keyPressedListeners(control.name)) platform::invokeListeners3(list, isPressed, isReleased);
}

// Builds the id under which an axis direction is bound: device 0, axis 1, positive gives "0, +axis
// 1". These strings are also the keys of saved configurations, so changing the format would leave
// older bindings unmatched.
std::string axisId(int32_t d, int32_t axis, bool positive) {
  return std::to_string(d) + (positive ? ", +axis " : ", -axis ") + std::to_string(axis);
}
std::string hatId(int32_t d, const char* dir) { return std::to_string(d) + ", " + dir + " hat"; }

void detachDevice(Attached::Device& dev) {
  platform::Joystick* j = dev.joystick;
  if (!j || platform::Joystick::byId(j->id()) != j) return;
  j->onAxisMove.remove(dev.axis);
  j->onHatMove.remove(dev.hat);
  j->onButtonDown.remove(dev.down);
  j->onButtonUp.remove(dev.up);
  j->onDisconnect.remove(dev.disconnect);
}

// An event from the platform: handled at once, or queued for the step of its moment when the
// host steps the input. Events that carry no time of their own (the mouse buttons and wheel,
// the gamepads) came now, when the platform hands them on.
void inputArrived(double time, std::function<void()> deliver) {
  if (Input::host && Input::host->stepsInput()) {
    // The callback may run long after the platform's event object is gone, so it must hold its own
    // copy of whatever it needs.
    Input::_pendingInput.push_back({time, std::move(deliver)});
  } else {
    deliver();
  }
}
void inputArrivedNow(std::function<void()> deliver) {
  inputArrived(static_cast<double>(platform::getTimer()), std::move(deliver));
}

}  // namespace

std::shared_ptr<Control> Input::control(const std::string& controlName) { return lookup(controlName); }

// --- Controls ---------------------------------------------------------------------------

void Input::controlPressed(const std::shared_ptr<Control>& control, double pressure) {
  if (!control) return;
  // A control that is already down only takes the new pressure. A second key bound to it therefore
  // raises no second press and no listener call.
  if (control->down) {
    control->pressure = pressure;
    return;
  }
  // The state is complete before the listeners are called, so one that asks check() or pressed()
  // sees the new press.
  control->down = true;
  control->pressed = true;
  control->pressure = pressure;
  _controlsToReset.push_back(control);
  callControlListeners(*control, true, false);
}

// Ignores a control that is not down. The pressed flag is left alone: after a press and a release
// within one step both flags are true until update().
void Input::controlReleased(const std::shared_ptr<Control>& control) {
  if (!control || !control->down) return;
  control->released = true;
  control->down = false;
  control->pressure = 0;
  _controlsToReset.push_back(control);
  callControlListeners(*control, false, true);
}

// Recomputes a control from the inputs physically held now, and presses or releases it if that
// differs from its state. It is called when bindings change, so that moving a held key releases
// the old control and presses the new one without a fresh key event.
void Input::controlStateUpdated(const std::shared_ptr<Control>& control) {
  if (!control) return;
  double pressure = 0;
  for (int32_t code : control->keys) {
    // A bound key that was never pressed may lie beyond the end of _key, or be negative, and
    // counts as not held.
    if (code >= 0 && static_cast<std::size_t>(code) < _key.size() && _key[static_cast<std::size_t>(code)]) {
      pressure = 1.0;
      break;
    }
  }
  for (const auto& b : control->buttons) {
    if (!b || b->a.size() < 3) continue;
    const int32_t d = b->a[JoystickButton::DEVICE];
    auto buttons = _joyButtonState.find(d);
    // The button entry is created when the device connects and doubles as the sign that the device
    // is known. Without it, hat and axis bindings are skipped as well.
    if (buttons == _joyButtonState.end()) continue;
    switch (b->a[JoystickButton::TYPE]) {
      case JoystickButton::BUTTON: {
        const int32_t n = b->a[2];
        if (n >= 0 && static_cast<std::size_t>(n) < buttons->second.size() && buttons->second[static_cast<std::size_t>(n)])
          pressure = 1.0;
        break;
      }
      case JoystickButton::HAT: {
        auto hat = _joyHatState.find(d);
        // a[2] selects the horizontal or vertical part of the hat and a[3] the direction wanted. A
        // direction of 0 is refused, since it would match a centred hat.
        if (hat != _joyHatState.end() && b->a.size() >= 4 && b->a[2] >= 0 && b->a[2] <= 1 && b->a[3] != 0 &&
            hat->second[static_cast<std::size_t>(b->a[2])] == b->a[3])
          pressure = 1.0;
        break;
      }
      case JoystickButton::AXIS: {
        auto state = _joyAxisState.find(d);
        auto values = _joyAxisPressure.find(d);
        const int32_t axis = b->a[2];
        // The axis counts only while it is in the zone this binding names, so "+axis" and "-axis"
        // bindings on one stick stay apart.
        if (b->a.size() >= 4 && state != _joyAxisState.end() && axis >= 0 &&
            static_cast<std::size_t>(axis) < state->second.size() && state->second[static_cast<std::size_t>(axis)] == b->a[3]) {
          double v = 0;
          if (values != _joyAxisPressure.end() && static_cast<std::size_t>(axis) < values->second.size())
            v = std::fabs(values->second[static_cast<std::size_t>(axis)]);
          // An axis adds its magnitude and the strongest input wins: a stick at -0.8 bound to the
          // negative side gives 0.8, but a held key on the same control gives 1.
          pressure = std::max(pressure, v);
        }
        break;
      }
      default:
        break;
    }
  }
  // Written directly because a control that stays down reaches neither branch below, yet its
  // pressure may have changed.
  control->pressure = pressure;
  if (pressure > 0 && !control->down) {
    controlPressed(control, pressure);
  } else if (pressure == 0 && control->down) {
    controlReleased(control);
  }
}

// An existing control is emptied and reused instead of replaced, so pointers to it held elsewhere
// keep working. A key in the list that belongs to another control is taken from it by mapKey().
void Input::define(const std::string& controlName, const std::vector<int32_t>& keys) {
  if (_controlMap.contains(controlName)) {
    unmapControl(controlName);
  } else {
    _controlMap.set(controlName, std::make_shared<Control>(controlName));
  }
  for (int32_t code : keys) mapKey(code, controlName);
}

// Removes all bindings but keeps the control itself under its name. Each input leaves its lookup
// map before it leaves the control's list, because the list is what says which entries to erase.
void Input::unmapControl(const std::string& controlName) {
  auto c = lookup(controlName);
  if (!c) return;
  while (!c->keys.empty()) {
    _keyControlMap.erase(c->keys.back());
    c->keys.pop_back();
  }
  while (!c->buttons.empty()) {
    if (c->buttons.back()) _joyControlMap.remove(c->buttons.back()->id);
    c->buttons.pop_back();
  }
  // Released last, so listeners that look at the bindings find them already gone. With no inputs
  // left, nothing else could end the press.
  if (c->down) controlReleased(c);
}

void Input::mapKey(int32_t keyCode, const std::string& controlName) {
  auto target = lookup(controlName);
  if (!target) {
    KLOG_ERROR("No control named " + controlName);
    return;
  }
  // A key has a single owner, so it is first taken from its present control. That control is
  // re-evaluated and is released if this key alone was holding it down.
  if (auto it = _keyControlMap.find(keyCode); it != _keyControlMap.end() && it->second) {
    auto old = it->second;
    auto pos = std::find(old->keys.begin(), old->keys.end(), keyCode);
    if (pos != old->keys.end()) old->keys.erase(pos);
    controlStateUpdated(old);
  }
  target->keys.push_back(keyCode);
  // If the key is held at this moment, the new control is pressed right away.
  controlStateUpdated(target);
  _keyControlMap[keyCode] = target;
}

void Input::unmapKey(int32_t keyCode) {
  if (auto it = _keyControlMap.find(keyCode); it != _keyControlMap.end() && it->second) {
    auto old = it->second;
    auto pos = std::find(old->keys.begin(), old->keys.end(), keyCode);
    if (pos != old->keys.end()) old->keys.erase(pos);
    controlStateUpdated(old);
  }
  // Also clears an entry whose control pointer is null, which the block above skips.
  _keyControlMap.erase(keyCode);
}

// Hands out the control's own list, or null for an unknown name. Changes made through the pointer
// do not reach _keyControlMap, so bindings should be changed with mapKey() and unmapKey().
std::vector<int32_t>* Input::getKeys(const std::string& controlName) {
  auto c = lookup(controlName);
  return c ? &c->keys : nullptr;
}

void Input::unmapKeyboardFromControl(const std::string& controlName) {
  auto c = lookup(controlName);
  if (!c) return;
  while (!c->keys.empty()) {
    _keyControlMap.erase(c->keys.back());
    c->keys.pop_back();
  }
  // Gamepad bindings are still in place, so the control stays down if one of them is held.
  controlStateUpdated(c);
}

// The four queries from here on treat an unknown name as a control at rest: false, or a pressure
// of 0.
bool Input::check(const std::string& controlName) {
  auto c = lookup(controlName);
  return c && c->down;
}
bool Input::pressed(const std::string& controlName) {
  auto c = lookup(controlName);
  return c && c->pressed;
}
bool Input::released(const std::string& controlName) {
  auto c = lookup(controlName);
  return c && c->released;
}
double Input::getButtonPressure(const std::string& controlName) {
  auto c = lookup(controlName);
  return c ? c->pressure : 0;
}
// Acts on the control alone and does not mark any key as held. If its bindings change while it is
// simulated, controlStateUpdated() finds no held input and releases it.
void Input::simulateKeyPress(const std::string& controlName) {
  if (auto c = lookup(controlName)) controlPressed(c, 1.0);
}
void Input::simulateKeyRelease(const std::string& controlName) {
  if (auto c = lookup(controlName)) controlReleased(c);
}

void Input::loadInputConfig() {
  for (const auto& [name, keyNames] : Config::keys) {
    auto c = std::make_shared<Control>(name);
    // Fills the list directly instead of calling mapKey(), so nothing is re-evaluated here: a key
    // already held acts on its control only after it is released and pressed again.
    for (const auto& keyName : keyNames) c->keys.push_back(Key::keyFromName(keyName));
    _controlMap.set(name, c);
    for (int32_t code : c->keys) _keyControlMap[code] = c;
  }
}

// --- Keyboard and mouse -----------------------------------------------------------------

void Input::onKeyDown(const platform::KeyboardEvent& event) {
  const int32_t code = event.keyCode;
  if (code > kMaxKeyCode) return;
  if (code >= 0) {
    const auto i = static_cast<std::size_t>(code);
    // A held key may repeat its down event. Only the first one reaches the control, while the
    // general listeners at the end hear each of them.
    if (i >= _key.size() || !_key[i]) {
      if (i >= _key.size()) _key.resize(i + 1, false);
      // Marked as held before the control is pressed, so that a listener that changes bindings has
      // them evaluated with this key down.
      _key[i] = true;
      auto it = _keyControlMap.find(code);
      if (it != _keyControlMap.end()) controlPressed(it->second, 1.0);
    }
  }
  if (host) platform::invokeListeners2(host->anyKeyPressedListeners(), event);
}

void Input::onKeyUp(const platform::KeyboardEvent& event) {
  const int32_t code = event.keyCode;
  if (code > kMaxKeyCode) return;
  // A release is passed to the control only if the press was recorded. The general listeners are
  // told either way.
  if (code >= 0 && static_cast<std::size_t>(code) < _key.size() && _key[static_cast<std::size_t>(code)]) {
    _key[static_cast<std::size_t>(code)] = false;
    auto it = _keyControlMap.find(code);
    if (it != _keyControlMap.end()) controlReleased(it->second);
  }
  if (host) platform::invokeListeners2(host->anyKeyReleasedListeners(), event);
}

// Runs the queued events up to the given time in order of arrival. With events at 10, 16 and 20
// and until at 16, the first two run and the third waits. It looks only at the front of the queue,
// so a later event there also holds back those behind it.
void Input::deliverInput(double until) {
  while (!_pendingInput.empty() && _pendingInput.front().time <= until) {
    // Off the queue before its listeners run: one of them may end the walk with an error.
    const std::function<void()> deliver = std::move(_pendingInput.front().deliver);
    _pendingInput.pop_front();
    deliver();
  }
}

namespace {

// A button's held flag and its one-step pressed / released flags.
void pressButton(bool& down, bool& pressed) {
  if (!down) {
    down = true;
    pressed = true;
  }
}
// The release is reported even when the button was not known to be down.
void releaseButton(bool& down, bool& released) {
  down = false;
  released = true;
}

}  // namespace

void Input::onMouseDown(const platform::MouseEvent&) { pressButton(mouseDown, mousePressed); }
void Input::onMouseUp(const platform::MouseEvent&) { releaseButton(mouseDown, mouseReleased); }
void Input::onRightMouseDown(const platform::MouseEvent&) { pressButton(rightMouseDown, rightMousePressed); }
void Input::onRightMouseUp(const platform::MouseEvent&) { releaseButton(rightMouseDown, rightMouseReleased); }
void Input::onMiddleMouseDown(const platform::MouseEvent&) { pressButton(middleMouseDown, middleMousePressed); }
void Input::onMiddleMouseUp(const platform::MouseEvent&) { releaseButton(middleMouseDown, middleMouseReleased); }
void Input::onMouseWheel(const platform::MouseEvent& event) {
  mouseWheel = true;
  // Several wheel events within one step do not add up; the last one stands.
  mouseWheelDelta = event.delta;
}

// The larger component decides, and a tie counts as vertical. For example (-5, 3) gives 0, left,
// and (4, -4) gives 2, up, since a negative y points up. The final return is reached only when a
// component is not a number, and then keeps the current direction.
int32_t Input::swipeDirectionOf(double vx, double vy, int32_t current) {
  if (std::fabs(vx) <= std::fabs(vy)) return vy <= 0 ? 2 : 3;
  if (std::fabs(vx) > std::fabs(vy)) return vx <= 0 ? 0 : 1;
  return current;
}

// Only records the direction, which update() then publishes. A second swipe before that replaces
// the first.
void Input::onSwipe(const platform::Event& event) {
  double vx = 0, vy = 0;
  if (!gestureHooks.swipeVelocity || !gestureHooks.swipeVelocity(event, vx, vy)) return;
  _swipeDirection = swipeDirectionOf(vx, vy, _swipeDirection);
}

void Input::onTouchBegin(const platform::TouchEvent& event) {
  // The listeners run before the touch is stored and counted, so during the call multiTouchPoints
  // and numTouches still show the state before it.
  if (host) platform::invokeListeners2(host->touchStartListeners(), event);
  // A copy is stored under the touch's ID, so the map does not depend on how long the platform
  // keeps its event.
  if (multiTouchPoints) multiTouchPoints->set(std::to_string(event.touchPointID), std::make_shared<platform::TouchEvent>(event));
  ++numTouches;
}

void Input::onTouchMove(const platform::TouchEvent& event) {
  if (host) platform::invokeListeners2(host->touchDragListeners(), event);
  if (multiTouchPoints) multiTouchPoints->set(std::to_string(event.touchPointID), std::make_shared<platform::TouchEvent>(event));
}

void Input::onTouchEnd(const platform::TouchEvent& event) {
  // Here the listeners run before the removal, so they can still find the ending touch in
  // multiTouchPoints.
  if (host) platform::invokeListeners2(host->touchEndListeners(), event);
  if (multiTouchPoints) multiTouchPoints->remove(std::to_string(event.touchPointID));
  --numTouches;
}

// --- Life cycle -------------------------------------------------------------------------

void Input::enable() {
  platform::Stage* stage = host ? host->stage() : nullptr;
  if (_enabled || !stage) return;
  attached.stage = stage;
  attached.stageAlive = stage->aliveToken();
  const auto addKey = [&](const char* type, void (*fn)(const platform::KeyboardEvent&)) {
    auto l = platform::makeListener([fn](platform::Event& e) {
      if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) fn(*k);
    });
    stage->addEventListener(type, l, 2);
    attached.stageListeners.emplace_back(type, l);
  };
  // The mouse's buttons and wheel keep their place among the other input events.
  const auto addMouse = [&](const char* type, void (*fn)(const platform::MouseEvent&)) {
    auto l = platform::makeListener([fn](platform::Event& e) {
      // The mouse event is copied into the callback, since delivery may be put off until
      // deliverInput().
      if (auto* m = dynamic_cast<platform::MouseEvent*>(&e)) inputArrivedNow([fn, event = *m] { fn(event); });
    });
    stage->addEventListener(type, l, 2);
    attached.stageListeners.emplace_back(type, l);
  };
  // A key event carries its own time.
  addKey(platform::KeyboardEvent::KEY_DOWN,
         [](const platform::KeyboardEvent& e) { inputArrived(e.time, [event = e] { onKeyDown(event); }); });
  addKey(platform::KeyboardEvent::KEY_UP,
         [](const platform::KeyboardEvent& e) { inputArrived(e.time, [event = e] { onKeyUp(event); }); });
  addMouse(platform::MouseEvent::MOUSE_DOWN, &Input::onMouseDown);
  addMouse(platform::MouseEvent::MOUSE_UP, &Input::onMouseUp);
  addMouse(platform::MouseEvent::MOUSE_WHEEL, &Input::onMouseWheel);
  addMouse(platform::MouseEvent::RIGHT_MOUSE_DOWN, &Input::onRightMouseDown);
  addMouse(platform::MouseEvent::RIGHT_MOUSE_UP, &Input::onRightMouseUp);
  addMouse(platform::MouseEvent::MIDDLE_MOUSE_DOWN, &Input::onMiddleMouseDown);
  addMouse(platform::MouseEvent::MIDDLE_MOUSE_UP, &Input::onMiddleMouseUp);
  if (touchSupported && touchSupported()) {
    multiTouchPoints = std::make_shared<platform::OrderedMap<std::shared_ptr<platform::TouchEvent>>>();
    const auto addTouch = [&](const char* type, void (*fn)(const platform::TouchEvent&)) {
      auto l = platform::makeListener([fn](platform::Event& e) {
        // Touch events are handled at once, without going through the queue, even when the host
        // steps its input.
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) fn(*t);
      });
      stage->addEventListener(type, l);
      attached.stageListeners.emplace_back(type, l);
    };
    addTouch(platform::TouchEvent::TOUCH_BEGIN, &Input::onTouchBegin);
    addTouch(platform::TouchEvent::TOUCH_MOVE, &Input::onTouchMove);
    addTouch(platform::TouchEvent::TOUCH_END, &Input::onTouchEnd);
  }

  attached.connectListener = platform::Joystick::onConnect().add([](platform::Joystick* j) {
    if (j) onJoystickConnected(*j);
  });
  // The connect signal covers gamepads that appear later; those already plugged in are set up here
  // by the same handler.
  for (platform::Joystick* j : platform::Joystick::devices()) onJoystickConnected(*j);

  if (platform::InteractiveObject* root = host->root()) {
    // The agent is made only if a hook is supplied. The swipe listener is attached in either case,
    // and onSwipe() ignores events as long as there is no velocity hook.
    if (gestureHooks.makeAgent) _velAgent = gestureHooks.makeAgent(*root);
    attached.root = root;
    attached.rootAlive = root->aliveToken();
    attached.swipeListener = platform::makeListener([](platform::Event& e) { onSwipe(e); });
    root->addEventListener(SWIPE_EVENT, attached.swipeListener);
  }

  swipedLeft = swipedRight = swipedUp = swipedDown = false;
  _swipeDirection = -1;
  mouseX = mouseY = 0;
  accelX = accelY = accelZ = 0;
  numTouches = 0;
  _enabled = true;
}

// Publishes the waiting swipe, refreshes the mouse position and then clears the one-step flags. A
// pressed or released flag therefore lasts from its event until this call, while a swipe flag
// lasts from one call to the next. Calling it before the game logic would hide the presses of that
// step.
void Input::update() {
  swipedLeft = swipedRight = swipedUp = swipedDown = false;
  if (_swipeDirection >= 0 && _swipeDirection <= 3) {
    switch (_swipeDirection) {
      case 0: swipedLeft = true; break;
      case 1: swipedRight = true; break;
      case 2: swipedUp = true; break;
      default: swipedDown = true; break;
    }
    if (host) platform::invokeListeners(host->swipedListeners());
    _swipeDirection = -1;
  }
  // No accelerometer on this platform: accelX/Y/Z stay as they are.
  if (host) {
    if (platform::Stage* stage = host->stage()) {
      // Converts from stage to game coordinates: a stage x of 500 with an offset of 100 and a
      // scale of 2 gives 200. The scale must not be zero.
      mouseX = (stage->mouseX() - host->screenOffsetX()) / host->screenScaleX();
      mouseY = (stage->mouseY() - host->screenOffsetY()) / host->screenScaleY();
    }
  }
  std::vector<std::shared_ptr<Control>> controls;
  // The swap empties the shared list in one go. Only the one-step flags are cleared below, so a
  // held control stays down.
  controls.swap(_controlsToReset);
  for (auto& c : controls) {
    c->pressed = false;
    c->released = false;
  }
  mousePressed = mouseReleased = false;
  rightMousePressed = rightMouseReleased = false;
  middleMousePressed = middleMouseReleased = false;
  mouseWheelDelta = 0;
}

// Detaches everything enable() attached and empties the state, so that enable() can run afresh.
// The controls go too and have to be loaded or defined again. The host, the gesture hooks and
// touchSupported are settings from outside and are kept.
void Input::resetStatics() {
  // Listeners are taken off only while the stage still exists; otherwise the stale pointer is
  // simply dropped.
  if (attached.stage && alive(attached.stageAlive)) {
    for (auto& [type, l] : attached.stageListeners) attached.stage->removeEventListener(type, l);
  }
  attached.stage = nullptr;
  attached.stageListeners.clear();
  if (_velAgent) _velAgent->detach();
  if (attached.root && alive(attached.rootAlive) && attached.swipeListener)
    attached.root->removeEventListener(SWIPE_EVENT, attached.swipeListener);
  attached.root = nullptr;
  attached.swipeListener.reset();
  // The gamepad handlers too, so that the next enable() does not attach them twice.
  if (attached.connectListener) platform::Joystick::onConnect().remove(attached.connectListener);
  attached.connectListener.reset();
  for (auto& [id, dev] : attached.devices) detachDevice(dev);
  attached.devices.clear();

  mouseX = mouseY = 0;
  mouseWheel = false;
  mouseWheelDelta = 0;
  mouseDown = mousePressed = mouseReleased = false;
  rightMouseDown = rightMousePressed = rightMouseReleased = false;
  middleMouseDown = middleMousePressed = middleMouseReleased = false;
  accelX = accelY = accelZ = 0;
  numTouches = 0;
  multiTouchPoints.reset();
  swipedUp = swipedDown = swipedLeft = swipedRight = false;
  _enabled = false;
  _velAgent.reset();
  _swipeDirection = 0;
  _joySensitivity = DEFAULT_JOY_SENSITIVITY;
  _joyHatState.clear();
  _joyAxisState.clear();
  _joyAxisPressure.clear();
  _joyButtonState.clear();
  _key.clear();
  _pendingInput.clear();
  _controlsToReset.clear();
  _controlMap.clear();
  _keyControlMap.clear();
  _joyControlMap.clear();
}

// --- Gamepads ---------------------------------------------------------------------------

void Input::joyPress(const std::string& id, double pressure) {
  if (auto* c = _joyControlMap.find(id)) controlPressed(*c, pressure);
  if (host) platform::invokeListeners2(host->anyGamepadPressedListeners(), id);
}

void Input::joyRelease(const std::string& id) {
  if (auto* c = _joyControlMap.find(id)) controlReleased(*c);
  if (host) platform::invokeListeners2(host->anyGamepadReleasedListeners(), id);
}

void Input::onJoystickConnected(platform::Joystick& joystick) {
  KLOG("Connected Joystick: " + joystick.name());
  const int32_t d = joystick.id();
  const auto axes = static_cast<std::size_t>(std::max(0, joystick.numAxes()));
  // Every axis starts in the neutral zone, so a stick that is already tilted is noticed only at
  // its next move event.
  _joyAxisState[d] = std::vector<int32_t>(axes, 0);
  _joyAxisPressure[d] = std::vector<double>(axes, 0.0);
  _joyHatState[d] = {0, 0};
  _joyButtonState[d] = {};

  // If the same device ID connects again, the earlier handlers come off first. Otherwise each
  // input would be delivered twice.
  if (auto old = attached.devices.find(d); old != attached.devices.end()) {
    detachDevice(old->second);
    attached.devices.erase(old);
  }
  Attached::Device dev;
  dev.joystick = &joystick;
  // The device's inputs keep their place among the other input events.
  dev.axis = joystick.onAxisMove.add(
      [d](int axis, double value) { inputArrivedNow([d, axis, value] { onJoyAxisMove(d, axis, value); }); });
  dev.hat = joystick.onHatMove.add(
      [d](int hat, int pos) { inputArrivedNow([d, hat, pos] { onJoyHatMove(d, hat, pos); }); });
  dev.down = joystick.onButtonDown.add([d](int b) { inputArrivedNow([d, b] { onJoyButtonDown(d, b); }); });
  dev.up = joystick.onButtonUp.add([d](int b) { inputArrivedNow([d, b] { onJoyButtonUp(d, b); }); });
  const std::string name = joystick.name();
  dev.disconnect = joystick.onDisconnect.add([d, name] {
    KLOG("Disconnected Joystick: " + name);
    attached.devices.erase(d);
  });
  attached.devices[d] = dev;
}

void Input::onJoyAxisMove(int32_t d, int32_t axis, double value) {
  if (axis < 0) return;
  const double s = _joySensitivity;
  const auto i = static_cast<std::size_t>(axis);
  int32_t old = 0;
  if (auto it = _joyAxisState.find(d); it != _joyAxisState.end() && i < it->second.size()) old = it->second[i];
  // Values within the sensitivity on either side are neutral. With a sensitivity of 0.3, 0.6 gives
  // 1, -0.6 gives -1, and 0.2 or exactly 0.3 gives 0.
  const int32_t now = value < -s ? -1 : value > s ? 1 : 0;
  const double magnitude = std::fabs(value);
  if (now == old) {
    // Movement within the same zone changes only the pressure, with no new press and no listener
    // call.
    if (now != 0) {
      if (auto* c = _joyControlMap.find(axisId(d, axis, now > 0))) (*c)->pressure = magnitude;
    }
  } else {
    // The old direction is released before the new one is pressed, so a stick that jumps from 0.9
    // to -0.9 in one event gives a release and then a press.
    if (old == 1) joyRelease(axisId(d, axis, true));
    if (old == -1) joyRelease(axisId(d, axis, false));
    if (now == 1) joyPress(axisId(d, axis, true), magnitude);
    if (now == -1) joyPress(axisId(d, axis, false), magnitude);
  }
  // The listeners may have reset the state: look the arrays up again.
  auto& st = _joyAxisState[d];
  auto& va = _joyAxisPressure[d];
  // The device may report an axis beyond the count it gave when it connected, so the arrays grow
  // as needed.
  if (i >= st.size()) st.resize(i + 1, 0);
  if (i >= va.size()) va.resize(i + 1, 0.0);
  st[i] = now;
  va[i] = value;
}

// Splits the position bits into two directions and reports only the part that changed: going from
// up to up and right presses "right hat" and leaves "up hat" held. If opposite bits were both set,
// left and up would win. The hat's index is not used, so all hats of a device share one state.
void Input::onJoyHatMove(int32_t d, int32_t, int32_t position) {
  const std::array<int32_t, 2> old = _joyHatState.count(d) ? _joyHatState[d] : std::array<int32_t, 2>{0, 0};
  const int32_t nx = (position & platform::Joystick::HAT_LEFT) ? -1 : (position & platform::Joystick::HAT_RIGHT) ? 1 : 0;
  const int32_t ny = (position & platform::Joystick::HAT_UP) ? -1 : (position & platform::Joystick::HAT_DOWN) ? 1 : 0;
  if (nx != old[0]) {
    if (old[0] == 1) joyRelease(hatId(d, "right"));
    if (old[0] == -1) joyRelease(hatId(d, "left"));
    if (nx == 1) joyPress(hatId(d, "right"), 1.0);
    if (nx == -1) joyPress(hatId(d, "left"), 1.0);
  }
  if (ny != old[1]) {
    if (old[1] == 1) joyRelease(hatId(d, "down"));
    if (old[1] == -1) joyRelease(hatId(d, "up"));
    if (ny == 1) joyPress(hatId(d, "down"), 1.0);
    if (ny == -1) joyPress(hatId(d, "up"), 1.0);
  }
  _joyHatState[d] = {nx, ny};
}

void Input::onJoyButtonDown(int32_t d, int32_t button) {
  if (button < 0) return;
  auto& state = _joyButtonState[d];
  // The list starts empty on connection and grows to the highest button seen. A negative number is
  // refused above because it would become a huge index.
  if (static_cast<std::size_t>(button) >= state.size()) state.resize(static_cast<std::size_t>(button) + 1, false);
  state[static_cast<std::size_t>(button)] = true;
  // The id is the device and button number, so button 3 on device 0 is "0, 3".
  joyPress(std::to_string(d) + ", " + std::to_string(button), 1.0);
}

void Input::onJoyButtonUp(int32_t d, int32_t button) {
  if (button < 0) return;
  auto& state = _joyButtonState[d];
  if (static_cast<std::size_t>(button) >= state.size()) state.resize(static_cast<std::size_t>(button) + 1, false);
  state[static_cast<std::size_t>(button)] = false;
  joyRelease(std::to_string(d) + ", " + std::to_string(button));
}

// The counterpart of mapKey() for gamepad inputs: the id is taken from its present control, and
// both controls are then re-evaluated, so a held button takes effect on the new one at once.
void Input::mapJoystickButton(const std::string& id, const std::string& controlName) {
  auto target = lookup(controlName);
  if (!target) {
    KLOG_ERROR("No control named " + controlName);
    return;
  }
  auto b = JoystickButton::fromID(id);
  if (auto* old = _joyControlMap.find(id)) {
    auto oldControl = *old;
    // The search compares pointers, so it relies on fromID() giving the same object for the same
    // id.
    auto pos = std::find(oldControl->buttons.begin(), oldControl->buttons.end(), b);
    if (pos != oldControl->buttons.end()) oldControl->buttons.erase(pos);
    controlStateUpdated(oldControl);
  }
  target->buttons.push_back(b);
  controlStateUpdated(target);
  _joyControlMap.set(id, target);
}

void Input::unmapJoystickButton(const std::string& id) {
  auto b = JoystickButton::fromID(id);
  if (auto* old = _joyControlMap.find(id)) {
    auto oldControl = *old;
    auto pos = std::find(oldControl->buttons.begin(), oldControl->buttons.end(), b);
    if (pos != oldControl->buttons.end()) oldControl->buttons.erase(pos);
    controlStateUpdated(oldControl);
  }
  // Removed even if the control's list did not contain the button, so the id is free afterwards.
  _joyControlMap.remove(id);
}

void Input::unmapJoystickFromControl(const std::string& controlName) {
  auto c = lookup(controlName);
  if (!c) return;
  while (!c->buttons.empty()) {
    if (c->buttons.back()) _joyControlMap.remove(c->buttons.back()->id);
    c->buttons.pop_back();
  }
  controlStateUpdated(c);
}

// Clears both sides of the gamepad bindings together and restores the default sensitivity.
// Keyboard bindings are not touched.
void Input::clearJoystickConfig() {
  for (const auto& [name, c] : _controlMap) c->buttons.clear();
  _joyControlMap.clear();
  _joySensitivity = DEFAULT_JOY_SENSITIVITY;
}

void Input::saveJoystickConfig(const std::string& name) {
  auto bindings = std::make_shared<platform::ValueMap>();
  // Bindings are saved as input id to control name, because control objects do not outlast the
  // program. The prefix below must match the one used for loading and for the file size limit.
  for (const auto& [id, c] : _joyControlMap) bindings->set(id, platform::Value(c->name));
  auto saved = std::make_shared<platform::ValueMap>();
  saved->set("_joyControlMap", platform::Value(bindings));
  saved->set("_joySensitivity", platform::Value(_joySensitivity));
  utils::Utils::saveMap(saved, "_jc-" + name, nullptr);
}

void Input::loadJoystickConfig(const std::string& name) {
  // Cleared before reading, so an empty store leaves no gamepad bindings and the default
  // sensitivity instead of a mix with the earlier ones.
  clearJoystickConfig();
  const std::string store = "_jc-" + name;
  auto loaded = std::make_shared<platform::ValueMap>();
  // The callback refers to locals of this method, so it has to run before the method returns.
  utils::Utils::loadMap(loaded, store, [&](bool) {
    if (loaded->empty()) return;
    // Lets the reader test whether a saved control name exists here. The loop below uses the
    // control without a null check and so depends on read() returning only bindings that pass this
    // test.
    const auto defined = [](const std::string& control) { return lookup(control) != nullptr; };
    const SavedJoystickConfig config = SavedJoystickConfig::read(*loaded, store, defined);
    for (const std::string& line : config.lines) KLOG_ERROR(line);
    for (const auto& [id, controlName] : config.bindings) {
      std::shared_ptr<Control> c = lookup(controlName);
      _joyControlMap.set(id, c);
      // Both sides are filled in directly. No earlier owner needs to be looked up, since all
      // gamepad bindings were just cleared.
      c->buttons.push_back(JoystickButton::fromID(id));
    }
    // A configuration without a sensitivity keeps the default that was set when the bindings were
    // cleared.
    if (config.sensitivity) _joySensitivity = *config.sensitivity;
  });
}

}  // namespace kettrin
