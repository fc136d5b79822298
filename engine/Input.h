#pragma once
// The whole input state of the running game, in statics: named controls bound to keys and
// gamepad inputs, the mouse buttons, wheel and position, swipe flags from the gesture
// recogniser, and the gamepad state. Platform handlers change it at once when an event
// arrives; update() ends one fixed engine step of it.
//
// The engine is reached through InputHost (its stage, root, listener lists, screen offset and
// scale); the gesture recogniser, which lives above the engine, through GestureHooks.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Control.h"
#include "engine/JoystickButton.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/Signal.h"
#include "platform/events/TouchEvent.h"
#include "platform/runtime/ListenerList.h"
#include "platform/runtime/OrderedMap.h"

namespace platform {
class Stage;
class InteractiveObject;
class Joystick;
}  // namespace platform

namespace kettrin {

using ControlListeners = platform::ListenerList<bool, bool>;
using KeyListeners = platform::ListenerList<const platform::KeyboardEvent&>;
using GamepadListeners = platform::ListenerList<const std::string&>;
using SwipeListeners = platform::ListenerList<>;
using TouchListeners = platform::ListenerList<const platform::TouchEvent&>;

// What input needs of the engine. Every answer has a neutral default, so the engine (or a
// test's fake) overrides only what it has.
class InputHost {
 public:
  virtual ~InputHost() = default;
  virtual platform::Stage* stage() { return nullptr; }
  virtual platform::InteractiveObject* root() { return nullptr; }
  // True between the engine's poll of the control listeners and the end of that step's
  // actor update.
  virtual bool keyPollOccurred() { return false; }
  // True when the host runs fixed steps and hands the events of the keyboard, the mouse buttons
  // and wheel and the gamepads on step by step (Input::deliverInput) instead of at once.
  virtual bool stepsInput() { return false; }
  virtual std::shared_ptr<ControlListeners> keyPressedListeners(const std::string& controlName) {
    (void)controlName;
    return nullptr;
  }
  virtual std::shared_ptr<KeyListeners> anyKeyPressedListeners() { return nullptr; }
  virtual std::shared_ptr<KeyListeners> anyKeyReleasedListeners() { return nullptr; }
  virtual std::shared_ptr<GamepadListeners> anyGamepadPressedListeners() { return nullptr; }
  virtual std::shared_ptr<GamepadListeners> anyGamepadReleasedListeners() { return nullptr; }
  virtual std::shared_ptr<SwipeListeners> swipedListeners() { return nullptr; }
  virtual std::shared_ptr<TouchListeners> touchStartListeners() { return nullptr; }
  virtual std::shared_ptr<TouchListeners> touchDragListeners() { return nullptr; }
  virtual std::shared_ptr<TouchListeners> touchEndListeners() { return nullptr; }
  // The root's place on the stage: offset in whole stage pixels, scale in stage pixels per
  // root pixel; and the asset scale.
  virtual int32_t screenOffsetX() { return 0; }
  virtual int32_t screenOffsetY() { return 0; }
  virtual double screenScaleX() { return 1; }
  virtual double screenScaleY() { return 1; }
  virtual double assetScale() { return 1; }
};

// A gesture recogniser attached to a display object.
class GestureAgent {
 public:
  virtual ~GestureAgent() = default;
  // Stops watching the object and drops pending timers and slides.
  virtual void detach() = 0;
};

struct GestureHooks {
  // Makes a recogniser in gesture mode on the object.
  std::function<std::shared_ptr<GestureAgent>(platform::InteractiveObject&)> makeAgent;
  // The velocity of a swipe event; false when the event carries none.
  std::function<bool(const platform::Event&, double& vx, double& vy)> swipeVelocity;
};

class Input {
 public:
  static constexpr const char* SWIPE_EVENT = "vel_gesture_swipe";
  static constexpr double DEFAULT_JOY_SENSITIVITY = 0.12;

  static InputHost* host;
  static GestureHooks gestureHooks;

