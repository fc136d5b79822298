#pragma once
// The live scene as a mosaic of square cells whose size is tweened.
#include <memory>

#include "engine/graphics/transitions/Transition.h"
#include "platform/geom/Rectangle.h"

namespace platform {
class Bitmap;
class BitmapData;
}  // namespace platform
namespace kettrin::utils::motion {
class TweenFloat;
}

namespace kettrin::graphics::transitions {

class PixelizeTransition : public Transition {
 public:
  PixelizeTransition(double duration, int beginPixelSize, int endPixelSize);
  ~PixelizeTransition() override;

  void start() override;
  void cleanup() override;
  void draw(platform::Graphics* graphics) override;

  // Fills every cell of `display` with the colour of `src` at the cell's centre; the grid of
  // cells of `size` pixels is centred on the bitmap. Sizes below 1 count as 1.
  void mosaic(const platform::BitmapData& src, platform::BitmapData& display, int size);

  std::unique_ptr<utils::motion::TweenFloat> pixelSizeTween;
  int beginPixelSize, endPixelSize;
  std::shared_ptr<platform::BitmapData> srcImg, displayImg;
  std::unique_ptr<platform::Bitmap> displayBitmap;
  int c = 0, r = 0;
  int xOverflow = 0, yOverflow = 0;
  platform::Rectangle pixelRect;
  int halfSize = 0;
};

}  // namespace kettrin::graphics::transitions
