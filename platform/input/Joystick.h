#pragma once
// Gamepads as the engine sees them. Each connected device has the lowest free small id (a
// lone pad is 0), a name, its axis, button and hat counts, and events for axis moves, hat
// moves, button presses and releases and its disconnection. The SDL backend (Gamepads) and
// tests report device changes through connect / axisMove / ... / disconnect.
//
// A device keeps what is held: disconnecting, or releaseHeld() (the window lost focus), first
// reports a release for every held button, centred hat and axis back at rest, so no input
// stays pressed.
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Signal.h"

namespace platform {

class Joystick {
 public:
  // Hat position bits.
  static constexpr int HAT_CENTER = 0, HAT_UP = 1, HAT_RIGHT = 2, HAT_DOWN = 4, HAT_LEFT = 8;

  int id() const { return id_; }
  const std::string& name() const { return name_; }
  int numAxes() const { return static_cast<int>(axes_.size()); }
  int numButtons() const { return static_cast<int>(buttons_.size()); }
  int numHats() const { return static_cast<int>(hats_.size()); }

  Signal<int, double> onAxisMove;  // axis, value in [-1, 1]
  Signal<int, int> onHatMove;      // hat, position bits
  Signal<int> onButtonDown;        // button
  Signal<int> onButtonUp;          // button
  Signal<> onDisconnect;

  // The connected devices in id order.
  static std::vector<Joystick*> devices();
  static Joystick* byId(int id);
  // Hears every new device.
  static Signal<Joystick*>& onConnect();

  // --- Device reports (the backend and tests).
  // Registers a device under the lowest free id and announces it.
  static Joystick* connect(std::string name, int numAxes, int numButtons, int numHats);
  // Values are clamped to [-1, 1]; NaN counts as 0. Repeats of the same value are reported.
  void axisMove(int axis, double value);
  void hatMove(int hat, int position);
  void buttonDown(int button);
  void buttonUp(int button);
  // Releases what is held, reports the disconnection and forgets the device (this object is
  // destroyed on return).
  void disconnect();
  // Reports a release for every held input.
  void releaseHeld();
  // Disconnects every device (tests, shutdown).
  static void disconnectAll();

  Joystick(int id, std::string name, int numAxes, int numButtons, int numHats);

 private:
  int id_;
  std::string name_;
  std::vector<double> axes_;
  std::vector<bool> buttons_;
  std::vector<int> hats_;
};

}  // namespace platform
