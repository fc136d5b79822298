/*
 * Redraws the scene on every draw() as coloured squares whose size follows a tween. start() puts
 * one bitmap on the layer, and draw() then renders the scene into a source bitmap and lets
 * mosaic() fill the displayed one from it. When the tween ends it calls stop().
 */
#include "engine/graphics/transitions/PixelizeTransition.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/transitions/TransitionSupport.h"
#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenFloat.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"

namespace kettrin::graphics::transitions {

PixelizeTransition::PixelizeTransition(double duration, int begin, int end)
    : Transition(duration), beginPixelSize(begin), endPixelSize(end) {}

PixelizeTransition::~PixelizeTransition() { support::removeFromLayer(displayBitmap.get()); }

void PixelizeTransition::start() {
  active = true;
  srcImg = support::screenBitmap();
  // Two bitmaps are needed because mosaic() samples one while it overwrites the other; sharing one
  // would let finished cells alter later samples.
  displayImg = support::screenBitmap();
  pixelRect = platform::Rectangle(0, 0, 0, 0);
  support::removeFromLayer(displayBitmap.get());
  displayBitmap = std::make_unique<platform::Bitmap>(displayImg);
  support::addToLayer(displayBitmap.get());
  if (!pixelSizeTween) pixelSizeTween = std::make_unique<utils::motion::TweenFloat>();
  pixelSizeTween->doOnComplete([this] { stop(); });
  pixelSizeTween->tween(beginPixelSize, endPixelSize, utils::motion::Easing::linear, tweenMillis());
}

// Rounding the cell count up makes the grid at least as large as the bitmap, and half the excess
// hangs over each side. Width 100 and size 30 give c = 4 and xOverflow = 20, so the cells start at
// -10, 20, 50 and 80 and are sampled at 5, 35, 65 and 95.
void PixelizeTransition::mosaic(const platform::BitmapData& src, platform::BitmapData& display, int size) {
  // A cell under one pixel would leave no grid (and divide by zero): it shows the scene as is.
  size = std::max(size, 1);
  const double w = display.width(), h = display.height();
  c = static_cast<int>(std::ceil(w / size));
  r = static_cast<int>(std::ceil(h / size));
  xOverflow = static_cast<int>(size * c - w);
  yOverflow = static_cast<int>(size * r - h);
  pixelRect.x = -xOverflow * 0.5;
  pixelRect.y = -yOverflow * 0.5;
  pixelRect.width = pixelRect.height = size;
  halfSize = static_cast<int>(size * 0.5);
  display.lock();
  for (int row = 0; row < r; ++row) {
    for (int col = 0; col < c; ++col) {
      const uint32_t colour = src.getPixel32(static_cast<int>(halfSize + pixelRect.x),
                                             static_cast<int>(halfSize + pixelRect.y));
      // Both edges are truncated from the same running position, so one cell's x1 is the next
      // one's x0 and no gap appears. Width 8 and size 3 start at -0.5 and fill 0 to 2, 2 to 5 and
      // 5 to 8, end excluded.
      const int x0 = static_cast<int>(pixelRect.x), x1 = static_cast<int>(pixelRect.x + pixelRect.width);
      const int y0 = static_cast<int>(pixelRect.y), y1 = static_cast<int>(pixelRect.y + pixelRect.height);
      for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) display.setPixel32(x, y, colour);
      }
      pixelRect.x += size;
    }
    pixelRect.x = -xOverflow * 0.5;
    pixelRect.y += size;
  }
  display.unlock();
}

void PixelizeTransition::draw(platform::Graphics*) {
  if (!pixelSizeTween || !srcImg || !displayImg) return;
  const int size = static_cast<int>(pixelSizeTween->value);
  // The tween value is truncated, so anything below 2 skips the mosaic and draws the scene
  // straight into the displayed bitmap.
  if (size <= 1) {
    support::drawScene(*displayImg);
    return;
  }
  support::drawScene(*srcImg);
  mosaic(*srcImg, *displayImg, size);
}

// Only detaches the display object; it and both bitmaps are kept until start() replaces them.
void PixelizeTransition::cleanup() { support::removeFromLayer(displayBitmap.get()); }

}  // namespace kettrin::graphics::transitions
