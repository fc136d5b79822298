// A screenshot of the script interface draws the whole stage, vector shapes included, into a
// picture of the stage's size.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "tests/support/PixelNear.h"
#include "support/TestWindow.h"

using kettrin::Engine;
using kettrin::behavior::Script;
using kettrin::testing::pixelNear;

TEST(ScreenshotWindow, CapturesTheStageShapesAndBitmaps) {
  platform::Application app;
  platform::WindowAttributes a = kettrin::testing::testWindow(64, 48, "screenshot");
  ASSERT_NE(app.createWindow(a), nullptr);
  // The capture works on this static, which would point at a dead stage once app is gone, so the
  // old value is put back before the checks.
  platform::Stage* const oldStage = Engine::stage;
  Engine::stage = app.stage();

  platform::Shape box;
  box.graphics().beginFill(0xFF0000);
  box.graphics().drawRect(0, 0, 10, 8);
  box.graphics().endFill();
  box.setX(4);
  box.setY(6);
  platform::Bitmap dot(std::make_shared<platform::BitmapData>(6, 6, true, 0xFF0000FF));
  dot.setX(40);
  dot.setY(20);
  app.stage()->addChild(&box);
  app.stage()->addChild(&dot);

  std::shared_ptr<platform::BitmapData> shot = Script::captureScreenshot();
  // The stage refers to local objects, so they are taken off before ASSERT_TRUE can leave the test
  // early. The picture is read afterwards and so must not depend on them.
  app.stage()->removeChild(&dot);
  app.stage()->removeChild(&box);
  Engine::stage = oldStage;

  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), app.stage()->stageWidth());
  EXPECT_EQ(shot->height(), app.stage()->stageHeight());
  // The box covers x 4 to 13 and y 6 to 13, and the bitmap x 40 to 45 and y 20 to 25, so both
  // samples lie away from the edges.
  EXPECT_TRUE(pixelNear(shot->getPixel32(8, 10), 0xFFFF0000, 8));
  EXPECT_TRUE(pixelNear(shot->getPixel32(42, 22), 0xFF0000FF, 8));
  // Where nothing is drawn the picture keeps its opaque white.
  EXPECT_TRUE(pixelNear(shot->getPixel32(30, 40), 0xFFFFFFFF, 8));
}
