/*
 * Turns SDL's device and input events into calls on the platform's Joystick objects. A device
 * being added opens it and records it by SDL instance id; later events look that record up to find
 * their Joystick, and removal or stop() takes the record away. Pads that SDL has a mapping for are
 * opened as game controllers and renumbered to one fixed layout, while other devices pass their
 * own axis, hat and button numbers through. start() has to run before device events arrive,
 * because it brings up the SDL subsystem and loads the extra mappings that decide which way a
 * device is opened.
 */
#include "platform/input/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/assets/Assets.h"
#include "platform/input/Joystick.h"
#include "platform/runtime/Log.h"

namespace platform {
namespace {

// One open device. Exactly one of controller and joystick is set, and which one it is decides the
// kind of events deviceOf accepts for it. The id stays -1 until Joystick::connect has returned.
struct Opened {
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;
  int id = -1;  // the platform Joystick's id
  int dpad = 0;  // hat bits built from the controller's D-pad buttons
  bool triggerHeld[2] = {false, false};  // left, right
};

// A standard pad in the numbering the game's data and its controls menu use: X 0, A 1, B 2,
// Y 3, LB 4, RB 5, LT 6, RT 7 (the triggers as buttons), Back 8, Start 9, the stick clicks 10
// and 11, Home 12; buttons only some pads have follow from 13. The left stick is axes 0 and 1,
// the right stick axes 2 and 5; the D-pad is hat 0.
constexpr int kButtonLT = 6, kButtonRT = 7;
// Highest button number padButton gives, 18, plus one.
constexpr int kPadButtons = 19;
// Right stick Y is axis 5, so six axes are announced although mapped pads never move 3 and 4.
constexpr int kPadAxes = 6;
// A trigger counts as pressed from half its travel on.
constexpr Sint16 kTriggerPressed = 16384;

int padButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_X: return 0;
    case SDL_CONTROLLER_BUTTON_A: return 1;
    case SDL_CONTROLLER_BUTTON_B: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 8;
    case SDL_CONTROLLER_BUTTON_START: return 9;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 10;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 11;
    case SDL_CONTROLLER_BUTTON_GUIDE: return 12;
    case SDL_CONTROLLER_BUTTON_MISC1: return 13;
    case SDL_CONTROLLER_BUTTON_PADDLE1: return 14;
    case SDL_CONTROLLER_BUTTON_PADDLE2: return 15;
    case SDL_CONTROLLER_BUTTON_PADDLE3: return 16;
    case SDL_CONTROLLER_BUTTON_PADDLE4: return 17;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD: return 18;
    default: return -1;
  }
}

// The triggers give -1 here because handle() has already turned them into buttons.
int padAxis(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return 0;
    case SDL_CONTROLLER_AXIS_LEFTY: return 1;
    case SDL_CONTROLLER_AXIS_RIGHTX: return 2;
    case SDL_CONTROLLER_AXIS_RIGHTY: return 5;
    default: return -1;
  }
}

bool started = false;
// Keyed by instance id, which stays with a device while it is connected, unlike the device index.
std::map<SDL_JoystickID, Opened>& opened() {
  static std::map<SDL_JoystickID, Opened> m;
  return m;
}

// The negative side reaches one step further: -32768 / 32767 is just below -1, so the clamp brings
// it back to -1.
double axisValue(Sint16 raw) { return std::clamp(static_cast<double>(raw) / 32767.0, -1.0, 1.0); }

int dpadBit(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Joystick::HAT_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Joystick::HAT_RIGHT;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Joystick::HAT_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Joystick::HAT_LEFT;
    default: return 0;
  }
}

void openDevice(int index) {
  if (SDL_IsGameController(index)) {
    SDL_GameController* gc = SDL_GameControllerOpen(index);
    if (!gc) {
      KLOG_ERROR(std::string("Cannot open game controller: ") + SDL_GetError());
      return;
    }
    SDL_Joystick* js = SDL_GameControllerGetJoystick(gc);
    const SDL_JoystickID inst = SDL_JoystickInstanceID(js);
    // SDL counts opens of the same device, so closing here only undoes this second open and the
    // recorded handle stays valid.
    if (opened().count(inst)) {
      SDL_GameControllerClose(gc);
      return;
    }
    const char* name = SDL_GameControllerName(gc);
    Opened o;
    o.controller = gc;
    opened()[inst] = o;
    Joystick* j = Joystick::connect(name ? name : "Game Controller", kPadAxes, kPadButtons, 1);
    // Looked up again instead of keeping a reference across connect: if the record went away
    // during that call, there is nothing left to fill in.
    auto it = opened().find(inst);
    if (it != opened().end()) it->second.id = j->id();
    return;
  }
  SDL_Joystick* js = SDL_JoystickOpen(index);
  if (!js) {
    KLOG_ERROR(std::string("Cannot open joystick: ") + SDL_GetError());
    return;
  }
  const SDL_JoystickID inst = SDL_JoystickInstanceID(js);
  if (opened().count(inst)) {
    SDL_JoystickClose(js);
    return;
  }
  const char* name = SDL_JoystickName(js);
  Opened o;
  o.joystick = js;
  opened()[inst] = o;
  Joystick* j = Joystick::connect(name ? name : "Joystick", SDL_JoystickNumAxes(js), SDL_JoystickNumButtons(js),
                                  SDL_JoystickNumHats(js));
  auto it = opened().find(inst);
  if (it != opened().end()) it->second.id = j->id();
}

