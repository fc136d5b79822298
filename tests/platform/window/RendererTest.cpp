// The GL renderer: what the display list looks like once drawn, read back from an offscreen
// target.
#include <gtest/gtest.h>

#include "support/PixelNear.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"
#include "platform/geom/ColorTransform.h"
#include "platform/gl/GL.h"
#include "platform/gl/Gpu.h"
#include "platform/gl/Program.h"
#include "platform/gl/RenderNode.h"
#include "platform/gl/Renderer.h"
#include "support/TestWindow.h"

namespace {

using platform::Bitmap;
using platform::BitmapData;
using platform::Shape;
using platform::Sprite;

::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 2) {
  return kettrin::testing::pixelNear(actual, expected, tolerance, true);
}

struct Probe {
  int x, y;
  uint32_t expected;
};

class Renderer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app_ = new platform::Application();
    platform::WindowAttributes a = kettrin::testing::testWindow(128, 64, "renderer");
    a.context.background = 0x000000;
    app_->createWindow(a);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  void TearDown() override {
    while (stage().numChildren() > 1) stage().removeChildAt(1);
  }

  static platform::Stage& stage() { return *app_->stage(); }
  // Puts the objects on the stage in order and reads the picture back.
  static platform::Screenshot draw(std::initializer_list<platform::DisplayObject*> objects) {
    for (auto* o : objects) stage().addChild(o);
    return platform::Screenshot::capture(*app_->window());
  }
  static void expectPixels(const platform::Screenshot& shot, std::initializer_list<Probe> probes) {
    ASSERT_EQ(shot.width, 128);
    ASSERT_EQ(shot.height, 64);
    for (const Probe& p : probes) EXPECT_TRUE(near(shot.pixel(p.x, p.y), p.expected)) << "at " << p.x << "," << p.y;
  }
  static void fillRect(platform::Graphics& g, uint32_t rgb, double x, double y, double w, double h,
                       double alpha = 1) {
    g.beginFill(rgb, alpha);
    g.drawRect(x, y, w, h);
    g.endFill();
  }

  static platform::Application* app_;
};
platform::Application* Renderer::app_ = nullptr;

TEST_F(Renderer, AlphaMultipliesDownTheTreeAndInvisibleSubtreesVanish) {
  Sprite outer, hidden;
  Shape inner, underHidden;
  fillRect(inner.graphics(), 0xFFFFFF, 0, 0, 10, 10, 0.5);
  inner.setAlpha(0.5);
  outer.setAlpha(0.5);
  outer.addChild(&inner);
  fillRect(underHidden.graphics(), 0xFFFFFF, 20, 0, 10, 10);
  hidden.addChild(&underHidden);
  hidden.setVisible(false);
  expectPixels(draw({&outer, &hidden}), {
                                            {5, 5, 0xFF202020},   // 0.5 * 0.5 * 0.5 white over black
                                            {25, 5, 0xFF000000},  // hidden with its parent
                                        });
}

TEST_F(Renderer, LaterChildrenDrawAboveAndTransformsCompose) {
  Sprite parent;
  Shape below, above, turned;
  fillRect(below.graphics(), 0xFF0000, 0, 0, 10, 10);
  fillRect(above.graphics(), 0x0000FF, 5, 0, 10, 10);
  parent.addChild(&below);
  parent.addChild(&above);
  parent.setScaleX(2);
  parent.setScaleY(2);
  parent.setX(10);
  // A 20 x 4 bar turned a quarter clockwise about its origin: it now runs down from (70, 10).
  fillRect(turned.graphics(), 0x00FF00, 0, 0, 20, 4);
  turned.setRotation(90);
  turned.setX(70);
  turned.setY(10);
  expectPixels(draw({&parent, &turned}), {
                                             {12, 2, 0xFFFF0000},   // below only
                                             {25, 2, 0xFF0000FF},   // overlap: the later child
                                             {39, 19, 0xFF0000FF},  // scaled extent of the blue one
                                             {40, 2, 0xFF000000},
                                             {68, 28, 0xFF00FF00},
                                             {71, 12, 0xFF000000},  // right of the turned bar
                                             {68, 31, 0xFF000000},  // below it
                                         });
}

TEST_F(Renderer, BitmapsSampleNearestUnlessSmoothing) {
  auto data = std::make_shared<BitmapData>(2, 1, false, 0xFF000000);
  data->setPixel32(1, 0, 0xFFFFFFFF);
  Bitmap sharp(data), smooth(data);
  smooth.setSmoothing(true);
  for (Bitmap* b : {&sharp, &smooth}) {
    b->setScaleX(20);
    b->setScaleY(10);
  }
  smooth.setY(20);
  const auto shot = draw({&sharp, &smooth});
  expectPixels(shot, {{0, 5, 0xFF000000}, {19, 5, 0xFF000000}, {20, 5, 0xFFFFFFFF}, {39, 5, 0xFFFFFFFF}});
  // Linear sampling blends across the texel boundary.
  const uint32_t middle = shot.pixel(20, 25) & 0xFF;
  EXPECT_GT(middle, 0x30u);
  EXPECT_LT(middle, 0xD0u);
}

TEST_F(Renderer, BitmapChangesReachTheScreen) {
  auto data = std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000);
  Bitmap bitmap(data);
  expectPixels(draw({&bitmap}), {{1, 1, 0xFFFF0000}});
  data->fillRect(platform::Rectangle(0, 0, 4, 4), 0xFF00FF00);
  expectPixels(platform::Screenshot::capture(*app_->window()), {{1, 1, 0xFF00FF00}});
}

TEST_F(Renderer, ABitmapRedrawnOftenIsUploadedOnlyWhenItsPixelsChange) {
  auto data = std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000);
  Bitmap bitmap(data);
  platform::gl::Renderer& renderer = app_->window()->renderer();
  expectPixels(draw({&bitmap}), {{1, 1, 0xFFFF0000}});
  // Redrawn with new pixels each time: every drawing is uploaded.
  const uint32_t colours[] = {0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  for (uint32_t c : colours) {
    const int before = renderer.uploads();
    data->fillRect(platform::Rectangle(0, 0, 4, 4), c);
    expectPixels(platform::Screenshot::capture(*app_->window()), {{1, 1, c}});
    EXPECT_EQ(renderer.uploads(), before + 1);
  }
  // Redrawn with the same pixels: shown as before, not uploaded again.
  const int before = renderer.uploads();
  data->fillRect(platform::Rectangle(0, 0, 4, 4), 0xFFFFFF00);
  expectPixels(platform::Screenshot::capture(*app_->window()), {{1, 1, 0xFFFFFF00}});
  EXPECT_EQ(renderer.uploads(), before);
  // One pixel changed: uploaded, and shown.
  data->setPixel32(3, 3, 0xFF00FFFF);
  expectPixels(platform::Screenshot::capture(*app_->window()), {{3, 3, 0xFF00FFFF}, {1, 1, 0xFFFFFF00}});
  EXPECT_EQ(renderer.uploads(), before + 1);
}

