/*
 * Drives a stage by hand on a replaced clock to show that the overlay's text stays put until half
 * a second has passed, while its width remains 80.
 */
#include <gtest/gtest.h>

#include "platform/display/Stage.h"
#include "platform/display/StatsOverlay.h"
#include "platform/system/Clock.h"

using namespace platform;

TEST(StatsOverlay, RefreshesTwiceASecondWithAFixedWidth) {
  int32_t now = 0;
  setTimeSource([&] { return now; });
  Stage stage(1136, 640);
  StatsOverlay stats(80);
  stage.addChild(&stats);
  EXPECT_DOUBLE_EQ(stats.width(), 80);
  std::string before = stats.label().text();
  // 65 frames a second: about 15.4 ms each.
  for (int i = 1; i <= 32; ++i) {
    now = i * 1000 / 65;
    stage.handleEnterFrame();
  }
  EXPECT_EQ(stats.label().text(), before);  // not half a second yet
  now = 500;
  stage.handleEnterFrame();
  // 33 frames in 500 ms: 33 / 0.5 = 66, and 500 / 33 = 15.15, shown as 15.2.
  EXPECT_EQ(stats.label().text(), "FPS: 66\nMS: 15.2");
  EXPECT_DOUBLE_EQ(stats.width(), 80);
  setTimeSource(nullptr);
}
