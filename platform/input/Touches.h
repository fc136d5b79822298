#pragma once
// Fingers of SDL touch devices as stage touch events, with stage coordinates from SDL's
// normalised ones and a small id per finger (the lowest free while it touches).
union SDL_Event;

namespace platform {

class Stage;

class Touches {
 public:
  // Whether a touch device is present.
  static bool supported();
  // Sends the touch event of an SDL finger event to the stage; other events are ignored.
  static void handle(const SDL_Event& e, Stage& stage);
  // Reports one finger (tests and the SDL side): type is a TouchEvent type, x and y in stage
  // pixels, finger any identity of the finger.
  static void report(Stage& stage, const char* type, long long finger, double x, double y);
};

}  // namespace platform
