// The transitions on their own: flags, tweened values step by step, the geometry the reveal
// shapes record, and the mosaic on bitmaps in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RevealTransitions.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Log.h"

namespace kettrin::graphics::transitions {
namespace {

using utils::motion::TweenManager;
namespace gfx = platform::gfx;

// Fixture for the tests below. The screen size, the scale and the list of running tweens are
// static state shared with the rest of the program, so each test begins from 568 x 320 at scale 1
// with no tweens left over, and ends by putting the saved screen values back.
class TransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TweenManager::resetStatics();
    savedW_ = Engine::screenWidth;
    savedH_ = Engine::screenHeight;
    savedScale_ = Engine::SCALE;
    setScreen(568, 320, 1);
    // The sink captures this fixture and keeps the text without its flag. It must not outlive the
    // test, so TearDown replaces it.
    platform::log::setSink([this](const std::string& line, bool) { log.push_back(line); });
  }
  void TearDown() override {
    // The lambda installed in SetUp points at this object; left in place, a later log line would
    // be appended to a destroyed vector.
    platform::log::setSink({});
    TweenManager::resetStatics();
    setScreen(savedW_, savedH_, savedScale_);
  }
  // The halves come from whole-number division and do not include the scale: 568 x 320 gives 284
  // and 160 at scale 2 as well.
  static void setScreen(int w, int h, double scale) {
    Engine::screenWidth = w;
    Engine::screenHeight = h;
    Engine::screenWidthHalf = w / 2;
    Engine::screenHeightHalf = h / 2;
    Engine::SCALE = scale;
  }
  // One engine step as the transitions see it: tweens first, then the transition's update.
  static void step(Transition& t) {
    // The order matters: the update that follows works with the tween values of this same step.
    // Swapped, the expected values would be seen one step late.
    TweenManager::update(10);
    t.update(10);
  }
  // Lines in the order they arrived; the rejected-direction test matches them to its cases by
  // index.
  std::vector<std::string> log;

 private:
  int savedW_ = 0, savedH_ = 0;
  double savedScale_ = 1;
};

// A duration of 0 is complete from construction, before any start(). For a longer one, start() on
// the base class leaves it inactive and incomplete, stop() completes it without time passing, and
// reset() takes that back while the duration stays as it was.
TEST_F(TransitionTest, BaseFlags) {
  Transition zero(0);
  EXPECT_TRUE(zero.isActive());
  EXPECT_TRUE(zero.isComplete());
  Transition placeholder(1.0);
  placeholder.start();
  EXPECT_FALSE(placeholder.isActive());
  EXPECT_FALSE(placeholder.isComplete());
  EXPECT_FALSE(placeholder.direction.has_value());
  placeholder.stop();
  EXPECT_TRUE(placeholder.isComplete());
  placeholder.reset();
  EXPECT_FALSE(placeholder.isComplete());
  EXPECT_DOUBLE_EQ(placeholder.getDuration(), 1.0);
}