TEST_F(Renderer, APictureThatCanBeRemadeLetsGoOfItsPixelsOnceOnTheCardAndStillShows) {
  auto data = std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000);
  data->setPixel32(3, 3, 0x00123456);
  int remakes = 0;
  data->setRemake([&remakes](std::vector<uint32_t>& pixels) {
    ++remakes;
    pixels.assign(16, 0xFFFF0000);
    pixels[15] = 0x00123456;
  });
  // Drawn into a picture only (with a shape, so on the card): the copy stays.
  auto target = std::make_shared<BitmapData>(4, 4, true, 0);
  Sprite holder;
  Bitmap source(data);
  Shape mark;
  fillRect(mark.graphics(), 0x0000FF, 0, 0, 1, 1);
  holder.addChild(&source);
  holder.addChild(&mark);
  const int before = app_->window()->renderer().uploads();
  target->draw(holder);
  EXPECT_GT(app_->window()->renderer().uploads(), before);
  EXPECT_TRUE(near(target->getPixel32(2, 2), 0xFFFF0000));
  EXPECT_FALSE(data->cpuCopyReleased());
  // Drawn on the screen: the card has it, the copy goes; later frames show it and remake nothing.
  Bitmap bitmap(data);
  platform::gl::Renderer& renderer = app_->window()->renderer();
  expectPixels(draw({&bitmap}), {{1, 1, 0xFFFF0000}});
  EXPECT_TRUE(data->cpuCopyReleased());
  const int uploads = renderer.uploads();
  expectPixels(platform::Screenshot::capture(*app_->window()), {{1, 1, 0xFFFF0000}});
  EXPECT_EQ(renderer.uploads(), uploads);
  EXPECT_EQ(remakes, 0);
  // A CPU read remakes it exactly (the transparent pixel keeps its colour), once.
  EXPECT_EQ(data->getPixel32(3, 3), 0x00123456u);
  expectPixels(platform::Screenshot::capture(*app_->window()), {{1, 1, 0xFFFF0000}});
  EXPECT_EQ(data->getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(remakes, 1);
  EXPECT_FALSE(data->cpuCopyReleased());
  // A change after that reaches the screen as before.
  data->fillRect(platform::Rectangle(0, 0, 4, 4), 0xFF00FF00);
  expectPixels(platform::Screenshot::capture(*app_->window()), {{1, 1, 0xFF00FF00}});
  EXPECT_FALSE(data->cpuCopyReleased());
  EXPECT_EQ(remakes, 1);
}

TEST_F(Renderer, APictureLoadedButNotShownLetsGoOfItsPixelsUntilItsFirstDraw) {
  BitmapData::letGoOfUndrawn();
  struct Picture {
    std::shared_ptr<BitmapData> data;
    int remakes = 0;
    explicit Picture(uint32_t colour) : data(std::make_shared<BitmapData>(4, 4, true, colour)) {
      data->setRemake([this, colour](std::vector<uint32_t>& pixels) {
        ++remakes;
        pixels.assign(16, colour);
      });
      BitmapData::awaitFirstDraw(data);
    }
  };
  Picture shown(0xFFFF0000), later(0xFF0000FF);
  Bitmap first(shown.data), second(later.data);
  second.setX(20);
  // The first frame shows one of them: both copies go, neither is made again.
  expectPixels(draw({&first}), {{1, 1, 0xFFFF0000}});
  EXPECT_TRUE(shown.data->cpuCopyReleased());
  EXPECT_TRUE(later.data->cpuCopyReleased());
  EXPECT_EQ(shown.remakes + later.remakes, 0);
  // Shown later: made again for its upload, shown right, and its copy goes again.
  expectPixels(draw({&second}), {{1, 1, 0xFFFF0000}, {21, 1, 0xFF0000FF}});
  EXPECT_EQ(later.remakes, 1);
  EXPECT_TRUE(later.data->cpuCopyReleased());
  expectPixels(platform::Screenshot::capture(*app_->window()), {{21, 1, 0xFF0000FF}});
  EXPECT_EQ(shown.remakes + later.remakes, 1);
}

// Pictures a load made without their pixels go to the card in the frames after it, ahead of
// their first draw; not in a frame that put pictures of its own there.
TEST_F(Renderer, PicturesMadeLaterGoToTheCardAheadOfTheirFirstDraw) {
  while (BitmapData::nextAwaitingUpload()) {
  }  // nothing left over from another test
  platform::gl::Renderer& renderer = app_->window()->renderer();
  int remakes = 0;
  auto make = [&remakes](uint32_t colour) {
    return BitmapData::later(4, 4, [&remakes, colour](std::vector<uint32_t>& pixels) {
      ++remakes;
      pixels.assign(16, colour);
    });
  };
  auto shown = make(0xFFFF0000);
  auto waiting = make(0xFF0000FF);
  auto read = make(0xFF00FF00);
  auto changed = make(0xFF00FFFF);
  auto gone = make(0xFFFFFFFF);
  Bitmap first(shown);
  // The frame that first shows one makes it and its texture; the others wait.
  expectPixels(draw({&first}), {{1, 1, 0xFFFF0000}});
  EXPECT_EQ(remakes, 1);
  EXPECT_EQ(waiting->gpuImage(), nullptr);
  // Meanwhile one is read on the CPU (its pixels made), one changed, one gone.
  EXPECT_EQ(read->getPixel32(0, 0), 0xFF00FF00u);
  changed->setPixel32(0, 0, 0xFF000000u);
  gone.reset();
  ASSERT_EQ(remakes, 3);
  // The next frame puts those still as their files hold them there, their copies let go as a
  // drawn picture's are; the changed one waits for its draw.
  expectPixels(platform::Screenshot::capture(*app_->window()), {{1, 1, 0xFFFF0000}});
  EXPECT_EQ(remakes, 4);
  for (const auto& picture : {waiting, read}) {
    EXPECT_NE(picture->gpuImage(), nullptr);
    EXPECT_TRUE(picture->cpuCopyReleased());
  }
  EXPECT_EQ(changed->gpuImage(), nullptr);
  // A first draw then makes and uploads nothing.
  const int uploads = renderer.uploads();
  Bitmap second(waiting);
  second.setX(20);
  expectPixels(draw({&second}), {{1, 1, 0xFFFF0000}, {21, 1, 0xFF0000FF}});
  EXPECT_EQ(remakes, 4);
  EXPECT_EQ(renderer.uploads(), uploads);
  EXPECT_EQ(BitmapData::nextAwaitingUpload(), nullptr);
}

TEST_F(Renderer, FillsFollowTheEvenOddRule) {
  Shape overlap, concave;
  // Two rectangles in one fill: where they overlap is a hole.
  overlap.graphics().beginFill(0xFFFFFF);
  overlap.graphics().drawRect(0, 0, 20, 20);
  overlap.graphics().drawRect(10, 10, 20, 20);
  overlap.graphics().endFill();
  // An L shape drawn with lines (concave).
  auto& g = concave.graphics();
  g.beginFill(0xFF0000);
  g.moveTo(60, 0);
  g.lineTo(90, 0);
  g.lineTo(90, 10);
  g.lineTo(70, 10);
  g.lineTo(70, 30);
  g.lineTo(60, 30);
  g.endFill();
  expectPixels(draw({&overlap, &concave}), {
                                               {5, 5, 0xFFFFFFFF},
                                               {15, 15, 0xFF000000},
                                               {25, 25, 0xFFFFFFFF},
                                               {65, 5, 0xFFFF0000},
                                               {85, 5, 0xFFFF0000},
                                               {65, 25, 0xFFFF0000},
                                               {80, 20, 0xFF000000},  // inside the notch
                                           });
}

