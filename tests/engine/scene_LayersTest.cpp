// Scene layers and backgrounds: placing an interactive layer and tracking its camera cell,
// clearing it, background layers with parallax, drift, folding and frames, and the background
// resources' tiling, unloading and painting.
#include "scene_Support.h"

#include "engine/graphics/BitmapWrapper.h"
#include "engine/models/Scene.h"
#include "engine/models/background/ColorBackground.h"
#include "engine/models/background/GradientBackground.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/background/ScrollingBackground.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/ScrollingBitmap.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"

using namespace kettrin;
using namespace kettrin::models;
using namespace kettrin::models::scene;
using namespace kettrin::models::background;
using kettrin::models::scene::layers::BackgroundLayer;

namespace {

// Fixture for the layer tests. The scene is a member because tile layers are handed its address: a
// layer local to a test body is destroyed before the fixture, so the pointer stays valid for the
// layer's whole life. The 32-pixel tiles are what the camera-cell test below counts in.
class LayerSuite : public kettrin::testing::SceneSuite {
 protected:
  LayerSuite() : scene(1, "One") {
    scene.tileWidth = 32;
    scene.tileHeight = 32;
    scene.sceneWidth = 2000;
    scene.sceneHeight = 640;
  }
  // An interactive layer with an empty 10 x 10 tile layer. The factors are the share of the
  // camera's movement the layer follows: 1 scrolls fully, 0 stays put.
  std::unique_ptr<Layer> layer(double sfx, double sfy) {
    return std::make_unique<Layer>(0, "L", 0, sfx, sfy, 1, 10, std::make_shared<TileLayer>(0, &scene, 10, 10));
  }
  // A background layer showing `model` (filed as resource id).
  std::unique_ptr<BackgroundLayer> showing(std::shared_ptr<ImageBackground> model, bool custom = false,
                                           double sfx = 0, double sfy = 0) {
    // The ID has to be read before the next line, because the move leaves `model` empty.
    const int32_t id = model->ID;
    // Filing comes before load(), which looks the model up by the id given to the layer; an id
    // with nothing filed leaves the layer without a bitmap.
    file(std::move(model));
    auto l = std::make_unique<BackgroundLayer>(3, "B", 0, sfx, sfy, 1, 10, id, custom);
    l->load();
    return l;
  }
  static std::shared_ptr<platform::BitmapData> image(int w, int h, uint32_t c = 0xFF808080) {
    return std::make_shared<platform::BitmapData>(w, h, true, c);
  }
  Scene scene;
};

}  // namespace

// With factor 1 the overlay's offset and the layer's cancel out, so the overlay stays fixed on
// screen while the layer scrolls beneath it.
TEST_F(LayerSuite, PlacingAnInteractiveLayerAndItsOverlay) {
  struct Case {
    bool snap;
    double factor, cameraX;
    double overlayX, layerX;
  };
  // Snapping rounds the camera to the nearest pixel (10.5 to 11, -0.6 to -1), while without it the
  // fraction is cut towards zero (10.5 to 10, -0.6 to 0). The overlay takes the camera position
  // whatever the factor; the layer takes the scaled one, so 101 * 0.5 = 50.5 ends at -50, and
  // factor 0 leaves it at 0 while the overlay goes to 500.
  for (const Case& c : std::vector<Case>{{true, 1, 10.5, 11, -11},
                                         {false, 1, 10.5, 10, -10},
                                         {true, 1, -0.6, -1, 1},
                                         {false, 1, -0.6, 0, 0},
                                         {true, 0.5, 101, 101, -50},
                                         {true, 0, 500, 500, 0}}) {
    SCOPED_TRACE(c.cameraX);
    Config::pixelsnap = c.snap;
    auto l = layer(c.factor, c.factor);
    l->updatePosition(c.cameraX, 0, 10);
    EXPECT_EQ(l->overlay->x(), c.overlayX);
    EXPECT_EQ(l->x(), c.layerX);
  }
}