void closeDevice(SDL_JoystickID inst) {
  auto it = opened().find(inst);
  if (it == opened().end()) return;
  // Copied because the erase destroys the record. With the record gone before disconnect, a nested
  // call for the same instance returns early and the handles are closed once.
  Opened o = it->second;
  opened().erase(it);
  if (Joystick* j = Joystick::byId(o.id)) j->disconnect();
  if (o.controller) SDL_GameControllerClose(o.controller);
  if (o.joystick) SDL_JoystickClose(o.joystick);
}

// The device of an event, when it was opened the way the event's kind expects.
Joystick* deviceOf(SDL_JoystickID inst, bool controllerEvent, Opened** out = nullptr) {
  auto it = opened().find(inst);
  if (it == opened().end()) return nullptr;
  // SDL also sends raw joystick events for a device opened as a controller. Dropping those keeps
  // one press from being reported twice, the second time under unmapped numbers.
  if ((it->second.controller != nullptr) != controllerEvent) return nullptr;
  if (out) *out = &it->second;
  return Joystick::byId(it->second.id);
}

}  // namespace

void Gamepads::start() {
  if (started || !SDL_WasInit(SDL_INIT_EVENTS)) return;
  // Set before the subsystem is brought up, so a failed start is not tried again until stop()
  // resets it.
  started = true;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    KLOG_ERROR(std::string("Gamepads unavailable: ") + SDL_GetError());
    return;
  }
  if (auto path = Assets::getPath("assets/gamecontrollerdb.txt")) {
    // A mapping file that cannot be read is only logged; SDL's built-in mappings still apply.
    if (SDL_GameControllerAddMappingsFromFile(path->c_str()) < 0)
      KLOG_ERROR(std::string("Cannot read gamecontrollerdb.txt: ") + SDL_GetError());
  }
}

void Gamepads::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_JOYDEVICEADDED:
      // In this event, which is a device index; in the removal event below it is an instance id.
      openDevice(e.jdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      closeDevice(e.jdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      Opened* o = nullptr;
      Joystick* j = deviceOf(e.caxis.which, true, &o);
      if (!j) break;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        bool& held = o->triggerHeld[left ? 0 : 1];
        const bool pressed = e.caxis.value >= kTriggerPressed;
        // Only crossing the threshold counts. Values of 9000, 17000, 20000 and 8000 give one press
        // at 17000 and one release at 8000.
        if (pressed == held) break;
        held = pressed;
        if (pressed) j->buttonDown(left ? kButtonLT : kButtonRT);
        else j->buttonUp(left ? kButtonLT : kButtonRT);
      } else if (const int axis = padAxis(e.caxis.axis); axis >= 0) {
        j->axisMove(axis, axisValue(e.caxis.value));
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Opened* o = nullptr;
      Joystick* j = deviceOf(e.cbutton.which, true, &o);
      if (!j) break;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      // Tested before padButton, which knows no D-pad buttons and would drop them. The hat takes
      // the whole direction mask, so holding up and then pressing right sends both bits, and
      // letting go of up leaves right.
      if (const int bit = dpadBit(e.cbutton.button)) {
        o->dpad = down ? (o->dpad | bit) : (o->dpad & ~bit);
        j->hatMove(0, o->dpad);
        break;
      }
      const int button = padButton(e.cbutton.button);
      if (button < 0) break;
      if (down) j->buttonDown(button);
      else j->buttonUp(button);
      break;
    }
    case SDL_JOYAXISMOTION:
      if (Joystick* j = deviceOf(e.jaxis.which, false)) j->axisMove(e.jaxis.axis, axisValue(e.jaxis.value));
      break;
    case SDL_JOYHATMOTION:
      if (Joystick* j = deviceOf(e.jhat.which, false)) j->hatMove(e.jhat.hat, e.jhat.value);
      break;
    case SDL_JOYBUTTONDOWN:
      if (Joystick* j = deviceOf(e.jbutton.which, false)) j->buttonDown(e.jbutton.button);
      break;
    case SDL_JOYBUTTONUP:
      if (Joystick* j = deviceOf(e.jbutton.which, false)) j->buttonUp(e.jbutton.button);
      break;
    default:
      break;
  }
}

// Clears the remembered trigger and D-pad state along with the Joysticks' own. If triggerHeld
// stayed true, a trigger still held down would match it and its next movement would not press the
// button again.
void Gamepads::releaseAll() {
  for (auto& [inst, o] : opened()) {
    o.dpad = 0;
    o.triggerHeld[0] = o.triggerHeld[1] = false;
  }
  for (Joystick* j : Joystick::devices()) j->releaseHeld();
}

void Gamepads::stop() {
  while (!opened().empty()) closeDevice(opened().begin()->first);
  // Runs after the loop has closed each device, since the handles belong to the subsystem being
  // shut down.
  if (started && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started = false;
}

}  // namespace platform
