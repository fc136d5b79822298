#pragma once
// One copy of an image, or nine in a 3 x 3 grid when it repeats, placed by the sprite itself:
// it follows the camera by its parallax factors, drifts by its velocity and folds the grid
// back by whole image sizes so that a repeating image covers the screen endlessly.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Reflected.h"

namespace platform {
class BitmapData;
}

namespace kettrin::models::scene {

class ScrollingBitmap : public platform::Sprite, public platform::Reflected {
  KETTRIN_REFLECTED(ScrollingBitmap)
 public:
  ScrollingBitmap(std::shared_ptr<platform::BitmapData> img, double dx, double dy, double parallaxX = 0,
                  double parallaxY = 0, std::int32_t backgroundID = 0, bool repeats = true);
  ~ScrollingBitmap() override;

  // x, y: the camera position in scaled pixels.
  void update(double x, double y, double elapsed);
  void resetPositions();
  void start() { running = true; }
  void stop() { running = false; }

  // image1 .. image9 as images[0] .. images[8]; only image1 unless the image repeats.
  platform::Bitmap* image(int n) const { return images[n - 1].get(); }

  std::array<std::unique_ptr<platform::Bitmap>, 9> images;
  double speed = 0;
  double curStep = 0;
  bool running = true;
  bool parallax = false;
  bool scrolling = false;
  double cacheWidth = 0;
  double cacheHeight = 0;
  double xP = 0;
  double yP = 0;
  double xPos = 0;
  double yPos = 0;
  double xVelocity = 0;
  double yVelocity = 0;
  double parallaxX = 0;
  double parallaxY = 0;
  std::int32_t backgroundID = 0;
  bool repeats = true;
};

}  // namespace kettrin::models::scene
