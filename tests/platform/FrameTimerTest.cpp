#include "platform/app/FrameTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A manual clock: time moves only when the loop "works" or the timer sleeps.
struct ManualClock {
  double now = 1000.0;
  std::vector<double> sleeps;
  platform::FrameTimer timer() {
    return platform::FrameTimer([this] { return now; },
                                [this](double ms) {
                                  sleeps.push_back(ms);
                                  now += ms;
                                });
  }
};

// Runs `frames` frames whose work takes `workMs` each; returns the elapsed time.
double runFrames(ManualClock& clock, platform::FrameTimer& timer, int frames, double workMs) {
  const double start = clock.now;
  for (int i = 0; i < frames; ++i) {
    timer.beginFrame();
    clock.now += workMs;
    timer.endFrame();
  }
  return clock.now - start;
}

TEST(FrameTimer, PacesSixtyFiveFramesIntoOneSecond) {
  struct Row {
    double workMs;
  };
  for (const Row row : {Row{0.0}, Row{1.5}, Row{7.0}, Row{15.0}}) {
    SCOPED_TRACE(row.workMs);
    ManualClock clock;
    platform::FrameTimer timer = clock.timer();
    timer.setFrameRate(65);
    EXPECT_NEAR(runFrames(clock, timer, 65, row.workMs), 1000.0, 1e-6);
    ASSERT_EQ(clock.sleeps.size(), 65u);
    EXPECT_NEAR(clock.sleeps.front(), 1000.0 / 65 - row.workMs, 1e-9);
  }
}

TEST(FrameTimer, LateFramesDoNotWaitAndAreNotMadeUp) {
  ManualClock clock;
  platform::FrameTimer timer = clock.timer();
  timer.setFrameRate(65);
  // A 40 ms frame, then a quick one: the quick one still gets its full interval, no catching up.
  timer.beginFrame();
  clock.now += 40;
  EXPECT_EQ(timer.endFrame(), 0.0);
  timer.beginFrame();
  clock.now += 1;
  EXPECT_NEAR(timer.endFrame(), 1000.0 / 65 - 1, 1e-9);
  // A frame exactly as long as the interval does not sleep either.
  timer.beginFrame();
  clock.now += 1000.0 / 65;
  EXPECT_EQ(timer.endFrame(), 0.0);
  EXPECT_EQ(clock.sleeps.size(), 1u);
}

TEST(FrameTimer, FollowsRateChangesAndIgnoresUnusableRates) {
  struct Row {
    double fps;
    double interval;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Row row : {Row{65, 1000.0 / 65}, Row{30, 1000.0 / 30}, Row{0, 0}, Row{-5, 0}, Row{inf, 0},
                        Row{std::nan(""), 0}}) {
    SCOPED_TRACE(row.fps);
    ManualClock clock;
    platform::FrameTimer timer = clock.timer();
    timer.setFrameRate(row.fps);
    EXPECT_DOUBLE_EQ(timer.interval(), row.interval);
    EXPECT_NEAR(runFrames(clock, timer, 10, 2.0), std::max(10 * row.interval, 20.0), 1e-6);
  }
}

}  // namespace