// Alpha of the overlay after each 10 ms step of a 40 ms fade; complete only in the last step.
TEST_F(TransitionTest, FadesMoveTheirAlphaOneStepAtATime) {
  struct Case {
    std::shared_ptr<FadeOutTransition> fade;
    std::vector<double> alphas;  // at start, then after each step
  };
  // A step moves the alpha by 10 / 40 = 0.25, up from 0 for the fade-out and down from 1 for the
  // fade-in. Five listed values therefore mean four steps.
  std::vector<Case> cases = {
      {std::make_shared<FadeOutTransition>(0.04, 0x204631), {0, 0.25, 0.5, 0.75, 1}},
      {std::make_shared<FadeInTransition>(0.04), {1, 0.75, 0.5, 0.25, 0}},
  };
  for (auto& c : cases) {
    auto& fade = *c.fade;
    // Both fades report "in", the fade-out included, so the direction cannot be used to tell them
    // apart.
    EXPECT_EQ(fade.direction.value_or(""), "in");
    fade.start();
    ASSERT_TRUE(fade.rect);
    EXPECT_TRUE(fade.isActive());
    EXPECT_DOUBLE_EQ(fade.rect->alpha(), c.alphas[0]);
    for (size_t i = 1; i < c.alphas.size(); ++i) {
      // Checked before each step, so completion one step early fails as surely as completion that
      // never comes.
      EXPECT_FALSE(fade.isComplete()) << "before step " << i;
      step(fade);
      EXPECT_DOUBLE_EQ(fade.rect->alpha(), c.alphas[i]) << "step " << i;
    }
    EXPECT_TRUE(fade.isComplete());
    // Clean-up drops the overlay, so anything read from it has to be read before this call.
    fade.cleanup();
    EXPECT_FALSE(fade.rect);
  }
  // The top byte of the colour is not used: 0x204631 fills opaquely, 4 pixels past the screen.
  FadeOutTransition fade(0.04, 0x204631);
  fade.start();
  // This refers to the list inside the overlay's graphics and is valid while the fade keeps its
  // overlay. The size check guards the two indexed reads below.
  const auto& commands = fade.rect->graphics().commands();
  ASSERT_GE(commands.size(), 2u);
  // std::get throws when the command is of another kind, so the order, fill first and rectangle
  // second, is tested too.
  const auto& fill = std::get<gfx::SolidFill>(commands[0]);
  EXPECT_EQ(fill.color, 0x204631u);
  EXPECT_DOUBLE_EQ(fill.alpha, 1);
  const auto& rect = std::get<gfx::DrawRect>(commands[1]);
  EXPECT_DOUBLE_EQ(rect.w, 572);
  EXPECT_DOUBLE_EQ(rect.h, 324);
}

// 0.0004 s is 0.4 ms, which leaves no whole millisecond to tween: start() puts the alpha at its
// end value and the fade is complete without a step. The 0.4 s fade shows the ordinary case, where
// 39 steps make 390 ms and the fortieth completes it. Running the tweens alone is enough for that;
// the transition's own update is not called.
TEST_F(TransitionTest, DurationsUnderAMillisecondCompleteAtStart) {
  FadeInTransition quick(0.0004);
  quick.start();
  EXPECT_TRUE(quick.isComplete());
  EXPECT_DOUBLE_EQ(quick.rectAlpha->value, 0);
  FadeOutTransition normal(0.4);
  normal.start();
  for (int i = 0; i < 39; ++i) TweenManager::update(10);
  EXPECT_FALSE(normal.isComplete());
  TweenManager::update(10);
  EXPECT_TRUE(normal.isComplete());
}

// A scene stand-in drawn on the processor: a sprite holding one solid bitmap.
struct SolidScene {
  explicit SolidScene(uint32_t argb) : bitmap(std::make_shared<platform::BitmapData>(568, 320, true, argb)) {
    // The sprite is given the address of a member. Because sprite is declared after view, it is
    // destroyed before the child it was given.
    sprite.addChild(&view);
    view.setBitmapData(bitmap);
  }
  // Shared with the view, so a test can repaint the scene by filling this bitmap.
  std::shared_ptr<platform::BitmapData> bitmap;
  platform::Bitmap view;
  platform::Sprite sprite;
};

// 0.02 s is two steps, taking the alpha through 1, 0.5 and 0. The pixel tells which picture is in
// use: red for the first run, blue for the second.
TEST_F(TransitionTest, CrossfadeFadesItsPictureAndTakesANewOneWhenReused) {
  SolidScene scene(0xFFFF0000);
  CrossfadeTransition fade(&scene.sprite, 0.02);
  EXPECT_FALSE(fade.direction.has_value());
  for (int run = 0; run < 2; ++run) {
    if (run == 1) {
      // Reused after its clean-up: the picture is of the scene again, not plain white.
      scene.bitmap->fillRect(scene.bitmap->rect(), 0xFF0000FF);
      // The scene is already blue here, so a red pixel after start() would mean that the first
      // run's picture was kept. The reset is needed because the first run left the transition
      // complete.
      fade.reset();
    }
    fade.start();
    ASSERT_TRUE(fade.bitmap);
    EXPECT_EQ(fade.bitmap->getPixel32(10, 10), run == 0 ? 0xFFFF0000u : 0xFF0000FFu) << "run " << run;
    EXPECT_DOUBLE_EQ(fade.rect->alpha(), 1);
    step(fade);
    EXPECT_DOUBLE_EQ(fade.rect->alpha(), 0.5);
    step(fade);
    EXPECT_DOUBLE_EQ(fade.rect->alpha(), 0);
    EXPECT_TRUE(fade.isComplete());
    fade.cleanup();
    EXPECT_FALSE(fade.rect);
    EXPECT_FALSE(fade.bitmap);
  }
}