  static double mouseX, mouseY;
  static bool mouseWheel;
  static int32_t mouseWheelDelta;
  static bool mouseDown, mousePressed, mouseReleased;
  static bool rightMouseDown, rightMousePressed, rightMouseReleased;
  static bool middleMouseDown, middleMousePressed, middleMouseReleased;
  static double accelX, accelY, accelZ;
  // Touch id (as text) to the last event of that touch; null where touch is not supported.
  static std::shared_ptr<platform::OrderedMap<std::shared_ptr<platform::TouchEvent>>> multiTouchPoints;
  static int32_t numTouches;
  // Whether the platform has touch events (a touch device is present); replaceable in tests.
  static std::function<bool()> touchSupported;
  static bool swipedUp, swipedDown, swipedLeft, swipedRight;
  static bool _enabled;
  static std::shared_ptr<GestureAgent> _velAgent;
  static int32_t _swipeDirection;
  static double _joySensitivity;
  static std::map<int32_t, std::array<int32_t, 2>> _joyHatState;
  static std::map<int32_t, std::vector<int32_t>> _joyAxisState;
  static std::map<int32_t, std::vector<double>> _joyAxisPressure;
  static std::map<int32_t, std::vector<bool>> _joyButtonState;
  static std::vector<bool> _key;
  // An input event waiting for its step: when it came (ms of the platform clock) and its
  // handler's call.
  struct PendingInput {
    double time;
    std::function<void()> deliver;
  };
  // In the order the events came.
  static std::deque<PendingInput> _pendingInput;
  static std::vector<std::shared_ptr<Control>> _controlsToReset;
  static platform::OrderedMap<std::shared_ptr<Control>> _controlMap;
  static std::map<int32_t, std::shared_ptr<Control>> _keyControlMap;
  static platform::OrderedMap<std::shared_ptr<Control>> _joyControlMap;

  // --- Controls and keys.
  static void define(const std::string& controlName, const std::vector<int32_t>& keys);
  static void unmapControl(const std::string& controlName);
  static void mapKey(int32_t keyCode, const std::string& controlName);
  static void unmapKey(int32_t keyCode);
  // The control's own key list; null for an unknown name.
  static std::vector<int32_t>* getKeys(const std::string& controlName);
  static void unmapKeyboardFromControl(const std::string& controlName);
  static bool check(const std::string& controlName);
  static bool pressed(const std::string& controlName);
  static bool released(const std::string& controlName);
  static double getButtonPressure(const std::string& controlName);
  static void simulateKeyPress(const std::string& controlName);
  static void simulateKeyRelease(const std::string& controlName);
  static void controlPressed(const std::shared_ptr<Control>& control, double pressure);
  static void controlReleased(const std::shared_ptr<Control>& control);
  static void controlStateUpdated(const std::shared_ptr<Control>& control);
  // One control per entry of the configuration's "keys".
  static void loadInputConfig();
  static std::shared_ptr<Control> control(const std::string& controlName);

  // --- Life cycle.
  static void enable();
  static void enableJoystick() {}
  static void update();
  static void resetStatics();

  // --- Platform handlers.
  static void onKeyDown(const platform::KeyboardEvent& event);
  static void onKeyUp(const platform::KeyboardEvent& event);
  // Before each engine step, with a host that steps the input: the events that came by `until`
  // (ms of the platform clock) go to their handlers (onKeyDown, onMouseDown, onJoyButtonDown
  // ...) in the order they came, so that a frame of several steps sees each press and release
  // in the step of its arrival, as one step a frame would. An event waits behind the ones that
  // came before it; the rest wait for a later step.
  static void deliverInput(double until);
  // The same, under the name the keyboard's callers know.
  static void deliverKeys(double until) { deliverInput(until); }
  static void onMouseDown(const platform::MouseEvent& event);
  static void onMouseUp(const platform::MouseEvent& event);
  static void onRightMouseDown(const platform::MouseEvent& event);
  static void onRightMouseUp(const platform::MouseEvent& event);
  static void onMiddleMouseDown(const platform::MouseEvent& event);
  static void onMiddleMouseUp(const platform::MouseEvent& event);
  static void onMouseWheel(const platform::MouseEvent& event);
  static void onSwipe(const platform::Event& event);
  static void onTouchBegin(const platform::TouchEvent& event);
  static void onTouchMove(const platform::TouchEvent& event);
  static void onTouchEnd(const platform::TouchEvent& event);
  // The direction a swipe of this velocity sets: 0 left, 1 right, 2 up, 3 down, or the
  // current one when a component is not a number.
  static int32_t swipeDirectionOf(double vx, double vy, int32_t current);

  // --- Gamepads.
  static void mapJoystickButton(const std::string& id, const std::string& controlName);
  static void unmapJoystickButton(const std::string& id);
  static void unmapJoystickFromControl(const std::string& controlName);
  static void setJoySensitivity(double value) { _joySensitivity = value; }
  static void saveJoystickConfig(const std::string& name);
  static void loadJoystickConfig(const std::string& name);
  static void clearJoystickConfig();
  static void joyPress(const std::string& id, double pressure);
  static void joyRelease(const std::string& id);
  static void onJoystickConnected(platform::Joystick& joystick);
  static void onJoyAxisMove(int32_t device, int32_t axis, double value);
  static void onJoyHatMove(int32_t device, int32_t hat, int32_t position);
  static void onJoyButtonDown(int32_t device, int32_t button);
  static void onJoyButtonUp(int32_t device, int32_t button);

  Input() = delete;
};

}  // namespace kettrin
