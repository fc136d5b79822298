#pragma once
// The SDL side of the gamepads: devices known to SDL's mapping database (plus an optional
// "gamecontrollerdb.txt" in the asset root) are opened as game controllers with the standard
// layout; other devices report their raw inputs. Devices present at start arrive as SDL
// "added" events at the first pump.
union SDL_Event;

namespace platform {

class Gamepads {
 public:
  // Starts SDL's game-controller subsystem once SDL's events are running; later calls do
  // nothing.
  static void start();
  // Turns one SDL joystick or controller event into device reports; other events are ignored.
  static void handle(const SDL_Event& e);
  // Releases every held gamepad input (the window lost focus and will miss the releases).
  static void releaseAll();
  // Closes every device and the subsystem.
  static void stop();
};

}  // namespace platform
