#pragma once
// Paces the frame loop: a frame that began at time t ends no earlier than t + 1000 / frameRate ms.
// A late frame does not wait, and nothing is made up later. The clock and the sleep are injectable
// so that the pacing can be checked without real time passing.
#include <functional>

namespace platform {

class FrameTimer {
 public:
  // Milliseconds on a monotonic clock, with sub-millisecond precision.
  using Clock = std::function<double()>;
  // Blocks for about the given number of milliseconds.
  using Sleep = std::function<void(double ms)>;

  FrameTimer();
  FrameTimer(Clock clock, Sleep sleep);

  // Frames per second; zero, negative or non-finite rates disable pacing.
  void setFrameRate(double fps);
  double frameRate() const { return fps_; }
  // The minimum length of a frame in ms (0 when pacing is off).
  double interval() const;

  // Marks the start of a frame.
  void beginFrame();
  // Sleeps until the frame's interval has passed since beginFrame; returns the time slept (ms).
  double endFrame();

  static double steadyMs();
  static void threadSleep(double ms);

 private:
  Clock clock_;
  Sleep sleep_;
  double fps_ = 60;
  double frameStart_ = 0;
};

}  // namespace platform
