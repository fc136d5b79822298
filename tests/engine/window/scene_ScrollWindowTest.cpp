// A tiled scene with a repeating parallax background, loaded from files made by the writers,
// drawn by the real renderer at two camera positions; and the gradient colour background.
#include <gtest/gtest.h>

#include "support/PixelNear.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/background/GradientBackground.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "support/FixtureGame.h"
#include "support/SceneFixture.h"
#include "support/TestWindow.h"

using namespace kettrin;
using namespace kettrin::models;
using namespace kettrin::models::scene;

namespace {

// Opaque colours as alpha, red, green, blue from the top byte down.
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, YELLOW = 0xFFFFFF00;

::testing::AssertionResult pixelClose(uint32_t actual, uint32_t expected, int tolerance = 3) {
  return kettrin::testing::pixelNear(actual, expected, tolerance, false);
}

class SceneOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::WindowAttributes a = kettrin::testing::testWindow(128, 64, "scene");
    a.context.background = 0x000000;
    ASSERT_NE(app.createWindow(a), nullptr);
    Engine::SCALE = 1;
    Engine::IMG_BASE = "1x";
    Engine::screenWidth = 128;
    Engine::screenHeight = 64;
    // The scene is five screens wide, which leaves room to scroll.
    Engine::sceneWidth = 640;
    Engine::sceneHeight = 64;
    // Whole-pixel positions without smoothing keep neighbouring colours from mixing at the sampled
    // points.
    Config::pixelsnap = true;
    Config::antialias = false;
  }
  void TearDown() override {
    while (app.stage()->numChildren() > 0) app.stage()->removeChildAt(0);
    // These statics hold resources and settings that would otherwise carry over into the next
    // test.
    TileLayer::resetStatics();
    GameModel::resetStatics();
    Data::resetStatics();
  }
  platform::Application app;
};

}  // namespace

TEST_F(SceneOnScreen, TilesAndAParallaxBackgroundFollowTheCamera) {
  kettrin::testing::FixtureGame game;
  // Tileset 90: tile 0 red, tile 1 green, 16 x 16, on a 32 x 16 sheet.
  auto set = std::make_shared<Tileset>(90, -1, "Floor", 2, 1, 16, 16, false);
  for (int i = 0; i < 2; ++i) {
    // The set owns its tiles and each tile gets a plain pointer back, so the two do not keep each
    // other alive.
    set->tiles.push_back(std::make_unique<Tile>(i, 0, "", i, std::vector<int32_t>{0}, nullptr, nullptr, set.get()));
  }
  // The whole sheet starts red and the right half is then painted green, matching tiles 0 and 1.
  set->pixels = std::make_shared<platform::BitmapData>(32, 16, true, RED);
  set->pixels->fillRect(platform::Rectangle(16, 0, 16, 16), GREEN);
  set->setupFLTileset();
  // The scene file refers to tileset 90 and background 91 by number, so both are registered before
  // the scene loads.
  Data::get()->resources->set(90, set);
  // Background 91: 32 x 32, left half blue, right half yellow, repeating at half the camera's speed.
  auto bg = std::make_shared<background::ImageBackground>(91, -1, "Stripes", std::vector<int32_t>{}, 0.5, 0, true);
  bg->img = std::make_shared<platform::BitmapData>(32, 32, true, BLUE);
  bg->img->fillRect(platform::Rectangle(16, 0, 16, 32), YELLOW);
  bg->frames = {bg->img};
  Data::get()->resources->set(91, bg);

  // 40 x 4 cells; the bottom row alternates red and green.
  kettrin::testing::SceneSpec spec;
  spec.id = 11;
  spec.width = 640;
  spec.height = 64;
  spec.tileWidth = 16;
  spec.tileHeight = 16;
  spec.layers = {kettrin::testing::SceneSpec::image(1, "Sky", 1, 91), kettrin::testing::SceneSpec::interactive(2, "Floor", 0)};
  std::vector<tools::ScnWriter::Cell> cells(160);
  // Cells run row by row: row 3 starts at 3 * 40 = 120 and covers y 48 to 63, which is why tiles
  // are sampled at y 56. An even column takes the red tile, an odd one the green.
  for (int c = 0; c < 40; ++c) cells[static_cast<std::size_t>(3 * 40 + c)] = {90, static_cast<int16_t>(c % 2), 0};
  tools::ScnWriter scn;
  // The 2 matches the number of the "Floor" layer in the scene description.
  scn.addLayer(2, cells);
  kettrin::testing::writeScene(game, spec, &scn);
  Scene scene(11, "Scroll");
  scene.load();

  auto* sky = dynamic_cast<layers::BackgroundLayer*>(scene.layers->at(1).get());
  auto* floor = dynamic_cast<Layer*>(scene.layers->at(2).get());
  // A layer of another kind gives null from the cast and stops the test before it is used.
  ASSERT_TRUE(sky && floor);
  sky->load();
  // The sky is added first, so the floor is drawn over it.
  app.stage()->addChild(sky);
  app.stage()->addChild(floor);

  // Moves both layers, refills the tiles for the new position and then captures, in that order, so
  // the picture shows this camera and not the last one.
  auto frame = [&](double cameraX) {
    sky->updatePosition(cameraX, 0, 10);
    floor->updatePosition(cameraX, 0, 10);
    floor->tiles->draw(static_cast<int32_t>(cameraX * floor->scrollFactorX), 0);
    return platform::Screenshot::capture(*app.window());
  };

  auto a = frame(0);
  EXPECT_TRUE(pixelClose(a.pixel(8, 56), RED));
  EXPECT_TRUE(pixelClose(a.pixel(24, 56), GREEN));
  // 120 / 16 = 7, an odd column.
  EXPECT_TRUE(pixelClose(a.pixel(120, 56), GREEN)) << "cell 7";
  EXPECT_TRUE(pixelClose(a.pixel(4, 8), BLUE));
  EXPECT_TRUE(pixelClose(a.pixel(20, 8), YELLOW));
  EXPECT_TRUE(pixelClose(a.pixel(36, 40), BLUE)) << "the background repeats";

  // Camera 40 pixels on: the tiles move 40, the background 20.
  auto b = frame(40);
  EXPECT_TRUE(pixelClose(b.pixel(4, 56), RED)) << "world x 44: cell 2";
  EXPECT_TRUE(pixelClose(b.pixel(10, 56), GREEN)) << "world x 50: cell 3";
  // At camera 0 the screen ended at x 127, so cell 10, from x 160, was out of view until the
  // camera moved.
  EXPECT_TRUE(pixelClose(b.pixel(127, 56), RED)) << "world x 167: cell 10, placed by the refill";
  EXPECT_TRUE(pixelClose(b.pixel(110, 56), GREEN)) << "world x 150: cell 9";
  // 4 + 40 * 0.5 = 24, in the yellow half. At x 14 the sum is 34, which is 2 in the next copy.
  EXPECT_TRUE(pixelClose(b.pixel(4, 8), YELLOW)) << "image x 24";
  EXPECT_TRUE(pixelClose(b.pixel(14, 8), BLUE)) << "image x 2 of the next copy";
  EXPECT_TRUE(pixelClose(b.pixel(100, 20), YELLOW)) << "image x 24 of a later copy";
}