// A cell is 32 * SCALE = 64 pixels wide here, so 63 and 40 are both cell 0 and 64 is cell 1. At
// scale 1, 40 would already be in cell 1.
TEST_F(LayerSuite, TheCameraCellRaisesCameraMovedOnlyOnAChange) {
  Engine::SCALE = 2;
  auto l = layer(1, 1);
  EXPECT_TRUE(l->cameraMoved) << "the first frame refills";
  EXPECT_EQ(l->cameraOldX, -1);
  l->updatePosition(63, 0, 10);
  EXPECT_EQ(l->cameraOldX, 0);
  // Placing a layer can raise the flag but not lower it, so the test has to lower it by hand
  // before it can see whether the next move raises it.
  l->cameraMoved = false;  // what the engine's frame does
  l->updatePosition(40, 10, 10);
  EXPECT_FALSE(l->cameraMoved) << "within one cell";
  l->updatePosition(64, 10, 10);
  EXPECT_TRUE(l->cameraMoved);
  EXPECT_EQ(l->cameraOldX, 1);
  l->updatePosition(40, 10, 10);
  EXPECT_TRUE(l->cameraMoved) << "never cleared by placing";

  auto fixed = layer(0, 0);
  // This first placement takes the remembered cell from its starting -1 to 0. Without it the next
  // call could count that step as a change, even at factor 0.
  fixed->updatePosition(0, 0, 10);
  fixed->cameraMoved = false;
  fixed->updatePosition(5000, 3000, 10);
  EXPECT_FALSE(fixed->cameraMoved) << "scroll factor 0: the cell stays 0";
}

// The bitmaps and the shape are declared after the layer and so die before it; clear() has
// detached them by then.
TEST_F(LayerSuite, ClearingKeepsTheThreeChildrenAndEmptiesTheRest) {
  auto l = layer(1, 1);
  kettrin::graphics::BitmapWrapper front(std::make_shared<platform::Bitmap>());
  kettrin::graphics::BitmapWrapper back(std::make_shared<platform::Bitmap>());
  platform::Shape actor;
  l->addChild(&front);
  // Inserting at index 0 pushes the tiles, actor container and overlay up by one, so clear() has
  // to find its own three children by identity, not by position.
  l->addChildAt(&back, 0);
  l->attachedImages = {&front, &back};
  l->actorContainer->addChild(&actor);
  l->overlay->graphics().beginFill(0xFF0000);
  l->overlay->graphics().drawRect(0, 0, 5, 5);
  l->clear();
  ASSERT_EQ(l->numChildren(), 3);
  EXPECT_EQ(l->getChildAt(0), l->tiles.get());
  EXPECT_EQ(l->getChildAt(1), l->actorContainer.get());
  EXPECT_EQ(l->getChildAt(2), l->overlay.get());
  EXPECT_EQ(l->actorContainer->numChildren(), 0);
  EXPECT_TRUE(l->overlay->graphics().empty());
  EXPECT_TRUE(l->attachedImages.empty());

  // A layer built without a tile layer has two children instead of three, and clear() must cope
  // with the null.
  Layer hud(-1, "__hud__", -1, 0, 0, 1, 10, nullptr);
  EXPECT_EQ(hud.numChildren(), 2);
  hud.clear();
  EXPECT_EQ(hud.numChildren(), 2);
}

// The factor is the image's spare width over the camera's travel. The screen is 568 * 2 = 1136 and
// the scene 2000 * 2 = 4000, so the camera travels 2864 and a 2000-pixel image has 864 to spare:
// 864 / 2864, the same as 1 - 2000 / 2864.
TEST_F(LayerSuite, ParallaxFromTheImageSizeBringsTheFarEdgesTogether) {
  Engine::SCALE = 2;
  Engine::screenWidth = 568;
  Engine::screenHeight = 320;
  Engine::sceneWidth = 2000;
  Engine::sceneHeight = 320;
  struct Case {
    int width;
    double px;
  };
  // Parallax applies strictly between screen width and scene width. At 1136 or less there is
  // nothing spare to scroll, and an image as wide as the scene (4000) or wider also gets 0.
  for (const Case& c : std::vector<Case>{{2000, 1 - 2000.0 / 2864}, {1136, 0}, {900, 0}, {4000, 0}, {5000, 0}}) {
    SCOPED_TRACE(c.width);
    auto bg = std::make_shared<ImageBackground>(80, -1, "Hills", std::vector<int32_t>{}, 0, 0, false);
    bg->img = image(c.width, 100);
    bg->frames = {bg->img};
    auto l = showing(bg);
    EXPECT_DOUBLE_EQ(l->scrollFactorX, c.px);
    EXPECT_EQ(l->bgChild, l->bitmap.get());
    if (c.width == 2000) {
      l->updatePosition(2864, 0, 10);
      EXPECT_EQ(l->x(), -864) << "the image's right edge at the screen's right edge";
    }
  }
  // Custom scroll uses the layer's own factors.
  auto bg = std::make_shared<ImageBackground>(81, -1, "Far", std::vector<int32_t>{}, 0.9, 0.9, false);
  bg->img = image(2000, 100);
  bg->frames = {bg->img};
  // The model's own 0.9 must be ignored: 1001 * 0.5 = 500.5 places the layer at -500, and factor 0
  // holds y at 0.
  auto l = showing(bg, true, 0.5, 0);
  l->updatePosition(1001, 300, 10);
  EXPECT_EQ(l->x(), -500);
  EXPECT_EQ(l->y(), 0);
}