TEST_F(Renderer, ScrollRectClipsAndShowsItsAreaAtTheOrigin) {
  Sprite window;
  Shape content;
  fillRect(content.graphics(), 0xFF0000, 0, 0, 10, 10);
  fillRect(content.graphics(), 0x00FF00, 10, 0, 10, 10);
  window.addChild(&content);
  window.setScrollRect(platform::Rectangle(10, 0, 10, 10));
  window.setX(50);
  expectPixels(draw({&window}), {
                                    {50, 5, 0xFF00FF00},  // the green half, shown at the origin
                                    {59, 5, 0xFF00FF00},
                                    {60, 5, 0xFF000000},  // clipped
                                    {45, 5, 0xFF000000},
                                });
}

TEST_F(Renderer, BlendModesOfContainersReachTheirLeaves) {
  Shape green;
  fillRect(green.graphics(), 0x00FF00, 0, 0, 40, 10);
  Sprite adder;
  Shape red;
  fillRect(red.graphics(), 0xFF0000, 0, 0, 20, 10);
  adder.addChild(&red);
  adder.setBlendMode(0);  // add
  Sprite multiply;
  Shape grey;
  fillRect(grey.graphics(), 0x808080, 20, 0, 20, 10);
  multiply.addChild(&grey);
  multiply.setBlendMode(9);
  expectPixels(draw({&green, &adder, &multiply}), {{5, 5, 0xFFFFFF00}, {25, 5, 0xFF008000}});
}

TEST_F(Renderer, TranslucentLinesCoverEachPixelOnce) {
  Shape line;
  line.graphics().lineStyle(6, 0xFFFFFF, 0.5);
  line.graphics().moveTo(10, 10);
  line.graphics().lineTo(50, 10);
  line.graphics().lineTo(50, 40);
  expectPixels(draw({&line}), {
                                  {30, 10, 0xFF808080},
                                  {50, 10, 0xFF808080},  // the joint is not drawn twice
                                  {50, 25, 0xFF808080},
                                  {30, 20, 0xFF000000},
                              });
}

TEST_F(Renderer, GradientAndBitmapFills) {
  Shape gradient, tiled;
  platform::Matrix box;
  box.createGradientBox(100, 10, 0, 0, 0);
  gradient.graphics().beginGradientFill(true, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255}, box);
  gradient.graphics().drawRect(0, 0, 100, 10);
  gradient.graphics().endFill();

  auto checker = std::make_shared<BitmapData>(2, 2, false, 0xFFFFFFFF);
  checker->setPixel32(1, 0, 0xFF000000);
  checker->setPixel32(0, 1, 0xFF000000);
  tiled.graphics().beginBitmapFill(checker);
  tiled.graphics().drawRect(0, 20, 8, 8);
  tiled.graphics().endFill();
  const auto shot = draw({&gradient, &tiled});
  EXPECT_TRUE(near(shot.pixel(0, 5), 0xFFFF0000, 6));
  EXPECT_TRUE(near(shot.pixel(99, 5), 0xFF0000FF, 6));
  EXPECT_TRUE(near(shot.pixel(50, 5), 0xFF800080, 6));
  // The bitmap repeats every 2 pixels.
  expectPixels(shot, {{0, 20, 0xFFFFFFFF}, {1, 20, 0xFF000000}, {6, 22, 0xFFFFFFFF}, {7, 23, 0xFFFFFFFF},
                      {6, 23, 0xFF000000}});
}

TEST_F(Renderer, TileMapsDrawTheirTilesInsideTheirBox) {
  auto sheet = std::make_shared<BitmapData>(4, 2, false, 0xFFFF0000);
  sheet->fillRect(platform::Rectangle(2, 0, 2, 2), 0xFF0000FF);
  auto tileset = std::make_shared<platform::Tileset>(sheet);
  const int red = tileset->addRect(platform::Rectangle(0, 0, 2, 2));
  const int blue = tileset->addRect(platform::Rectangle(2, 0, 2, 2));
  platform::Tilemap map(20, 10, tileset, false);
  map.addTile(red, 0, 0, 5, 5);
  map.addTile(blue, 15, 0, 5, 5);  // reaches past the box: clipped at x = 20
  map.addTile(99, 0, 0);           // no rectangle: nothing
  map.setX(10);
  map.setY(10);
  expectPixels(draw({&map}), {
                                 {10, 10, 0xFFFF0000},
                                 {19, 19, 0xFFFF0000},
                                 {25, 15, 0xFF0000FF},
                                 {29, 15, 0xFF0000FF},
                                 {30, 15, 0xFF000000},
                                 {20, 15, 0xFF000000},
                             });
}

TEST_F(Renderer, DrawingVectorGraphicsIntoABitmapGoesThroughTheGpu) {
  BitmapData target(20, 10, true, 0xFF0000FF);
  Sprite source;
  Shape red;
  fillRect(red.graphics(), 0xFF0000, 0, 0, 10, 10);
  source.addChild(&red);
  source.setX(500);  // the source's own transform does not count
  source.setAlpha(0.1);
  platform::Matrix m;
  m.translate(5, 0);
  target.draw(source, m);
  struct Row {
    int x;
    uint32_t expected;
  };
  for (const Row row : {Row{4, 0xFF0000FF}, Row{5, 0xFFFF0000}, Row{14, 0xFFFF0000}, Row{15, 0xFF0000FF}}) {
    EXPECT_TRUE(near(target.getPixel32(row.x, 5), row.expected)) << row.x;
  }
  // A colour transform and a clip apply to what is drawn; the result is drawn over the pixels.
  BitmapData tinted(20, 10, true, 0x00000000);
  platform::ColorTransform halfAlpha(1, 1, 1, 0.5);
  platform::Rectangle clip(0, 0, 8, 10);
  tinted.draw(source, platform::Matrix(), &halfAlpha, 10, &clip);
  EXPECT_TRUE(near(tinted.getPixel32(2, 2), 0x80FF0000));
  EXPECT_EQ(tinted.getPixel32(9, 2), 0u);
  // A later CPU change and the screen both see the drawn pixels.
  Bitmap shown(std::make_shared<BitmapData>(20, 10, true, 0xFF0000FF));
  shown.bitmapData()->draw(source, m);
  expectPixels(draw({&shown}), {{6, 5, 0xFFFF0000}, {2, 5, 0xFF0000FF}});
}

