/*
 * Works out how long a frame has left and sleeps for it; Application::exec() calls setFrameRate,
 * beginFrame and endFrame in that order around each frame.
 */
#include "platform/app/FrameTimer.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace platform {

FrameTimer::FrameTimer() : FrameTimer(&FrameTimer::steadyMs, &FrameTimer::threadSleep) {}

FrameTimer::FrameTimer(Clock clock, Sleep sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void FrameTimer::setFrameRate(double fps) { fps_ = fps; }

double FrameTimer::interval() const {
  // Written as !(fps_ > 0) so that NaN turns pacing off too.
  if (!(fps_ > 0) || !std::isfinite(fps_)) return 0;
  return 1000.0 / fps_;
}

void FrameTimer::beginFrame() { frameStart_ = clock_(); }

double FrameTimer::endFrame() {
  // At 50 fps, a frame begun at 100 and done at 112 waits 100 + 20 - 112 = 8 ms.
  const double wait = frameStart_ + interval() - clock_();
  if (!(wait > 0)) return 0;
  sleep_(wait);
  return wait;
}

double FrameTimer::steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void FrameTimer::threadSleep(double ms) {
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

}  // namespace platform