// A repeating image becomes a 3 x 3 block of copies around image 1, so folding the offset by one
// image size leaves no gap on screen.
TEST_F(LayerSuite, RepeatingBackgroundsFoldTheirGridOfCopies) {
  Engine::SCALE = 1;
  Engine::screenWidth = 1136;
  Engine::screenHeight = 640;
  auto bg = std::make_shared<ImageBackground>(82, -1, "Clouds", std::vector<int32_t>{}, 0.5, 0, true);
  bg->img = image(1200, 700);
  bg->frames = {bg->img};
  auto l = showing(bg);
  ScrollingBitmap* s = l->scrollingBitmap();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(l->bgChild, s);
  ASSERT_EQ(s->numChildren(), 9);
  l->updatePosition(1000, 0, 10);
  EXPECT_EQ(s->xPos, -500);
  l->updatePosition(3000, 0, 10);
  EXPECT_EQ(s->xPos, -300) << "-1500 folded by the image width";
  // Copies 2 and 3 sit one width either side of the centre copy: -300 - 1200 and -300 + 1200. Copy
  // 5 is one height above it.
  EXPECT_EQ(s->image(2)->x(), -1500);
  EXPECT_EQ(s->image(3)->x(), 900);
  EXPECT_EQ(s->image(5)->y(), -700);
  EXPECT_EQ(l->x(), 0) << "the layer itself does not move";

  ScrollingBitmap single(image(100, 100), 0, 0, 0.5, 0, 0, false);
  EXPECT_EQ(single.numChildren(), 1);
  single.update(3000, 0, 10);
  EXPECT_EQ(single.image(1)->x(), -1500) << "a non-repeating copy is never folded back";
}

TEST_F(LayerSuite, DriftWrapsAndStopsAndStarts) {
  Engine::SCALE = 2;
  ScrollingBitmap s(image(4, 4), 5, 0);  // 1 scaled pixel per step
  s.update(0, 0, 10);
  EXPECT_EQ(s.xP, 1);
  EXPECT_EQ(s.image(1)->x(), 1);
  // Three more steps bring the drift to 4, the image width. The reset happens only past the width,
  // and it goes to 0 instead of carrying the excess of 1 over.
  for (int i = 0; i < 3; ++i) s.update(0, 0, 10);
  EXPECT_EQ(s.xP, 4) << "equal to the width stays";
  s.update(0, 0, 10);
  EXPECT_EQ(s.xP, 0) << "beyond it resets";

  // Speed 10 at scale 2 drifts 2 pixels per step, so three steps give 6. Stopping keeps that 6 in
  // xP but leaves it out of the position; after start() the next step continues from it to 8.
  ScrollingBitmap p(image(100, 100), 10, 0, 0.5, 0);
  for (int i = 0; i < 3; ++i) p.update(0, 0, 10);
  EXPECT_EQ(p.xPos, 6);
  p.stop();
  p.update(100, 0, 10);
  EXPECT_EQ(p.xPos, -50) << "stopped: follows the camera without its drift";
  EXPECT_EQ(p.xP, 6);
  p.start();
  p.update(100, 0, 10);
  EXPECT_EQ(p.xPos, -50 + 8);
}