TEST_F(Renderer, APictureDrawnOnTheCardIsShownFromThereTheRightWayUpUntilItsPixelsAreUsed) {
  // Red over the top half of each picture.
  Sprite source;
  Shape red;
  fillRect(red.graphics(), 0xFF0000, 0, 0, 20, 5);
  source.addChild(&red);
  // A new picture of one colour, and one whose bottom half is green.
  auto plain = std::make_shared<BitmapData>(20, 10, true, 0xFF0000FF);
  auto halves = std::make_shared<BitmapData>(20, 10, true, 0xFF0000FF);
  halves->fillRect(platform::Rectangle(0, 5, 20, 5), 0xFF00FF00);
  plain->draw(source);
  halves->draw(source);

  // Shown as a bitmap, as a bitmap fill and as a tile, without a CPU read first.
  Bitmap asBitmap(plain);
  Shape asFill;
  asFill.graphics().beginBitmapFill(plain, platform::Matrix(), true, false);
  asFill.graphics().drawRect(0, 0, 20, 10);
  asFill.graphics().endFill();
  asFill.setX(30);
  auto tileset = std::make_shared<platform::Tileset>(plain);
  platform::Tilemap asTile(20, 10, tileset, false);
  asTile.addTile(tileset->addRect(platform::Rectangle(0, 0, 20, 10)), 0, 0);
  asTile.setX(60);
  Bitmap otherHalves(halves);
  otherHalves.setX(90);
  platform::gl::Renderer& renderer = app_->window()->renderer();
  const int uploadsBefore = renderer.uploads();
  expectPixels(draw({&asBitmap, &asFill, &asTile, &otherHalves}),
               {{5, 2, 0xFFFF0000}, {5, 7, 0xFF0000FF}, {35, 2, 0xFFFF0000}, {35, 7, 0xFF0000FF},
                {65, 2, 0xFFFF0000}, {65, 7, 0xFF0000FF}, {95, 2, 0xFFFF0000}, {95, 7, 0xFF00FF00}});
  EXPECT_EQ(renderer.uploads(), uploadsBefore) << "the drawn results were uploaded again";
  // Drawn into again while its pixels are on the card only: drawn over what the card holds.
  halves->draw(source);

  // The CPU copy comes back from the card the same way up.
  EXPECT_TRUE(near(plain->getPixel32(5, 2), 0xFFFF0000));
  EXPECT_TRUE(near(plain->getPixel32(5, 7), 0xFF0000FF));
  EXPECT_TRUE(near(halves->getPixel32(5, 7), 0xFF00FF00));
  // A CPU change after it goes to the card again, top row first.
  plain->fillRect(platform::Rectangle(0, 8, 20, 2), 0xFFFFFFFF);
  expectPixels(platform::Screenshot::capture(*app_->window()),
               {{5, 2, 0xFFFF0000}, {5, 6, 0xFF0000FF}, {5, 9, 0xFFFFFFFF}, {35, 2, 0xFFFF0000}, {35, 9, 0xFFFFFFFF},
                {65, 2, 0xFFFF0000}, {65, 9, 0xFFFFFFFF}});

  // What erases draws against the source alone, not against the picture it is laid over: the
  // red it erases is gone and the picture's blue stays, under the red drawn after it.
  Sprite erasing;
  Shape under, eraser, over;
  fillRect(under.graphics(), 0xFF0000, 0, 0, 20, 10);
  fillRect(eraser.graphics(), 0xFFFFFF, 0, 0, 10, 10);
  eraser.setBlendMode(platform::BlendMode::ERASE);
  fillRect(over.graphics(), 0x00FF00, 0, 0, 20, 2);
  erasing.addChild(&under);
  erasing.addChild(&eraser);
  erasing.addChild(&over);
  BitmapData erased(20, 10, true, 0xFF0000FF);
  erased.draw(erasing);
  EXPECT_TRUE(near(erased.getPixel32(5, 5), 0xFF0000FF)) << "erased down to the picture";
  EXPECT_TRUE(near(erased.getPixel32(15, 5), 0xFFFF0000));
  EXPECT_TRUE(near(erased.getPixel32(5, 1), 0xFF00FF00));

  // A picture without transparency keeps full alpha where half-transparent red was drawn over it.
  Sprite faint;
  Shape faintRed;
  fillRect(faintRed.graphics(), 0xFF0000, 0, 0, 20, 10, 0.5);
  faint.addChild(&faintRed);
  BitmapData opaque(20, 10, false, 0xFF0000FF);
  opaque.draw(faint);
  EXPECT_TRUE(near(opaque.getPixel32(5, 5), 0xFF800080));
  // Erased, it keeps its colours: only the alpha would change, and it has none.
  BitmapData unerasable(20, 10, false, 0xFF0000FF);
  unerasable.draw(faint, platform::Matrix(), nullptr, platform::BlendMode::ERASE);
  EXPECT_TRUE(near(unerasable.getPixel32(5, 5), 0xFF0000FF));
  Bitmap shownOpaque(std::make_shared<BitmapData>(20, 10, false, 0xFF0000FF));
  shownOpaque.bitmapData()->draw(faint, platform::Matrix(), nullptr, platform::BlendMode::ERASE);
  expectPixels(draw({&shownOpaque}), {{5, 5, 0xFF0000FF}});
}

TEST_F(Renderer, ATranslucentPictureTallerThanAnUploadBandShowsEveryRowPremultiplied) {
  // 300 rows of 128 pixels: red at half alpha, then green from row 128, blue from row 256.
  auto tall = std::make_shared<BitmapData>(128, 300, true, 0);
  for (int y = 0; y < 300; ++y) {
    const uint32_t colour = y < 128 ? 0x80FF0000u : y < 256 ? 0x8000FF00u : 0x800000FFu;
    for (int x = 0; x < 128; ++x) tall->setPixel32(x, y, colour);
  }
  Bitmap shown(tall);
  shown.setY(-100);  // rows 100 to 163 on the screen
  expectPixels(draw({&shown}), {{5, 10, 0xFF800000}, {5, 40, 0xFF008000}});
  shown.setY(-240);  // rows 240 to 303
  expectPixels(platform::Screenshot::capture(*app_->window()), {{70, 5, 0xFF008000}, {70, 30, 0xFF000080}});
}

TEST_F(Renderer, CpuAndGpuDrawPathsAgree) {
  // A bitmap alone is drawn on the CPU; beside an (empty) shape the same subtree needs the GPU.
  auto image = std::make_shared<BitmapData>(3, 2, true, 0x00000000);
  const uint32_t texels[6] = {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0x40FFFFFF, 0xFF123456, 0x00000000};
  for (int i = 0; i < 6; ++i) image->setPixel32(i % 3, i / 3, texels[i]);
  struct Row {
    platform::Matrix matrix;
    double alpha;
    bool smooth;
  };
  const Row rows[] = {{platform::Matrix(1, 0, 0, 1, 0, 0), 1, false},
                      {platform::Matrix(3, 0, 0, 2, 1, 1), 1, false},
                      {platform::Matrix(2, 0, 0, 2, 0, 0), 0.5, false},
                      {platform::Matrix(4, 0, 0, 4, 0, 0), 1, true}};
  for (const Row& row : rows) {
    Sprite cpuSource, gpuSource;
    Bitmap a(image), b(image);
    a.setAlpha(row.alpha);
    b.setAlpha(row.alpha);
    Shape empty;
    cpuSource.addChild(&a);
    gpuSource.addChild(&b);
    gpuSource.addChild(&empty);
    BitmapData cpu(12, 8, true, 0xFF808080), gpu(12, 8, true, 0xFF808080);
    cpu.draw(cpuSource, row.matrix, nullptr, 10, nullptr, row.smooth);
    gpu.draw(gpuSource, row.matrix, nullptr, 10, nullptr, row.smooth);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 12; ++x) {
        EXPECT_TRUE(near(gpu.getPixel32(x, y), cpu.getPixel32(x, y), row.smooth ? 3 : 2))
            << "at " << x << "," << y << (row.smooth ? " smooth" : "");
      }
    }
  }
}