// The direction names the side the live picture comes in from. It starts a full screen away and
// ends at 0, while the still picture leaves from 0 towards the opposite side. For "left" the live
// x goes -568, -284, 0 and the still x goes 0, 284, 568.
TEST_F(TransitionTest, SlideOffsetsPerDirection) {
  const double W = 568, H = 320;
  struct Case {
    const char* dir;
    double newX, newY;  // live picture's start
    double oldX, oldY;  // still picture's end
  };
  const Case cases[] = {
      {"up", 0, -H, 0, H}, {"down", 0, H, 0, -H}, {"left", -W, 0, W, 0}, {"right", W, 0, -W, 0}};
  for (const Case& c : cases) {
    // No scenes are given: the offsets depend on the screen size and the direction, so they can be
    // tested without pictures.
    SlideTransition slide(nullptr, nullptr, 0.1, c.dir);
    EXPECT_FALSE(slide.direction.has_value());
    slide.start();
    EXPECT_DOUBLE_EQ(slide.newSceneMatrix.tx, c.newX) << c.dir;
    EXPECT_DOUBLE_EQ(slide.newSceneMatrix.ty, c.newY) << c.dir;
    // 0.1 s is ten steps, so five of them are exactly half way for both pictures.
    for (int i = 0; i < 5; ++i) step(slide);
    EXPECT_DOUBLE_EQ(slide.newSceneMatrix.tx, c.newX / 2) << c.dir;
    EXPECT_DOUBLE_EQ(slide.newSceneMatrix.ty, c.newY / 2) << c.dir;
    EXPECT_DOUBLE_EQ(slide.oldSceneMatrix.tx, c.oldX / 2) << c.dir;
    EXPECT_DOUBLE_EQ(slide.oldSceneMatrix.ty, c.oldY / 2) << c.dir;
    for (int i = 0; i < 5; ++i) {
      // Steps six to ten each begin incomplete; the tenth brings both pictures to their end and
      // completes the slide.
      EXPECT_FALSE(slide.isComplete());
      step(slide);
    }
    EXPECT_TRUE(slide.isComplete());
    EXPECT_DOUBLE_EQ(slide.newSceneMatrix.tx, 0);
    EXPECT_DOUBLE_EQ(slide.newSceneMatrix.ty, 0);
    EXPECT_DOUBLE_EQ(slide.oldSceneMatrix.tx, c.oldX);
    EXPECT_DOUBLE_EQ(slide.oldSceneMatrix.ty, c.oldY);
  }
}

TEST_F(TransitionTest, ReusedSlideStartsOverAndPicturesTheScene) {
  SolidScene scene(0xFF00FF00);
  SlideTransition slide(&scene.sprite, nullptr, 0.02, "left");
  slide.start();
  step(slide);
  step(slide);
  ASSERT_TRUE(slide.isComplete());
  slide.cleanup();
  // The sequence for reuse is cleanup(), reset(), start(). After it both offsets are back at their
  // start values, -568 and 0, rather than at the ends the first run left.
  slide.reset();
  slide.start();
  EXPECT_DOUBLE_EQ(slide.newSceneMatrix.tx, -568);
  EXPECT_DOUBLE_EQ(slide.oldSceneMatrix.tx, 0);
  EXPECT_EQ(slide.oldBitmap->getPixel32(3, 3), 0xFF00FF00u);
  EXPECT_FALSE(slide.isComplete());
}