// Durations of 100 and 50 at 10 per step: the change comes on the step that reaches the duration,
// so frame 1 shows from step 10 to 14 and frame 0 returns at step 15.
TEST_F(LayerSuite, FramesAdvanceByWholeStepsReachingTheirDuration) {
  auto bg = std::make_shared<ImageBackground>(83, -1, "Blink", std::vector<int32_t>{100, 50}, 0, 0, false);
  auto a = image(10, 10, 0xFF0000FF), b = image(10, 10, 0xFF00FF00);
  bg->img = a;
  bg->frames = {a, b};
  auto l = showing(bg);
  ASSERT_TRUE(l->isAnimated);
  std::vector<int> shown;
  for (int step = 1; step <= 16; ++step) {
    l->updatePosition(0, 0, 10);
    // The frame is recognised by the identity of its bitmap, not by its pixels.
    shown.push_back(l->bitmap->bitmapData() == a ? 0 : 1);
  }
  for (int step = 1; step <= 16; ++step) {
    EXPECT_EQ(shown[static_cast<std::size_t>(step - 1)], step < 10 ? 0 : step < 15 ? 1 : 0) << "step " << step;
  }

  auto still = std::make_shared<ImageBackground>(84, -1, "Still", std::vector<int32_t>{100}, 0, 0, false);
  still->img = a;
  still->frames = {a};
  EXPECT_FALSE(showing(still)->isAnimated);
}

TEST_F(LayerSuite, ImagesFromScriptsAndMissingBackgrounds) {
  Engine::screenWidth = 100;
  Engine::screenHeight = 50;
  BackgroundLayer fixed(4, "Img", 0, 0, 0, 1, 10, -1, false);
  fixed.loadFromImg(image(30, 20), true);
  ScrollingBitmap* s = fixed.scrollingBitmap();
  ASSERT_NE(s, nullptr);
  EXPECT_GE(s->image(1)->width(), 100) << "tiled to the screen";
  EXPECT_GE(s->image(1)->height(), 50);
  fixed.updatePosition(700, 300, 10);
  EXPECT_EQ(s->image(1)->x(), 0) << "no parallax and no drift: fixed on screen";
  // The speed can be set after the image is loaded; it acts on the scrolling bitmap that already
  // exists.
  fixed.setScrollSpeed(10, 0);
  fixed.updatePosition(700, 300, 10);
  EXPECT_EQ(s->image(1)->x(), 1);

  BackgroundLayer plain(5, "Img", 0, 0, 0, 1, 10, -1, false);
  plain.loadFromImg(image(30, 20), false);
  EXPECT_FALSE(plain.scrollingBitmap()->repeats);

  BackgroundLayer none(6, "None", 0, 0, 0, 1, 10, 123456, false);
  none.load();
  EXPECT_EQ(none.getBitmap(), nullptr);
  EXPECT_EQ(none.numChildren(), 0);
  // There is nothing to compare here: the call passes by coping with a layer that has no bitmap.
  none.updatePosition(10, 10, 10);
}