TEST_F(Renderer, ARenderTextureSetDuringEnterFrameReceivesTheFrame) {
  platform::Gpu& gpu = *stage().gpu();
  std::shared_ptr<platform::gl::RenderTexture> capture = gpu.createRenderTexture(128, 64);
  ASSERT_NE(capture, nullptr);
  Shape red;
  fillRect(red.graphics(), 0xFF0000, 0, 0, 10, 10);
  stage().addChild(&red);
  auto listener = platform::makeListener([&](platform::Event&) {
    gpu.setRenderToTexture(capture);
    gpu.clear(0, 0, 1, 1);
  });
  stage().addEventListener(platform::Event::ENTER_FRAME, listener);
  ASSERT_TRUE(app_->stepFrame());
  stage().removeEventListener(platform::Event::ENTER_FRAME, listener);
  platform::gl::Renderer& renderer = app_->window()->renderer();
  ASSERT_EQ(renderer.target(), capture.get());
  const std::vector<uint32_t> pixels = renderer.readPixels();
  EXPECT_TRUE(near(pixels[5 * 128 + 5], 0xFFFF0000));
  EXPECT_TRUE(near(pixels[5 * 128 + 50], 0xFF0000FF));
  gpu.setRenderToBackBuffer();
  EXPECT_EQ(renderer.target(), nullptr);
}

TEST_F(Renderer, AStencilledFillDrawnIntoABitmapKeepsItsHoleOverTheBitmapsPixels) {
  // Two rectangles in one fill need the stencil: where they overlap is a hole, through which
  // the bitmap's own pixels show.
  Sprite source;
  Shape overlap;
  overlap.graphics().beginFill(0xFFFFFF);
  overlap.graphics().drawRect(0, 0, 20, 20);
  overlap.graphics().drawRect(10, 10, 20, 20);
  overlap.graphics().endFill();
  source.addChild(&overlap);
  BitmapData target(40, 40, true, 0xFF0000FF);
  target.draw(source);
  struct Row {
    int x, y;
    uint32_t expected;
  };
  for (const Row& row : {Row{5, 5, 0xFFFFFFFF}, Row{15, 15, 0xFF0000FF}, Row{25, 25, 0xFFFFFFFF},
                         Row{35, 5, 0xFF0000FF}}) {
    EXPECT_TRUE(near(target.getPixel32(row.x, row.y), row.expected)) << row.x << "," << row.y;
  }
}

TEST_F(Renderer, ColourMatrixFiltersRunPerPixelOnLeaves) {
  Shape swapped, plain;
  fillRect(swapped.graphics(), 0xFF0000, 0, 0, 10, 10);
  fillRect(plain.graphics(), 0xFF0000, 20, 0, 10, 10);
  // Red into green, and alpha halved after the filter by the object's alpha.
  auto filter = std::make_shared<platform::ColorMatrixFilter>(std::vector<double>{
      0, 0, 0, 0, 0,  //
      1, 0, 0, 0, 0,  //
      0, 0, 0, 0, 0,  //
      0, 0, 0, 1, 0});
  swapped.setFilters({filter});
  swapped.setAlpha(0.5);
  Sprite container;  // filters on containers are ignored
  Shape inside;
  fillRect(inside.graphics(), 0xFF0000, 40, 0, 10, 10);
  container.addChild(&inside);
  container.setFilters({filter});
  expectPixels(draw({&swapped, &plain, &container}),
               {{5, 5, 0xFF008000}, {25, 5, 0xFFFF0000}, {45, 5, 0xFFFF0000}});
}

TEST_F(Renderer, ChangedOrReplacedDrawingsAreNotServedFromTheCache) {
  Shape shape;
  fillRect(shape.graphics(), 0xFF0000, 0, 0, 10, 10);
  expectPixels(draw({&shape}), {{5, 5, 0xFFFF0000}});
  shape.graphics().clear();
  fillRect(shape.graphics(), 0x0000FF, 0, 0, 10, 10);
  expectPixels(platform::Screenshot::capture(*app_->window()), {{5, 5, 0xFF0000FF}});
  stage().removeChild(&shape);

  // A new shape with as many commands, quite possibly at the old one's address.
  auto first = std::make_unique<Shape>();
  fillRect(first->graphics(), 0xFF0000, 20, 0, 10, 10);
  expectPixels(draw({first.get()}), {{25, 5, 0xFFFF0000}});
  first.reset();
  auto second = std::make_unique<Shape>();
  fillRect(second->graphics(), 0x00FF00, 20, 0, 10, 10);
  expectPixels(draw({second.get()}), {{25, 5, 0xFF00FF00}});
}

// Paints a rectangle of the target by itself, between the renderer's batches.
class ClearNode : public platform::RenderNode {
 public:
  void renderGL(platform::gl::Renderer& renderer) override {
    GLint vao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    sawVertexArray = vao != 0;
    glEnable(GL_SCISSOR_TEST);
    glScissor(5, renderer.targetHeight() - 20, 10, 20);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ++calls;
  }
  bool sawVertexArray = false;
  int calls = 0;
};

TEST_F(Renderer, RenderNodesDrawInListOrderBetweenBatches) {
  Shape before, after;
  fillRect(before.graphics(), 0xFF0000, 0, 0, 20, 20);
  fillRect(after.graphics(), 0x0000FF, 10, 0, 10, 20);
  ClearNode node;
  const auto shot = draw({&before, &node, &after});
  EXPECT_EQ(node.calls, 1);
  EXPECT_TRUE(node.sawVertexArray);
  expectPixels(shot, {{2, 10, 0xFFFF0000}, {7, 10, 0xFF00FF00}, {12, 10, 0xFF0000FF}});
}