// A rejected direction is logged and leaves the transition complete for good: a switch that
// resets it cannot run it, so it counts as missing.
TEST_F(TransitionTest, RejectedDirectionsStayComplete) {
  struct Case {
    std::shared_ptr<Transition> t;
    std::string line;
  };
  // The constructors log while this table is being built, from first to last, so line i of the log
  // belongs to case i. "Up" is refused because directions are compared with their case.
  std::vector<Case> cases = {
      {std::make_shared<RectangleTransition>("sideways", 1, 0), "Invalid transition direction: sideways"},
      {std::make_shared<BlindsTransition>("through", 1, 10, 0), "Invalid transition direction: through"},
      {std::make_shared<SlideTransition>(nullptr, nullptr, 1, "Up"), "Invalid slide direction: Up"},
  };
  ASSERT_EQ(log.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    auto& t = *cases[i].t;
    // Comparing the end of the line leaves whatever comes before the message free to change.
    EXPECT_TRUE(log[i].ends_with(": " + cases[i].line)) << log[i];
    EXPECT_TRUE(t.isComplete());
    EXPECT_TRUE(t.isInvalid());
    // On a valid transition reset() would clear the completed state. Here it must not, and the
    // start() that follows must not make the transition active.
    t.reset();
    EXPECT_TRUE(t.isComplete()) << cases[i].line;
    t.start();
    EXPECT_FALSE(t.isActive()) << cases[i].line;
  }
  // The circle and the bubbles take any text silently.
  CircleTransition circle("sideways", 1);
  BubblesTransition bubbles("sideways", 1);
  EXPECT_EQ(log.size(), cases.size());
  EXPECT_FALSE(circle.isComplete());
  EXPECT_FALSE(bubbles.isComplete());
}

// The mosaic on a bitmap whose every pixel is distinct.
std::shared_ptr<platform::BitmapData> numbered(int w, int h) {
  auto b = std::make_shared<platform::BitmapData>(w, h);
  // The low 24 bits hold y * w + x, so a colour read back tells where it was sampled. The largest
  // value used here, 1136 * 640 - 1 = 727039, fits well within 24 bits, so no two pixels match.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | static_cast<uint32_t>(y * w + x));
  return b;
}

TEST_F(TransitionTest, MosaicCellsTakeTheColourAtTheirCentre) {
  auto src = numbered(1136, 640);
  auto at = [&](int x, int y) { return src->getPixel32(x, y); };
  PixelizeTransition p(1, 15, 1);
  platform::BitmapData display(1136, 640);
  // The mosaic is drawn directly with a given cell size, without start() or tweens. The grid
  // figures it leaves on the transition belong to the latest call.
  p.mosaic(*src, display, 15);
  EXPECT_EQ(p.c, 76);
  EXPECT_EQ(p.r, 43);
  // 76 columns of 15 cover 1140 pixels, 4 more than the width, and 43 rows cover 645, 5 more than
  // the height. The excess is split between both sides, hence the start at -2 and -2.5.
  EXPECT_EQ(p.xOverflow, 4);
  EXPECT_EQ(p.yOverflow, 5);
  // The first cell spans x from -2 and y from -2.5 and is sampled at (5, 4).
  EXPECT_EQ(display.getPixel32(0, 0), at(5, 4));
  EXPECT_EQ(display.getPixel32(12, 11), at(5, 4));
  // The second column starts at -2 + 15 = 13, and adding 7, half of 15 in whole numbers, gives 20.
  // The second row starts at 12.5, so pixel 12 already belongs to it and samples 12.5 + 7 = 19.5,
  // rounded down to 19.
  EXPECT_EQ(display.getPixel32(13, 0), at(20, 4));
  EXPECT_EQ(display.getPixel32(0, 12), at(5, 19));
  // The last cell starts at -2 + 75 * 15 = 1123 and -2.5 + 42 * 15 = 627.5; adding 7 and rounding
  // down gives (1130, 634), still inside the picture.
  EXPECT_EQ(display.getPixel32(1135, 639), at(1130, 634));

  // 2 divides both sides exactly, so nothing overflows, and the first cell covers pixels 0 and 1
  // and samples at 0 + 1.
  p.mosaic(*src, display, 2);
  EXPECT_EQ(p.c, 568);
  EXPECT_EQ(p.xOverflow, 0);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}})
    EXPECT_EQ(display.getPixel32(x, y), at(1, 1));
  EXPECT_EQ(display.getPixel32(2, 2), at(3, 3));

  // Sizes below 1 count as 1: the picture is copied, nothing divides by zero.
  for (int size : {1, 0, -3}) {
    platform::BitmapData copy(1136, 640);
    p.mosaic(*src, copy, size);
    EXPECT_EQ(copy.getPixel32(7, 9), at(7, 9)) << size;
    EXPECT_EQ(p.c, 1136) << size;
  }
}