TEST_F(LayerSuite, TilingForTheScreen) {
  struct Case {
    int w, h, screenW, screenH, outW, outH;
  };
  // A side shorter than the screen gets floor(screen / side) + 1 copies: 1136 / 200 gives 6, so
  // 1200. An exact multiple therefore gains one more, 1200 / 200 giving 7 and 1400. A side that
  // already reaches the screen is kept, as with 1136 on 1136.
  for (const Case& c : std::vector<Case>{{200, 100, 1136, 640, 1200, 700},
                                         {1200, 700, 1136, 640, 1200, 700},
                                         {1136, 100, 1136, 640, 1136, 700},
                                         {200, 100, 1200, 640, 1400, 700}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ImageBackground bg(1, -1, "T", {}, 0, 0, true);
    auto src = image(c.w, c.h, 0xFF00FF00);
    // The red corner marks where each copy starts, so the pixel at (w, h) shows whether the second
    // copy sits flush. If either side was not extended, that point lies outside the image and
    // reads as 0.
    src->setPixel32(0, 0, 0xFFFF0000);
    bg.img = src;
    bg.drawRepeated(nullptr, c.screenW, c.screenH);
    EXPECT_TRUE(bg.repeated);
    EXPECT_EQ(bg.img->width(), c.outW);
    EXPECT_EQ(bg.img->height(), c.outH);
    EXPECT_EQ(bg.img->getPixel32(c.w, c.h), c.outW > c.w && c.outH > c.h ? 0xFFFF0000u : 0u);
  }
}

TEST_F(LayerSuite, LoadingAndUnloadingFrameImages) {
  game.writeAsset("graphics/1x/background-85-0.png", solidPng(8, 8, 0xFF0000FF));
  game.writeAsset("graphics/1x/background-85-1.png", solidPng(8, 8, 0xFF00FF00));
  // Four durations ask for four frames, but files exist for 0 and 1 only. A missing file leaves a
  // null entry instead of shortening the list, so frame indices still match the durations.
  ImageBackground bg(85, -1, "Two", {50, 50, 50, 50}, 0, 0, false);
  EXPECT_FALSE(bg.graphicsLoaded) << "no atlas: nothing loaded at construction";
  bg.loadGraphics();
  ASSERT_EQ(bg.frames.size(), 4u);
  EXPECT_EQ(bg.frames[1]->getPixel32(0, 0), 0xFF00FF00u);
  EXPECT_FALSE(bg.frames[2]) << "a missing frame image";
  EXPECT_EQ(bg.img, bg.frames[0]);
  bg.unloadGraphics();
  ASSERT_EQ(bg.frames.size(), 4u);
  EXPECT_EQ(bg.frames[0], bg.frames[3]) << "one placeholder for every frame";
  EXPECT_EQ(bg.img->width(), 1);
  // A second unload must keep the same placeholder and not build another.
  auto placeholder = bg.img;
  bg.unloadGraphics();
  EXPECT_EQ(bg.img, placeholder);
  bg.loadGraphics();
  EXPECT_EQ(bg.frames[0]->width(), 8);

  ImageBackground one(85, -1, "One", {}, 0, 0, false);
  one.loadGraphics();
  ASSERT_EQ(one.frames.size(), 1u);
  EXPECT_EQ(one.img->getPixel32(0, 0), 0xFF0000FFu) << "no durations: frame 0 only";
}

TEST_F(LayerSuite, ColourAndGradientBackgroundsPaintTheScreen) {
  platform::Shape shape;
  ColorBackground white(ColorBackground::WHITE);
  EXPECT_EQ(white.bgColor, 0xFFFFFF);
  white.draw(shape.graphics(), 0, 0, 1136, 640);
  EXPECT_FALSE(shape.graphics().empty());
  ColorBackground none(ColorBackground::TRANSPARENT);
  none.draw(shape.graphics(), 0, 0, 1136, 640);
  // The fill of the white background must survive, because the transparent one neither draws nor
  // clears.
  EXPECT_FALSE(shape.graphics().empty()) << "transparent leaves what was drawn";
  auto bounds = shape.graphics().bounds(false);
  ASSERT_TRUE(bounds);
  EXPECT_EQ(*bounds, platform::Rectangle(0, 0, 1136, 640));

  GradientBackground g(0xFF0000, 0x0000FF);
  platform::Shape gs;
  g.draw(gs.graphics(), 0, 0, 1136, 640);
  const auto& cmds = gs.graphics().commands();
  ASSERT_EQ(cmds.size(), 3u);
  const auto& fill = std::get<platform::gfx::GradientFill>(cmds[0]);
  EXPECT_EQ(fill.colors, (std::vector<uint32_t>{0xFF0000, 0x0000FF}));
  EXPECT_EQ(fill.ratios, (std::vector<int>{0, 255}));
  // The span runs from the top (-0.5) to the bottom (0.5) of the box.
  platform::Point top = fill.matrix.transformPoint(platform::Point(-0.5, 0));
  // The gradient's own axis is horizontal, so the matrix has to turn it upright: -0.5 lands at y 0
  // and 0.5 at y 640, both on the centre line x = 1136 / 2 = 568. The tolerance absorbs rounding
  // in the rotation.
  platform::Point bottom = fill.matrix.transformPoint(platform::Point(0.5, 0));
  EXPECT_NEAR(top.y, 0, 1e-9);
  EXPECT_NEAR(bottom.y, 640, 1e-9);
  EXPECT_NEAR(top.x, 568, 1e-9);
}