TEST_F(Renderer, WhatAnOpaqueBitmapOverTheWholeWindowCoversIsNotDrawnAndTheFrameLooksTheSame) {
  platform::gl::Renderer& renderer = app_->window()->renderer();
  // Under the cover: a red shape and a bitmap whose pixels change every frame.
  Shape under;
  fillRect(under.graphics(), 0xFF0000, 0, 0, 128, 64);
  auto changing = std::make_shared<BitmapData>(8, 8, true, 0xFF00FF00);
  Bitmap below(changing);
  // Over the cover: a half-transparent white bar.
  Shape over;
  fillRect(over.graphics(), 0xFFFFFF, 0, 40, 128, 10, 0.5);

  struct Cover {
    const char* what;
    int width, height, x;
    double alpha;
    bool holed;   // one pixel of the cover is transparent
    bool node;    // a custom GL node is drawn under the cover
    bool covers;  // the cover hides what is under it
  };
  const Cover cases[] = {
      {"opaque over the whole window", 128, 64, 0, 1, false, false, true},
      {"larger than the window", 140, 70, -4, 1, false, false, true},
      {"one pixel short on the right", 127, 64, 0, 1, false, false, false},
      {"moved right by a pixel", 128, 64, 1, 1, false, false, false},
      {"faded", 128, 64, 0, 0.99, false, false, false},
      {"with a transparent pixel", 128, 64, 0, 1, true, false, false},
      {"over a custom GL node", 128, 64, 0, 1, false, true, false},
  };
  uint32_t colour = 0xFF00FF00;
  for (const Cover& c : cases) {
    SCOPED_TRACE(c.what);
    auto coverData = std::make_shared<BitmapData>(c.width, c.height, true, 0xFF0000FF);
    if (c.holed) coverData->setPixel32(100, 10, 0x00000000);
    Bitmap cover(coverData);
    cover.setX(c.x);
    cover.setAlpha(c.alpha);
    ClearNode node;
    stage().addChild(&under);
    stage().addChild(&below);
    if (c.node) stage().addChild(&node);
    stage().addChild(&cover);
    stage().addChild(&over);
    platform::Screenshot::capture(*app_->window());
    colour ^= 0x00FFFF00;
    changing->fillRect(platform::Rectangle(0, 0, 8, 8), colour);
    const int uploads = renderer.uploads();
    const auto shot = platform::Screenshot::capture(*app_->window());
    // The changed bitmap is uploaded only where it can be seen.
    EXPECT_EQ(renderer.uploads() - uploads, c.covers ? 0 : 1);
    if (c.covers) {
      expectPixels(shot, {{4, 4, 0xFF0000FF}, {60, 20, 0xFF0000FF}, {60, 45, 0xFF8080FF}, {127, 63, 0xFF0000FF}});
    } else if (c.x > 0 || c.width < 128) {
      expectPixels(shot, {{c.x > 0 ? 0 : 127, 20, 0xFFFF0000}, {60, 20, 0xFF0000FF}});
    } else if (c.holed) {
      expectPixels(shot, {{100, 10, 0xFFFF0000}, {60, 20, 0xFF0000FF}});
    } else if (c.node) {
      EXPECT_EQ(node.calls, 2);
      expectPixels(shot, {{60, 20, 0xFF0000FF}});
    }
    while (stage().numChildren() > 1) stage().removeChildAt(1);
  }
}

TEST_F(Renderer, GlHelpersSmoothOverTheCoreProfile) {
  EXPECT_TRUE(platform::gl::hasContext());
  EXPECT_GE(platform::gl::maxTextureSize(), 1024);
  while (glGetError() != GL_NO_ERROR) {
  }
  platform::gl::enable(GL_TEXTURE_2D);
  platform::gl::disable(GL_TEXTURE_2D);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // GLSL ES 1.0-style sources compile under the core profile.
  platform::gl::Program es(
      "attribute vec2 aPosition; varying vec2 vUv;\n"
      "void main() { vUv = aPosition; gl_Position = vec4(aPosition, 0.0, 1.0); }\n",
      "uniform sampler2D uImage; varying vec2 vUv;\n"
      "void main() { gl_FragColor = texture2D(uImage, vUv); }\n");
  EXPECT_TRUE(es.valid());
  const std::string versioned = "#version 330 core\nvoid main() {}\n";
  EXPECT_EQ(platform::gl::shaderSource(versioned, true), versioned);
  platform::gl::Program broken("void main() { nonsense; }", "void main() {}");
  EXPECT_FALSE(broken.valid());
}

// --- The sprite path: plain and filtered programs, blending, batching and the frame's buffers.

// A bitmap of one colour.
std::shared_ptr<BitmapData> solidBitmap(int size, uint32_t argb) {
  return std::make_shared<BitmapData>(size, size, true, argb);
}

std::shared_ptr<platform::ColorMatrixFilter> redToGreen() {
  return std::make_shared<platform::ColorMatrixFilter>(std::vector<double>{
      0, 0, 0, 0, 0,  //
      1, 0, 0, 0, 0,  //
      0, 0, 0, 0, 0,  //
      0, 0, 0, 1, 0});
}

std::shared_ptr<platform::ColorMatrixFilter> identityFilter() {
  return std::make_shared<platform::ColorMatrixFilter>(std::vector<double>{
      1, 0, 0, 0, 0,  //
      0, 1, 0, 0, 0,  //
      0, 0, 1, 0, 0,  //
      0, 0, 0, 1, 0});
}

TEST_F(Renderer, FilteredAndPlainSpritesOfOneBitmapShareAFrame) {
  auto red = solidBitmap(6, 0xFFFF0000);
  struct Row {
    double x;
    bool filtered;
    double alpha;
  };
  // Plain, filtered, plain at half alpha, filtered at half alpha, plain again; then a filtered
  // sprite partly under a plain one drawn after it.
  const Row rows[] = {{0, false, 1}, {10, true, 1}, {20, false, 0.5}, {30, true, 0.5},
                      {40, false, 1}, {50, true, 1},  {53, false, 1}};
  std::vector<std::unique_ptr<Bitmap>> sprites;
  for (const Row& row : rows) {
    sprites.push_back(std::make_unique<Bitmap>(red));
    sprites.back()->setX(row.x);
    sprites.back()->setAlpha(row.alpha);
    if (row.filtered) sprites.back()->setFilters({redToGreen()});
    stage().addChild(sprites.back().get());
  }
  expectPixels(platform::Screenshot::capture(*app_->window()),
               {{2, 2, 0xFFFF0000},
                {12, 2, 0xFF00FF00},
                {22, 2, 0xFF800000},
                {32, 2, 0xFF008000},
                {42, 2, 0xFFFF0000},
                {51, 2, 0xFF00FF00},
                {55, 2, 0xFFFF0000},
                {57, 2, 0xFFFF0000},
                {60, 2, 0xFF000000}});
}

TEST_F(Renderer, OneCallHoldsOpaqueAndFadedSpritesInEitherOrder) {
  // A run of untouched sprites draws on a program without the colour multiply; one faded sprite
  // anywhere in the run must bring the multiply back for the whole call.
  auto red = solidBitmap(4, 0xFFFF0000);
  const std::vector<double> runs[] = {{1, 1, 1}, {1, 1, 0.5}, {0.5, 1, 1}, {1, 0.5, 1}, {0.25, 0.5, 1}};
  platform::gl::Renderer& renderer = app_->window()->renderer();
  for (const auto& alphas : runs) {
    std::vector<std::unique_ptr<Bitmap>> sprites;
    for (size_t i = 0; i < alphas.size(); ++i) {
      sprites.push_back(std::make_unique<Bitmap>(red));
      sprites.back()->setX(static_cast<double>(i) * 10);
      sprites.back()->setAlpha(alphas[i]);
      stage().addChild(sprites.back().get());
    }
    stage().gpu()->setRenderToBackBuffer();
    renderer.clear(0, 0, 0, 1);
    renderer.render(stage());
    EXPECT_EQ(renderer.drawCalls(), 1);
    const std::vector<uint32_t> pixels = renderer.readPixels();
    for (size_t i = 0; i < alphas.size(); ++i) {
      const uint32_t r = static_cast<uint32_t>(std::lround(alphas[i] * 255));
      EXPECT_TRUE(near(pixels[2 * 128 + i * 10 + 2], 0xFF000000u | (r << 16))) << "sprite " << i << " of the run";
    }
    for (auto& sprite : sprites) stage().removeChild(sprite.get());
  }
}