// The reveal shapes on a 1136 x 640 screen (568 x 320 at scale 2).
class RevealTest : public TransitionTest {
 protected:
  void SetUp() override {
    // The base must run first: it saves the screen values to restore later and sets scale 1. In
    // the other order it would save this test's scale and then overwrite it.
    TransitionTest::SetUp();
    setScreen(568, 320, 2);
  }
  template <class T>
  static std::vector<T> all(const platform::Graphics& g) {
    // The commands are copied out in drawing order, so a result stays valid after the shape is
    // drawn again or cleaned up.
    std::vector<T> out;
    for (const auto& c : g.commands())
      if (auto* p = std::get_if<T>(&c)) out.push_back(*p);
    return out;
  }
};

TEST_F(RevealTest, RectangleAndCircleOpenACentredWindow) {
  RectangleTransition rect(Transition::IN, 0.1, 0x112233);
  EXPECT_EQ(rect.direction.value_or(""), "in");
  rect.start();
  // Covered in the colour from the start.
  auto first = all<gfx::DrawRect>(rect.shape()->graphics());
  ASSERT_EQ(first.size(), 1u);
  EXPECT_DOUBLE_EQ(first[0].w, 1136);
  // The tweens are advanced alone and draw() is called by hand, with no target, so just the
  // recorded geometry is tested.
  for (int i = 0; i < 5; ++i) TweenManager::update(10);
  rect.draw(nullptr);
  auto rects = all<gfx::DrawRect>(rect.shape()->graphics());
  ASSERT_EQ(rects.size(), 2u);
  // Half way the window is half of 1136 x 640, that is 568 x 320, and its corner lies at (1136 -
  // 568) / 2 = 284 and (640 - 320) / 2 = 160. The first rectangle is still the full cover.
  EXPECT_DOUBLE_EQ(rects[1].x, 284);
  EXPECT_DOUBLE_EQ(rects[1].y, 160);
  EXPECT_DOUBLE_EQ(rects[1].w, 568);
  EXPECT_DOUBLE_EQ(rects[1].h, 320);
  EXPECT_EQ(all<gfx::BitmapFill>(rect.shape()->graphics()).size(), 1u);

  CircleTransition circle(Transition::IN, 0.1);
  // The radius must reach the corners: half the diagonal is the root of 568 * 568 + 320 * 320,
  // about 651.9, rounded up to 652. Half way through the opening it is 326.
  EXPECT_EQ(circle.endRadius, 652);
  CircleTransition out(Transition::OUT, 0.1);
  EXPECT_EQ(out.beginRadius, 652);
  EXPECT_EQ(out.endRadius, 0);
  circle.start();
  for (int i = 0; i < 5; ++i) TweenManager::update(10);
  circle.draw(nullptr);
  auto circles = all<gfx::DrawCircle>(circle.shape()->graphics());
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_DOUBLE_EQ(circles[0].x, 568);
  EXPECT_DOUBLE_EQ(circles[0].y, 320);
  EXPECT_DOUBLE_EQ(circles[0].radius, 326);
  for (int i = 0; i < 5; ++i) TweenManager::update(10);
  EXPECT_TRUE(circle.isComplete());
  circle.cleanup();
  EXPECT_EQ(circle.shape(), nullptr);
}

