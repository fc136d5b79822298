/*
 * Changes the screen between a solid colour and the scene through a centred rectangle, a centred
 * circle, scattered bubbles or vertical blinds. A start() builds the shape, puts it on the
 * transition layer and runs a linear tween, and each draw() clears the shape and rebuilds it from
 * the tween's current value. The tween's completion only marks the run complete through stop();
 * the shape stays on the layer until cleanup() or the destructor. Without a shape draw() returns
 * at once, so calls before start() or after cleanup() have no effect.
 */
#include "engine/graphics/transitions/RevealTransitions.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/graphics/transitions/TransitionSupport.h"
#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenFloat2.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/runtime/Log.h"

namespace kettrin::graphics::transitions {

using utils::motion::Easing;

// ---- common ----

RevealTransition::RevealTransition(const std::string& dir, double duration, int64_t c)
    : Transition(duration), color(c) {
  direction = dir;
}

// Covers a transition destroyed without cleanup(): the shape leaves the layer while shape_ still
// owns it.
RevealTransition::~RevealTransition() { support::removeFromLayer(shape_.get()); }

platform::Graphics& RevealTransition::makeShape() {
  // The layer is handed a raw pointer while shape_ owns the object, so a shape left from an
  // earlier run must come off before the assignment below destroys it.
  support::removeFromLayer(shape_.get());
  shape_ = std::make_unique<platform::Shape>();
  auto& g = shape_->graphics();
  // For IN the colour is there as soon as the shape is shown; otherwise the whole scene would be
  // visible until the first draw(). OUT begins with the scene in view, so its shape starts empty.
  // The caller adds the shape to the layer.
  if (isIn()) {
    g.beginFill(rgb());
    g.drawRect(0, 0, support::screenW(), support::screenH());
    g.endFill();
  }
  return g;
}

void RevealTransition::cleanup() {
  support::removeFromLayer(shape_.get());
  shape_.reset();
}

// ---- rectangle ----

RectangleTransition::RectangleTransition(const std::string& dir, double duration, int64_t c)
    : RevealTransition(dir, duration, c) {
  // The sizes are those of the window onto the scene, not of the colour: IN grows it from 0 x 0 to
  // the screen, OUT shrinks it from the screen to 0 x 0.
  const int w = static_cast<int>(support::screenW()), h = static_cast<int>(support::screenH());
  if (isIn()) {
    endWidth = w;
    endHeight = h;
  } else if (isOut()) {
    beginWidth = w;
    beginHeight = h;
  } else {
    KLOG("Invalid transition direction: " + dir);
    reject();
  }
}

RectangleTransition::~RectangleTransition() = default;

void RectangleTransition::start() {
  // A rejected direction leaves both sizes at 0, so no shape or tween is made for it.
  if (isInvalid()) return;
  active = true;
  if (!size) size = std::make_unique<utils::motion::TweenFloat2>();
  rectangleImg = support::screenBitmap();
  makeShape();
  support::addToLayer(shape_.get());
  size->doOnComplete([this] { stop(); });
  size->tween(beginWidth, endWidth, beginHeight, endHeight, Easing::linear, tweenMillis());
}

void RectangleTransition::draw(platform::Graphics*) {
  if (!shape_ || !size || !rectangleImg) return;
  const double W = support::screenW(), H = support::screenH();
  auto& g = shape_->graphics();
  g.clear();
  // The colour goes down first over the full screen and the window is painted on top of it, so the
  // order of the two fills matters.
  g.beginFill(rgb());
  g.drawRect(0, 0, W, H);
  g.endFill();
  // The scene is pictured again for each frame, so things that move go on moving inside the
  // window.
  support::drawScene(*rectangleImg);
  const double w = size->value1, h = size->value2;
  g.beginBitmapFill(rectangleImg, platform::Matrix(), true, false);
  // Centres the window: on a 640 x 480 screen a 320 x 240 window lies at (160, 120). The bitmap
  // fill has an identity matrix, so the window uncovers the scene in place instead of moving or
  // scaling it.
  g.drawRect((W - w) * 0.5, (H - h) * 0.5, w, h);
  g.endFill();
}

// ---- circle ----

CircleTransition::CircleTransition(const std::string& dir, double duration, std::optional<int64_t> c)
    : RevealTransition(dir, duration, c.value_or(0xff000000)) {
  const double cx = Engine::screenWidthHalf * Engine::SCALE, cy = Engine::screenHeightHalf * Engine::SCALE;
  // Half the screen's diagonal, rounded up, so that the full circle reaches the corners: for 640 x
  // 480 this is sqrt(320² + 240²) = 400.
  const int R = static_cast<int>(std::ceil(std::sqrt(cx * cx + cy * cy)));
  if (isIn()) {
    endRadius = R;
  } else if (isOut()) {
    beginRadius = R;
  }
}

CircleTransition::~CircleTransition() = default;

void CircleTransition::start() {
  active = true;
  makeShape();
  circleImg = support::screenBitmap();
  if (!radius) radius = std::make_unique<utils::motion::TweenFloat>();
  support::addToLayer(shape_.get());
  radius->doOnComplete([this] { stop(); });
  radius->tween(beginRadius, endRadius, Easing::linear, tweenMillis());
}

void CircleTransition::draw(platform::Graphics*) {
  if (!shape_ || !radius || !circleImg) return;
  auto& g = shape_->graphics();
  g.clear();
  // rgb() drops the top byte, so the default colour 0xff000000 is passed as 0x000000, black.
  g.beginFill(rgb());
  g.drawRect(0, 0, support::screenW(), support::screenH());
  g.endFill();
  support::drawScene(*circleImg);
  g.beginBitmapFill(circleImg, platform::Matrix(), true, false);
  g.drawCircle(Engine::screenWidthHalf * Engine::SCALE, Engine::screenHeightHalf * Engine::SCALE, radius->value);
  g.endFill();
}

// ---- bubbles ----

BubblesTransition::BubblesTransition(const std::string& dir, double duration, std::optional<int> n,
                                     std::optional<int64_t> c)
    : RevealTransition(dir, duration, c.value_or(0xff000000)), numBubbles(n.value_or(50)) {}

BubblesTransition::~BubblesTransition() = default;

void BubblesTransition::start() {
  active = true;
  screenWidth = static_cast<int>(support::screenW());
  screenHeight = static_cast<int>(support::screenH());
  makeShape();
  drawBitmap = support::screenBitmap();
  // A count of 0 or less, or fewer bubbles than the aspect ratio, leaves an empty grid; the
  // cell size is then 0 and nothing divides by zero.
  rows = columns = 0;
  cell = 0;
  // Picks square cells so that rows x columns comes close to numBubbles without exceeding it. For
  // 50 bubbles on 800 x 400 the aspect is 2, rows = sqrt(50 / 2) = 5, columns = 2 x 5 = 10 and the
  // cell is 400 / 5 = 80.
  if (screenHeight > 0 && screenWidth > 0 && numBubbles > 0) {
    const double aspect = static_cast<double>(screenWidth) / screenHeight;
    rows = static_cast<int>(std::sqrt(numBubbles / aspect));
    columns = static_cast<int>(aspect * rows);
    if (rows > 0) cell = static_cast<double>(screenHeight) / rows;
  }
  // Columns can be 0 while rows is not: one bubble on 400 x 800 gives 1 row and int(0.5 x 1) = 0
  // columns. Both are then cleared together.
  if (rows <= 0 || columns <= 0) rows = columns = 0;
  // The overflow is negative when the columns don't fill the width, and halving it centres the
  // grid. For 50 bubbles on 600 x 400 there are 7 columns of 80, so the overflow is 560 - 600 =
  // -40 and the first column starts at x = 20.
  const int xOverflow = static_cast<int>(columns * cell - screenWidth);
  const int yOverflow = static_cast<int>(rows * cell - screenHeight);
  const double x0 = -xOverflow * 0.5, y0 = -yOverflow * 0.5;
  bubblePositions.clear();
  double y = y0;
  for (int row = 0; row < rows; ++row) {
    double x = x0;
    for (int col = 0; col < columns; ++col) {
      const double u1 = support::random();
      const double u2 = support::random();
      // Each centre is shifted by a random whole number of pixels inside its own cell; with a cell
      // of 80 the shift is 0 to 80 on each axis.
      bubblePositions.emplace_back(std::floor(u1 * (1 + cell)) + x, std::floor(u2 * (1 + cell)) + y);
      x += cell;
    }
    y += cell;
  }
  beginRadius = 0;
  // The cell's diagonal, rounded up, so a full bubble covers its cell even when its centre sits in
  // a corner: a cell of 80 gives sqrt(12800), about 113.1, so 114.
  endRadius = std::ceil(std::sqrt(2 * cell * cell));
  if (!radius) radius = std::make_unique<utils::motion::TweenFloat>();
  support::addToLayer(shape_.get());
  radius->doOnComplete([this] { stop(); });
  radius->tween(beginRadius, endRadius, Easing::linear, tweenMillis());
}

void BubblesTransition::draw(platform::Graphics*) {
  if (!shape_ || !radius || !drawBitmap) return;
  auto& g = shape_->graphics();
  g.clear();
  // The radius grows in both directions; only the fill differs. IN opens growing holes onto the
  // scene in a sheet of colour, while OUT puts growing spots of colour over the scene, which needs
  // no picture of it.
  if (isIn()) {
    support::drawScene(*drawBitmap);
    g.beginFill(rgb());
    g.drawRect(0, 0, screenWidth, screenHeight);
    g.endFill();
    for (const auto& p : bubblePositions) {
      g.beginBitmapFill(drawBitmap, platform::Matrix(), true, false);
      g.drawCircle(p.x, p.y, radius->value);
      g.endFill();
    }
  } else if (isOut()) {
    for (const auto& p : bubblePositions) {
      g.beginFill(rgb());
      g.drawCircle(p.x, p.y, radius->value);
      g.endFill();
    }
  }
}

// ---- blinds ----

BlindsTransition::BlindsTransition(const std::string& dir, double duration, std::optional<int> n, int64_t c)
    : RevealTransition(dir, duration, c), numBlinds(n.value_or(10)) {
  // No slots at all for a count of 0 or less: nothing is drawn and nothing divides by zero.
  slot_ = numBlinds > 0 ? support::screenW() / numBlinds : 0;
  // The widths belong to the coloured strips, so they run opposite to the rectangle's window: IN
  // narrows the strips from a full slot to 0, OUT widens them from 0.
  if (isIn()) {
    beginBlindWidth = slot_;
  } else if (isOut()) {
    endBlindWidth = slot_;
  } else {
    KLOG("Invalid transition direction: " + dir);
    reject();
  }
}

BlindsTransition::~BlindsTransition() = default;

void BlindsTransition::start() {
  if (isInvalid()) return;
  active = true;
  blindRect = platform::Rectangle(0, 0, beginBlindWidth, support::screenH());
  if (!blindWidth) blindWidth = std::make_unique<utils::motion::TweenFloat>();
  makeShape();
  support::addToLayer(shape_.get());
  blindWidth->doOnComplete([this] { stop(); });
  blindWidth->tween(beginBlindWidth, endBlindWidth, Easing::linear, tweenMillis());
}

void BlindsTransition::draw(platform::Graphics*) {
  if (!shape_ || !blindWidth) return;
  auto& g = shape_->graphics();
  g.clear();
  g.beginFill(rgb());
  // The loop below moves x along by one slot per blind, so it has to be set back for each frame.
  blindRect.x = 0;
  blindRect.width = blindWidth->value;
  // Keeps each strip against the right edge of its slot for IN, while OUT grows from the left
  // edge. With slots of 64 and a width of 16, IN draws 48 to 64, 112 to 128 and so on; OUT draws 0
  // to 16, 64 to 80.
  if (isIn()) blindRect.x = slot_ - blindRect.width;
  for (int i = 0; i < numBlinds; ++i) {
    g.drawRect(blindRect.x, blindRect.y, blindRect.width, blindRect.height);
    blindRect.x += slot_;
  }
  g.endFill();
}

}  // namespace kettrin::graphics::transitions