TEST_F(Renderer, BlendModesAndAlphaOfSpritesWithAndWithoutFilters) {
  // A sprite of 0xFF4080C0 at alpha 0.5 over opaque 0x404040, in each mode; the bottom row takes
  // the filtered program (an identity matrix) and must match the top one.
  struct Case {
    int mode;
    uint32_t expected;
  };
  const Case cases[] = {
      {10, 0xFF406080},  // normal
      {0, 0xFF6080A0},   // add
      {9, 0xFF283038},   // multiply
      {12, 0xFF587088},  // screen
      {8, 0xFF404060},   // lighten
      {2, 0x80408080},   // darken: alpha is the smaller one too
      {14, 0x7F400000},  // subtract
      {4, 0x7F404040},   // erase
      {1, 0x80404040},   // alpha
  };
  Shape ground;
  fillRect(ground.graphics(), 0x404040, 0, 0, 128, 64);
  auto image = solidBitmap(6, 0xFF4080C0);
  std::vector<std::unique_ptr<Bitmap>> sprites;
  stage().addChild(&ground);
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (bool filtered : {false, true}) {
      sprites.push_back(std::make_unique<Bitmap>(image));
      Bitmap& s = *sprites.back();
      s.setX(static_cast<double>(i) * 10);
      s.setY(filtered ? 10 : 0);
      s.setAlpha(0.5);
      s.setBlendMode(cases[i].mode);
      if (filtered) s.setFilters({identityFilter()});
      stage().addChild(&s);
    }
  }
  const auto shot = platform::Screenshot::capture(*app_->window());
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (int y : {2, 12}) {
      EXPECT_TRUE(near(shot.pixel(static_cast<int>(i) * 10 + 2, y), cases[i].expected, 3))
          << "mode " << cases[i].mode << (y > 10 ? " filtered" : " plain");
    }
  }
}

TEST_F(Renderer, SpritesOfOneTextureAndStateDrawInOneCall) {
  auto image = solidBitmap(2, 0xFFFF0000);
  auto filter = redToGreen();
  // P a plain sprite, F a filtered one, S a solid fill (another texture).
  struct Case {
    const char* layout;
    int calls;
  };
  const Case cases[] = {{"PPPPPP", 1}, {"PPFPP", 3}, {"PPFFPP", 3}, {"PSP", 3}, {"FFFF", 1}};
  platform::gl::Renderer& renderer = app_->window()->renderer();
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<platform::DisplayObject>> objects;
    for (const char* p = c.layout; *p; ++p) {
      const double x = static_cast<double>(p - c.layout) * 4;
      if (*p == 'S') {
        auto shape = std::make_unique<Shape>();
        fillRect(shape->graphics(), 0x0000FF, x, 0, 2, 2);
        objects.push_back(std::move(shape));
      } else {
        auto sprite = std::make_unique<Bitmap>(image);
        sprite->setX(x);
        if (*p == 'F') sprite->setFilters({filter});
        objects.push_back(std::move(sprite));
      }
      stage().addChild(objects.back().get());
    }
    stage().gpu()->setRenderToBackBuffer();
    renderer.clear(0, 0, 0, 1);
    renderer.render(stage());
    EXPECT_EQ(renderer.drawCalls(), c.calls) << c.layout;
    objects.clear();
  }
}

TEST_F(Renderer, ABatchOfTensOfThousandsOfSpritesIsOneCallThatReachesTheLast) {
  // More quads than 16-bit indices can address: the last one must still land where it is put.
  auto image = solidBitmap(1, 0xFF00FF00);
  std::vector<std::unique_ptr<Bitmap>> sprites;
  for (int i = 0; i < 20000; ++i) {
    sprites.push_back(std::make_unique<Bitmap>(image));
    stage().addChild(sprites.back().get());
  }
  sprites.back()->setX(100);
  sprites.back()->setY(50);
  platform::gl::Renderer& renderer = app_->window()->renderer();
  stage().gpu()->setRenderToBackBuffer();
  renderer.clear(0, 0, 0, 1);
  renderer.render(stage());
  EXPECT_EQ(renderer.drawCalls(), 1);
  const std::vector<uint32_t> pixels = renderer.readPixels();
  EXPECT_TRUE(near(pixels[50 * 128 + 100], 0xFF00FF00));
  EXPECT_TRUE(near(pixels[0], 0xFF00FF00));
  EXPECT_TRUE(near(pixels[50 * 128 + 101], 0xFF000000));
}

// Leaves the stencil at 1 and the depth at 0.25 over the whole target, and records the depth it
// found first.
class DirtyBuffersNode : public platform::RenderNode {
 public:
  void renderGL(platform::gl::Renderer&) override {
    glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depthFound);
    glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClearStencil(1);
    glClearDepth(0.25);
    glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  float depthFound = -1;
};

TEST_F(Renderer, FramesClearDepthAndStencilOnlyForWhatNeedsThem) {
  // An even-odd fill (a square with a square hole) after a pass that dirtied the stencil, in
  // frames that clear only their colour, as the application's loop does.
  Shape ring;
  ring.graphics().beginFill(0xFF0000);
  ring.graphics().drawRect(0, 0, 30, 30);
  ring.graphics().drawRect(10, 10, 10, 10);
  ring.graphics().endFill();
  DirtyBuffersNode node;
  stage().addChild(&node);
  stage().addChild(&ring);
  platform::gl::Renderer& renderer = app_->window()->renderer();
  struct Frame {
    bool fullClear;   // as gpu().clear(), with depth 0.5
    float depthSeen;  // by the pass
  };
  // A frame's pass sees depth 1 though the last frame left 0.25; after a whole clear it sees
  // what that clear set.
  const Frame frames[] = {{false, 1.0f}, {false, 1.0f}, {true, 0.5f}, {false, 1.0f}};
  for (const Frame& f : frames) {
    stage().gpu()->setRenderToBackBuffer();
    if (f.fullClear) {
      renderer.clear(0, 0, 0, 1, 0.5, 0);
    } else {
      renderer.clearFrame(0, 0, 0, 1);
    }
    renderer.render(stage());
    EXPECT_NEAR(node.depthFound, f.depthSeen, 1e-3) << (f.fullClear ? "after a whole clear" : "frame");
    const std::vector<uint32_t> pixels = renderer.readPixels();
    EXPECT_TRUE(near(pixels[5 * 128 + 5], 0xFFFF0000));
    EXPECT_TRUE(near(pixels[15 * 128 + 15], 0xFF000000)) << "the hole";
    EXPECT_TRUE(near(pixels[5 * 128 + 35], 0xFF000000));
  }
}


// Whether the bound framebuffer has a depth or a stencil buffer.
bool depthOrStencilBound() {
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  const bool window = framebuffer == 0;
  const std::pair<GLenum, GLenum> buffers[] = {
      {window ? GL_DEPTH : GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE},
      {window ? GL_STENCIL : GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE}};
  for (const auto& [attachment, sizeQuery] : buffers) {
    GLint type = GL_NONE, size = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, sizeQuery, &size);
    if (size > 0) return true;
  }
  return false;
}

