// The application window, its frame loop and the screenshot, under a real (virtual) display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support/PixelNear.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

namespace {

using platform::Application;
using platform::WindowAttributes;

// A set and non-empty environment variable wins; otherwise the system temp folder is used. The
// slash binds tighter than the conditional, so the fallback alone gets its extra folder name,
// while "window" is appended in both cases. Creating folders that already exist is no error, so
// each test can call this freely.
std::filesystem::path tempDir() {
  const char* env = std::getenv("BRELLOW_TEST_TMP");
  std::filesystem::path dir = env && *env ? env : std::filesystem::temp_directory_path() / "brellow-test";
  dir /= "window";
  std::filesystem::create_directories(dir);
  return dir;
}

// The attributes the game opens its window with.
WindowAttributes gameAttributes() {
  WindowAttributes a;
  a.width = 1136;
  a.height = 640;
  a.title = "Brellow";
  a.frameRate = 65;
  a.resizable = false;
  a.context.antialiasing = 2;
  a.context.background = 0x000000;
  a.context.vsync = true;
  return a;
}

// Writes a PNG of straight ARGB pixels with SDL_image, as the asset build would.
void writePng(const std::filesystem::path& path, int w, int h, const std::vector<uint32_t>& argb) {
  // The surface borrows the vector's pixels instead of copying them, so argb must hold w * h
  // values and outlive it. The pitch is w * 4 because the rows are packed with four bytes to a
  // pixel.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.data()), w, h, 32, w * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, not an error.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A PNG read back as straight ARGB.
struct Png {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  // Rows are stored one after another from the top: at width 1136, pixel (20, 30) is index 30 *
  // 1136 + 20 = 34100. There is no bounds check, so callers confirm the image size first.
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};
Png readPng(const std::filesystem::path& path) {
  Png png;
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  // An unreadable file comes back as a 0 x 0 image, which the caller's size assertions stop before
  // a pixel is looked up.
  if (!loaded) return png;
  // The loader may pick another pixel layout for the PNG, so it is converted before the bytes are
  // read as 32-bit ARGB values.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  png.w = s->w;
  png.h = s->h;
  png.px.resize(static_cast<size_t>(s->w) * s->h);
  // Copied row by row because a surface's pitch may be larger than w * 4, while px has no gaps
  // between rows.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&png.px[static_cast<size_t>(y) * s->w], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return png;
}

// Channels may differ by one step from rounding in the blend.
::testing::AssertionResult windowNear(uint32_t actual, uint32_t expected, int tolerance = 1) {
  return kettrin::testing::pixelNear(actual, expected, tolerance, true);
}

TEST(GameWindow, OpensAtTheGameSizeWithItsTitleAndDeliversFrames) {
  Application app;
  app.meta.set("name", "Brellow");
  platform::Window* window = app.createWindow(gameAttributes());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(app.window(), window);
  EXPECT_EQ(app.createWindow(gameAttributes()), window) << "a second call makes no second window";

  EXPECT_STREQ(SDL_GetWindowTitle(window->sdlWindow()), "Brellow");
  EXPECT_EQ(window->width(), 1136);
  EXPECT_EQ(window->height(), 640);
  EXPECT_EQ((SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_RESIZABLE), 0u);
  // Two samples are requested, but a display without multisampling may give none, so both results
  // pass.
  EXPECT_TRUE(window->antialiasing() == 2 || window->antialiasing() == 0);

  platform::Stage& stage = *app.stage();
  EXPECT_EQ(stage.stageWidth(), 1136);
  EXPECT_EQ(stage.stageHeight(), 640);
  EXPECT_EQ(stage.frameRate(), 65);
  EXPECT_EQ(stage.window(), window);
  EXPECT_EQ(stage.getChildAt(0), &platform::currentRoot()) << "the current root is the stage's first child";

  // Frames arrive through exec(); exit() inside a frame ends the loop with its code.
  int frames = 0;
  // The listener holds frames and app by reference, so both have to live until exec() has
  // returned.
  stage.addEventListener(platform::Event::ENTER_FRAME, platform::makeListener([&](platform::Event&) {
    if (++frames == 3) app.exit(-1);
  }));
  EXPECT_EQ(app.exec(), -1);
  EXPECT_EQ(frames, 3);
  // The loop has already been ended, and running it again must still report -1, whose low eight
  // bits are 255.
  EXPECT_EQ(app.exec() & 0xFF, 255) << "the process status of -1";
}

TEST(GameWindow, ClosingTheWindowEndsTheLoopWithZero) {
  Application app;
  ASSERT_NE(app.createWindow(gameAttributes()), nullptr);
  int frames = 0;
  app.stage()->addEventListener(platform::Event::ENTER_FRAME, platform::makeListener([&](platform::Event&) {
    ++frames;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // A window event names its window by id; this one has to carry the id of the application's own
    // window to count as its close.
    close.window.windowID = app.window()->id();
    // SDL copies the event into its queue, so the local may go out of scope before the loop reads
    // it. The frame count of 1 checked below shows that the close is acted on before a second
    // frame is delivered.
    SDL_PushEvent(&close);
  }));
  EXPECT_EQ(app.exec(), 0);
  EXPECT_EQ(frames, 1);
}

TEST(GameWindow, ScreenshotShowsShapeBitmapAndHalfTransparentSprite) {
  Application app;
  ASSERT_NE(app.createWindow(gameAttributes()), nullptr);
  platform::Stage& stage = *app.stage();

  // A 4 x 2 image: blue, white, half-transparent yellow, transparent; second row opaque grey.
  const std::vector<uint32_t> image = {0xFF0000FF, 0xFFFFFFFF, 0x80FFFF00, 0x00000000,
                                       0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080};
  const auto pngPath = tempDir() / "bitmap-source.png";
  writePng(pngPath, 4, 2, image);
  std::shared_ptr<platform::BitmapData> data = platform::BitmapData::decode(readFile(pngPath));
  ASSERT_NE(data, nullptr);

  // Covers x 20 to 119 and y 30 to 79; the far edges, 120 and 80, are already outside.
  platform::Shape red;
  red.graphics().beginFill(0xFF0000);
  red.graphics().drawRect(0, 0, 100, 50);
  red.setX(20);
  red.setY(30);

  platform::Bitmap bitmap(data);
  bitmap.setX(300);
  bitmap.setY(200);
  // At ten times its size the 4 x 2 image covers x 300 to 339 and y 200 to 219, with each texel a
  // 10 x 10 block.
  bitmap.setScaleX(10);
  bitmap.setScaleY(10);

  // Half-transparent green over part of the red rectangle and over the black stage.
  platform::Sprite veil;
  veil.graphics().beginFill(0x00FF00);
  veil.graphics().drawRect(0, 0, 60, 60);
  // The veil covers x 100 to 159 and y 40 to 99, so it overlaps the red rectangle in x 100 to 119
  // and y 40 to 79.
  veil.setX(100);
  veil.setY(40);
  veil.setAlpha(0.5);

  // Later children are drawn over earlier ones, so the veil must be added after the red rectangle
  // for its green to blend on top.
  stage.addChild(&red);
  stage.addChild(&bitmap);
  stage.addChild(&veil);
  // One frame is stepped by hand, without exec(), so that the stage has been drawn before the
  // screenshot is taken.
  ASSERT_TRUE(app.stepFrame());

  const auto shotPath = tempDir() / "stage.png";
  ASSERT_TRUE(platform::Screenshot::save(*app.window(), shotPath.string()));
  const Png png = readPng(shotPath);
  ASSERT_EQ(png.w, 1136);
  ASSERT_EQ(png.h, 640);

  struct Row {
    int x, y;
    uint32_t expected;
    const char* what;
  };
  // Most points sit on either side of an edge, to catch a shift of one pixel. (319, 209) is the
  // last pixel of the white texel, where smooth sampling would mix in its neighbours.
  // Half-transparent yellow over black gives 255 * 128 / 255 = 128, or 0x80, in red and green.
  // Half green over red gives 127.5 in both, which may round either way and is why one step of
  // tolerance is needed.
  const Row rows[] = {
      {20, 30, 0xFFFF0000, "red rectangle, top-left pixel"},
      {99, 79, 0xFFFF0000, "red rectangle, bottom row"},
      {119, 35, 0xFFFF0000, "red rectangle, right column"},
      {19, 30, 0xFF000000, "left of the rectangle"},
      {120, 30, 0xFF000000, "right of the rectangle"},
      {20, 80, 0xFF000000, "below the rectangle"},
      {300, 200, 0xFF0000FF, "bitmap: blue texel"},
      {319, 209, 0xFFFFFFFF, "bitmap: white texel, nearest sampling"},
      {325, 205, 0xFF808000, "bitmap: half-transparent yellow over black"},
      {335, 205, 0xFF000000, "bitmap: transparent texel"},
      {339, 219, 0xFF808080, "bitmap: last texel"},
      {340, 219, 0xFF000000, "right of the bitmap"},
      {300, 220, 0xFF000000, "below the bitmap"},
      {110, 50, 0xFF808000, "half green over red"},
      {150, 90, 0xFF008000, "half green over black"},
      {159, 99, 0xFF008000, "veil, bottom-right pixel"},
      {160, 100, 0xFF000000, "outside the veil"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_TRUE(windowNear(png.at(row.x, row.y), row.expected)) << "at " << row.x << "," << row.y;
  }
  // The stage was given pointers to locals, so they are taken off it before they go out of scope.
  stage.removeChild(&veil);
  stage.removeChild(&bitmap);
  stage.removeChild(&red);
}

}  // namespace
