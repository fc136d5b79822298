// Camera clamping, screen shake, zoom, pause and the off-screen tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/transitions/Transition.h"
#include "engine/models/scene/Layer.h"
#include "engine_Support.h"
#include "physics/collision/KpAABB.h"
#include "physics/dynamics/KpWorld.h"
#include "platform/display/Sprite.h"
#include "platform/system/Random.h"

namespace kettrin {
namespace {

using testing::EngineFixture;

TEST(CameraTest, ViewStaysInsideTheSceneAndIsScaled) {
  EngineFixture f;
  Engine& e = f.start();  // view 568 x 320, scene 1000 x 400
  struct Row {
    double scale, x, y, cameraX, cameraY;
  };
  const Row rows[] = {{1, 100, 100, 0, 0}, {1, 900, 300, 432, 80}, {2, 900, 300, 864, 160}, {2, 600, 200, 632, 80}};
  for (const Row& r : rows) {
    Engine::SCALE = r.scale;
    e.moveCamera(r.x, r.y);
    EXPECT_DOUBLE_EQ(Engine::cameraX, r.cameraX) << r.x << "," << r.y << " at " << r.scale;
    EXPECT_DOUBLE_EQ(Engine::cameraY, r.cameraY) << r.x << "," << r.y << " at " << r.scale;
  }
  Engine::SCALE = 1;
  // A scene narrower than the view keeps the view at 0.
  Engine::sceneWidth = 300;
  e.moveCamera(900, 0);
  EXPECT_DOUBLE_EQ(Engine::cameraX, 0);
}

TEST(CameraTest, ShakeMovesOnlyTheSceneLayersWithinItsAmplitudeAndEnds) {
  EngineFixture f;
  Engine& e = f.start();
  platform::Random::setSeed(7);
  e.shakeScreen(0.05, 0.5);
  EXPECT_EQ(e.shakeTimer, 500);
  bool moved = false;
  for (int step = 1; step <= 50; ++step) {
    f.frame(10);
    if (step == 1) continue;  // the first frame of 10 ms runs no step
    EXPECT_LE(std::abs(e.master->x()), 568 * 0.05);
    EXPECT_LE(std::abs(e.master->y()), 320 * 0.05);
    moved = moved || e.master->x() != 0;
  }
  EXPECT_TRUE(moved);
  f.frame(10);
  f.frame(10);
  EXPECT_FALSE(e.isShaking);
  EXPECT_EQ(e.master->x(), 0);
  EXPECT_EQ(e.hudLayer->x(), 0);

  e.shakeScreen(0.05, 0.001);  // one millisecond: ends at the next step, unmoved
  EXPECT_EQ(e.shakeTimer, 1);
  f.frame(10);
  EXPECT_FALSE(e.isShaking);
  EXPECT_EQ(e.master->x(), 0);
}

TEST(CameraTest, ZoomChangesTheViewAndRefusesNonPositiveValues) {
  EngineFixture f;
  Engine& e = f.start();
  e.setZoom(0);
  e.setZoom(-1);
  EXPECT_TRUE(f.logged("You cannot set Zoom less than or equal to 0"));
  EXPECT_EQ(Engine::screenWidth, 568);
  e.setZoom(2);
  EXPECT_EQ(Engine::screenWidth, 284);
  EXPECT_EQ(Engine::screenHeight, 160);
  EXPECT_EQ(Engine::screenWidthHalf, 142);
  EXPECT_EQ(Engine::screenHeightHalf, 80);
  EXPECT_DOUBLE_EQ(e.hudLayer->scaleX(), 0.5);
  // The screen reload keeps the zoom in effect.
  e.reloadScreen();
  EXPECT_EQ(Engine::screenWidth, 284);
  EXPECT_DOUBLE_EQ(e.root->scaleX(), 2);
  e.setZoom(1);
  EXPECT_EQ(Engine::screenWidth, 568);
  EXPECT_DOUBLE_EQ(e.hudLayer->scaleX(), 1);
}

TEST(CameraTest, PauseIsRefusedDuringATransitionAndUnpauseAlwaysRuns) {
  EngineFixture f;
  Engine& e = f.start();
  std::vector<bool> heard;
  e.whenPausedListeners->add([&](bool p, BoolListeners&) { heard.push_back(p); });
  auto leave = std::make_shared<graphics::transitions::Transition>(1.0);
  leave->active = true;
  e.leave = leave;
  e.pause();
  EXPECT_FALSE(e.isPaused());
  e.unpause();
  e.leave = nullptr;
  e.pause();
  EXPECT_TRUE(e.isPaused());
  e.unpause();
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
}

TEST(CameraTest, OffscreenToleranceIsSetAndResetByTheNextScene) {
  EngineFixture f;
  Engine& e = f.start();
  e.setOffscreenTolerance(10, 20, 30, 40);
  EXPECT_EQ(Engine::paddingTop, 10);
  EXPECT_EQ(Engine::paddingLeft, 20);
  EXPECT_EQ(Engine::paddingBottom, 30);
  EXPECT_EQ(Engine::paddingRight, 40);
  e.switchScene(1);
  f.frame(20);
  EXPECT_EQ(Engine::paddingTop + Engine::paddingLeft + Engine::paddingBottom + Engine::paddingRight, 0);
}

// The physics screen bounds are the camera's view widened by the margins; the width and the
// height are Int sums, which wrap at 32 bits when the margins are at the edge of the Int range.
TEST(CameraTest, ScreenBoundsWidenByTheMarginsAsIntSums) {
  EngineFixture f;
  Engine& e = f.start();
  ASSERT_NE(e.world, nullptr);
  const double w = Engine::screenWidth, h = Engine::screenHeight;
  struct Case {
    int32_t top, left, bottom, right;
    double wide, high;  // the box's size in physics units (pixels / 10)
  } cases[] = {
      {10, 20, 30, 40, (20 + w + 40) / 10, (10 + h + 30) / 10},
      // 2 x the largest Int wraps to -2.
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, (w - 2) / 10, (h - 2) / 10},
      // The largest Int plus the screen wraps below 0.
      {0, INT32_MAX, 0, 0, (w - 1 - 2147483648.0) / 10, h / 10},
  };
  for (const Case& c : cases) {
    e.setOffscreenTolerance(c.top, c.left, c.bottom, c.right);
    f.frame(20);
    const physics::KpAABB* box = e.world->getScreenBounds();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->upperBound.x - box->lowerBound.x, c.wide, 1e-6) << c.left << " " << c.right;
    EXPECT_NEAR(box->upperBound.y - box->lowerBound.y, c.high, 1e-6) << c.top << " " << c.bottom;
    EXPECT_DOUBLE_EQ(box->lowerBound.x, (Engine::cameraX / Engine::SCALE - c.left) / 10.0);
  }
}

}  // namespace
}  // namespace kettrin