TEST_F(SceneOnScreen, GradientBackgroundRunsFromTopToBottom) {
  platform::Shape colorLayer;
  background::GradientBackground g(0xFF0000, 0x0000FF);
  g.draw(colorLayer.graphics(), 0, 0, 128, 64);
  app.stage()->addChild(&colorLayer);
  auto shot = platform::Screenshot::capture(*app.window());
  // Each of the 64 rows changes a channel by about 4, so the end rows may be slightly off the pure
  // colours; hence the wider tolerance.
  EXPECT_TRUE(pixelClose(shot.pixel(64, 0), RED, 8));
  EXPECT_TRUE(pixelClose(shot.pixel(64, 63), BLUE, 8));
  const uint32_t mid = shot.pixel(64, 32);
  // Halfway down both channels should be near 0x80. A hard edge between two plain colours would
  // leave one of them near 0.
  EXPECT_GT((mid >> 16) & 0xFF, 0x60u);
  EXPECT_GT(mid & 0xFF, 0x60u);
}

TEST_F(SceneOnScreen, ARepeatedBackgroundOnTheCardIsTiledAgainFromItsFileWhenRead) {
  kettrin::testing::FixtureGame game;
  // 32 x 32, the left half blue, the right half yellow, one translucent pixel.
  platform::BitmapData stripes(32, 32, true, BLUE);
  stripes.fillRect(platform::Rectangle(16, 0, 16, 32), YELLOW);
  // Shows whether alpha survives the way through the file and the tiling.
  stripes.setPixel32(0, 0, 0x80FF0000);
  // The name carries the background's number 92 and frame 0, in the folder of the "1x" image base
  // set by the fixture.
  game.writeAsset("graphics/1x/background-92-0.png", stripes.encodePng());
  background::ImageBackground bg(92, -1, "Stripes", std::vector<int32_t>{}, 0.5, 0, true);
  bg.loadGraphics();
  ASSERT_TRUE(bg.img);
  // Tiled over the 128 x 64 screen with a spare copy each way.
  ASSERT_GE(bg.img->width(), 160);
  ASSERT_GE(bg.img->height(), 96);
  const int width = bg.img->width();

  platform::Bitmap shown(bg.img);
  app.stage()->addChild(&shown);
  // The capture draws the bitmap, which puts it on the card and lets the CPU copy go.
  auto a = platform::Screenshot::capture(*app.window());
  EXPECT_TRUE(bg.img->cpuCopyReleased());
  EXPECT_TRUE(pixelClose(a.pixel(36, 40), BLUE));
  EXPECT_TRUE(pixelClose(a.pixel(52, 40), YELLOW));

  // Read again: the same tiled picture, cut from the file.
  EXPECT_EQ(bg.img->width(), width);
  // Four copies reach x 116 at most, inside the 160. Rows 40 and 70 fall in the second and third
  // copies down, and y 32 is the top row of the second, where the translucent pixel repeats.
  for (int copy = 0; copy < 4; ++copy) {
    EXPECT_EQ(bg.img->getPixel32(32 * copy + 4, 40), BLUE) << copy;
    EXPECT_EQ(bg.img->getPixel32(32 * copy + 20, 70), YELLOW) << copy;
    EXPECT_EQ(bg.img->getPixel32(32 * copy, 32), 0x80FF0000u) << copy;
  }
  // Reading pixels brought the CPU copy back, and it stays.
  EXPECT_FALSE(bg.img->cpuCopyReleased());
  app.stage()->removeChild(&shown);
}