// Records whether it found depth and stencil buffers to draw with.
class DepthStencilProbeNode : public platform::RenderNode {
 public:
  void renderGL(platform::gl::Renderer&) override { found = depthOrStencilBound(); }
  bool found = false;
};

// A square with a square hole at (0, 0), 30 px wide with a 10 px hole at (10, 10).
void drawRing(platform::Graphics& g) {
  g.beginFill(0xFF0000);
  g.drawRect(0, 0, 30, 30);
  g.drawRect(10, 10, 10, 10);
  g.endFill();
}

TEST_F(Renderer, BackBufferFramesBindDepthAndStencilOnlyFromTheDrawThatNeedsThem) {
  // Sprites fill fastest with no depth or stencil buffer bound; an even-odd fill or a pass
  // needs them, and what was drawn before it must survive the change and reach the window.
  auto green = solidBitmap(1, 0xFF00FF00);
  Bitmap before(green), after(green);
  before.setX(40);
  before.setScaleX(4);
  before.setScaleY(4);
  after.setX(50);
  after.setScaleX(4);
  after.setScaleY(4);
  Shape ring;
  drawRing(ring.graphics());
  DepthStencilProbeNode pass;
  platform::gl::Renderer& renderer = app_->window()->renderer();
  struct Frame {
    const char* what;
    std::vector<platform::DisplayObject*> objects;
    bool bound;  // at the frame's end
  };
  const Frame frames[] = {
      {"sprites only", {&before, &after}, false},
      {"an even-odd fill between sprites", {&before, &ring, &after}, true},
      {"sprites only, after a frame that needed them", {&before, &after}, false},
      {"a pass", {&before, &pass, &after}, true},
  };
  renderer.present();  // earlier tests' frames were not presented
  for (const Frame& f : frames) {
    for (auto* o : f.objects) stage().addChild(o);
    pass.found = false;
    stage().gpu()->setRenderToBackBuffer();
    renderer.clearFrame(0, 0, 1, 1);
    renderer.render(stage());
    EXPECT_EQ(depthOrStencilBound(), f.bound) << f.what;
    if (std::find(f.objects.begin(), f.objects.end(), &pass) != f.objects.end()) {
      EXPECT_TRUE(pass.found) << "the window asked for depth and stencil: passes get them";
    }
    renderer.present();
    EXPECT_FALSE(depthOrStencilBound()) << f.what << ": presented";
    const std::vector<uint32_t> pixels = renderer.readPixels();
    EXPECT_TRUE(near(pixels[2 * 128 + 42], 0xFF00FF00)) << f.what << ": drawn before";
    EXPECT_TRUE(near(pixels[2 * 128 + 52], 0xFF00FF00)) << f.what << ": drawn after";
    EXPECT_TRUE(near(pixels[20 * 128 + 70], 0xFF0000FF)) << f.what << ": the clear";
    const bool hasRing = std::find(f.objects.begin(), f.objects.end(), &ring) != f.objects.end();
    EXPECT_TRUE(near(pixels[5 * 128 + 5], hasRing ? 0xFFFF0000 : 0xFF0000FF)) << f.what;
    EXPECT_TRUE(near(pixels[15 * 128 + 15], 0xFF0000FF)) << f.what << ": the hole";
    for (auto* o : f.objects) stage().removeChild(o);
  }
}

TEST(RendererWithoutDepthOrStencil, FillsAndLinesThatNeedThemStillDrawRight) {
  // A window that asks for neither: even-odd fills and translucent lines still get a stencil
  // buffer from the renderer, while passes get neither. A 16-bit window keeps its colour format
  // through the move (its channels are coarser, hence the tolerance).
  for (int colorDepth : {32, 16}) {
    SCOPED_TRACE(std::to_string(colorDepth) + "-bit colour");
    platform::Application app;
    platform::WindowAttributes a = kettrin::testing::testWindow(64, 32, "no depth or stencil");
    a.context.depth = false;
    a.context.stencil = false;
    a.context.colorDepth = colorDepth;
    ASSERT_NE(app.createWindow(a), nullptr);
    Shape ring, line;
    drawRing(ring.graphics());
    // A half-alpha line with a corner at (60, 4): each pixel it covers is drawn once.
    line.graphics().lineStyle(4, 0xFFFFFF, 0.5);
    line.graphics().moveTo(40, 4);
    line.graphics().lineTo(60, 4);
    line.graphics().lineTo(60, 24);
    DepthStencilProbeNode pass;
    pass.found = true;
    app.stage()->addChild(&pass);  // first: a frame that moved for the fills would lend it theirs
    app.stage()->addChild(&ring);
    app.stage()->addChild(&line);
    platform::gl::Renderer& renderer = app.window()->renderer();
    renderer.clearFrame(0, 0, 0, 1);
    renderer.render(*app.stage());
    EXPECT_FALSE(pass.found);
    renderer.present();
    const std::vector<uint32_t> pixels = renderer.readPixels();
    const Probe probes[] = {
        {5, 5, 0xFFFF0000},    // the ring
        {15, 15, 0xFF000000},  // its hole
        {50, 4, 0xFF808080},   // the line
        {60, 4, 0xFF808080},   // its corner
        {50, 16, 0xFF000000},  // inside the line's bounds, off the line
    };
    const int tolerance = colorDepth == 16 ? 8 : 2;
    for (const Probe& p : probes)
      EXPECT_TRUE(near(pixels[p.y * 64 + p.x], p.expected, tolerance)) << "at " << p.x << "," << p.y;
  }
}
}  // namespace

// What the card keeps for a picture goes with it: the texture of a picture that nothing holds
// any more, and of one disposed while still held, is deleted on the card.
TEST_F(Renderer, TheTextureOfAPictureNoLongerHeldOrDisposedIsDeletedOnTheCard) {
  platform::gl::Renderer& renderer = app_->window()->renderer();
  GLuint dropped = 0;
  {
    auto data = std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000);
    Bitmap bitmap(data);
    expectPixels(draw({&bitmap}), {{1, 1, 0xFFFF0000}});
    dropped = renderer.textureOf(*data);
    ASSERT_NE(dropped, 0u);
    EXPECT_TRUE(glIsTexture(dropped));
    stage().removeChild(&bitmap);
  }
  expectPixels(platform::Screenshot::capture(*app_->window()), {{1, 1, 0xFF000000}});
  EXPECT_FALSE(glIsTexture(dropped)) << "the picture is gone, and its texture with it";

  auto kept = std::make_shared<BitmapData>(4, 4, true, 0xFF00FF00);
  Bitmap shown(kept);
  expectPixels(draw({&shown}), {{1, 1, 0xFF00FF00}});
  const GLuint disposed = renderer.textureOf(*kept);
  ASSERT_NE(disposed, 0u);
  kept->dispose();
  EXPECT_FALSE(glIsTexture(disposed)) << "a disposed picture lets go of its texture at once";
  expectPixels(platform::Screenshot::capture(*app_->window()), {{1, 1, 0xFF000000}});
}