TEST_F(RevealTest, BubblesFillACentredGridOfCells) {
  BubblesTransition in(Transition::IN, 0.1);
  in.start();
  EXPECT_EQ(in.rows, 5);
  EXPECT_EQ(in.columns, 8);
  // Five rows of 128 fill the height of 640. Eight columns fill 1024 of 1136, so 112 is left over
  // and the grid starts at x = 56.
  EXPECT_DOUBLE_EQ(in.cell, 128);
  // A bubble may sit anywhere in its cell, so it must be able to reach the opposite corner: 128
  // times the root of 2 is about 181.02, rounded up to 182.
  EXPECT_DOUBLE_EQ(in.endRadius, 182);
  ASSERT_EQ(in.bubblePositions.size(), 40u);
  for (size_t i = 0; i < in.bubblePositions.size(); ++i) {
    // Positions are stored row by row. Bubble 10 is in column 2 of row 1, so its cell starts at
    // (56 + 256, 128).
    const double cx = 56 + (i % 8) * 128.0, cy = (i / 8) * 128.0;
    const auto& p = in.bubblePositions[i];
    // The exact place within a cell is not fixed, so the test asks for whole numbers inside the
    // cell, both edges included.
    EXPECT_TRUE(p.x >= cx && p.x <= cx + 128 && p.x == std::floor(p.x)) << i << ": " << p.x;
    EXPECT_TRUE(p.y >= cy && p.y <= cy + 128 && p.y == std::floor(p.y)) << i << ": " << p.y;
  }
  for (int i = 0; i < 5; ++i) TweenManager::update(10);
  in.draw(nullptr);
  // IN draws one cover in the colour and then 40 circles filled with the picture; OUT, below,
  // draws 40 circles in the colour and no cover.
  EXPECT_EQ(all<gfx::DrawRect>(in.shape()->graphics()).size(), 1u);
  EXPECT_EQ(all<gfx::BitmapFill>(in.shape()->graphics()).size(), 40u);
  auto circles = all<gfx::DrawCircle>(in.shape()->graphics());
  ASSERT_EQ(circles.size(), 40u);
  EXPECT_DOUBLE_EQ(circles[0].radius, 91);

  BubblesTransition out(Transition::OUT, 0.1);
  out.start();
  out.draw(nullptr);
  EXPECT_EQ(all<gfx::SolidFill>(out.shape()->graphics()).size(), 40u);
  EXPECT_TRUE(all<gfx::DrawRect>(out.shape()->graphics()).empty());

  // Too few bubbles for one row, or none at all: an empty grid, only the colour in IN.
  for (int n : {1, 0, -5}) {
    BubblesTransition few(Transition::IN, 0.1, n);
    few.start();
    EXPECT_TRUE(few.bubblePositions.empty()) << n;
    few.draw(nullptr);
    EXPECT_EQ(few.shape()->graphics().commands().size(), 3u) << n;
    // A grid with no cells must not leave an infinite or NaN radius behind from a division by
    // zero.
    EXPECT_TRUE(std::isfinite(few.endRadius)) << n;
  }
}

TEST_F(RevealTest, BlindsTileTheScreenInOutAndVanishInIn) {
  // Without a count ten strips are used, each 1136 / 10 = 113.6 wide. That number has no exact
  // binary form, hence the tolerance below.
  BlindsTransition out(Transition::OUT, 0.02, std::nullopt, 0);
  out.start();
  TweenManager::update(10);
  TweenManager::update(10);
  out.draw(nullptr);
  auto strips = all<gfx::DrawRect>(out.shape()->graphics());
  ASSERT_EQ(strips.size(), 10u);
  for (size_t i = 0; i < strips.size(); ++i) {
    EXPECT_NEAR(strips[i].x, i * 113.6, 1e-9);
    EXPECT_NEAR(strips[i].w, 113.6, 1e-9);
    EXPECT_DOUBLE_EQ(strips[i].h, 640);
  }

  BlindsTransition in(Transition::IN, 0.02, 4, 0);
  in.start();
  TweenManager::update(10);
  in.draw(nullptr);
  strips = all<gfx::DrawRect>(in.shape()->graphics());
  ASSERT_EQ(strips.size(), 4u);
  // Half way, each strip hugs the right edge of its slot of 284 pixels.
  EXPECT_DOUBLE_EQ(strips[1].x, 284 + 142);
  EXPECT_DOUBLE_EQ(strips[1].w, 142);
  TweenManager::update(10);
  in.draw(nullptr);
  // Drawing again replaces the earlier strips. Were they merely added to, the first one found
  // would still be 142 wide.
  EXPECT_DOUBLE_EQ(all<gfx::DrawRect>(in.shape()->graphics())[0].w, 0);

  // A count of 0 is not the same as no count: it draws no strips instead of falling back to ten.
  BlindsTransition none(Transition::OUT, 0.02, 0, 0);
  none.start();
  none.draw(nullptr);
  EXPECT_TRUE(all<gfx::DrawRect>(none.shape()->graphics()).empty());
}

}  // namespace
}  // namespace kettrin::graphics::transitions
