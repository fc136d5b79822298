#pragma once
// The SDL side of the gamepads: devices known to SDL's mapping database (plus an optional
// "gamecontrollerdb.txt" in the asset root) are opened as game controllers and report the
// standard pad in the numbering the game's data and controls menu use (X 0, A 1, B 2, Y 3,
// LB 4, RB 5, LT 6, RT 7, Back 8, Start 9, stick clicks 10 and 11, Home 12; the sticks as axes
// 0/1 and 2/5; the D-pad as hat 0); other devices report their raw inputs. Devices present at
// start arrive as SDL "added" events at the first pump.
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
