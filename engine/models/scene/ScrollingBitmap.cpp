/*
 * Places one bitmap, or a 3 x 3 grid of bitmaps sharing one image, from a camera offset plus an
 * accumulated drift. update works out xPos and yPos afresh on each call, adds the drift held in xP
 * and yP while running, and leaves the placing to resetPositions. The centre image sits at that
 * position and the other eight are offset from it by whole image sizes.
 */
#include "engine/models/scene/ScrollingBitmap.h"

#include <cmath>

#include "engine/Engine.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::scene {

namespace {

// Grid position of image n (2 .. 9) around image1, in image sizes.
constexpr int kGridX[9] = {0, -1, 1, -1, 0, 1, -1, 0, 1};
// Read together with kGridX: entry 3 is (-1, -1), the image up and to the left of the centre, so
// at size 100 x 50 it starts at (-100, -50).
constexpr int kGridY[9] = {0, 0, 0, -1, -1, -1, 1, 1, 1};

}  // namespace

ScrollingBitmap::ScrollingBitmap(std::shared_ptr<platform::BitmapData> img, double dx, double dy, double parallaxX,
                                 double parallaxY, std::int32_t backgroundID, bool repeats)
    : repeats(repeats) {
  images[0] = std::make_unique<platform::Bitmap>(img);
  addChild(images[0].get());
  cacheWidth = images[0]->width();
  cacheHeight = images[0]->height();
  if (repeats) {
    for (int i = 1; i < 9; ++i) {
      images[i] = std::make_unique<platform::Bitmap>(img);
      images[i]->setX(kGridX[i] * cacheWidth);
      images[i]->setY(kGridY[i] * cacheHeight);
      addChild(images[i].get());
    }
  }
  xVelocity = dx;
  yVelocity = dy;
  this->parallaxX = parallaxX;
  this->parallaxY = parallaxY;
  scrolling = dx != 0 || dy != 0;
  parallax = parallaxX != 0 || parallaxY != 0;
  this->backgroundID = backgroundID;
}

ScrollingBitmap::~ScrollingBitmap() {
  for (auto& image : images) {
    // The bitmaps are members and are destroyed before the Sprite base, so they are detached while
    // both sides still exist.
    if (image && image->parent() == this) removeChild(image.get());
  }
}

void ScrollingBitmap::update(double x, double y, double) {
  bool reposition = false;
  if (parallax) {
    xPos = -platform::toInt(x * parallaxX);
    yPos = -platform::toInt(y * parallaxY);
    reposition = true;
  } else if (running) {
    xPos = 0;
    yPos = 0;
  } else {
    // Stopped without parallax, the position is stored but not applied, since reposition stays
    // false.
    xPos = xP;
    yPos = yP;
  }
  if (scrolling && running) {
    // The step is per call and does not depend on elapsed time. At SCALE 1 a velocity of 5 adds
    // 0.5, so the floored position moves one pixel every second call.
    xP += Engine::SCALE * xVelocity / 10;
    yP += Engine::SCALE * yVelocity / 10;
    if (repeats) {
      // A repeating image restarts its drift once it has gone more than one image size, which
      // keeps the grid near the screen.
      if (xP < -cacheWidth || xP > cacheWidth) xP = 0;
      if (yP < -cacheHeight || yP > cacheHeight) yP = 0;
    }
    xPos += std::floor(xP);
    yPos += std::floor(yP);
    curStep += 1;
    if (curStep >= 1) {
      curStep -= std::floor(curStep);
      reposition = true;
    }
  }
  if (reposition) resetPositions();
}

void ScrollingBitmap::resetPositions() {
  cacheWidth = images[0]->width();
  cacheHeight = images[0]->height();
  if (repeats) {
    // fmod keeps the sign: -250 with width 100 becomes -50, which looks the same in a repeating
    // grid. The width test prevents a NaN from a zero divisor.
    if (xPos < -cacheWidth && cacheWidth > 0) xPos = std::fmod(xPos, cacheWidth);
    if (yPos < -cacheHeight && cacheHeight > 0) yPos = std::fmod(yPos, cacheHeight);
  }
  images[0]->setX(xPos);
  images[0]->setY(yPos);
  if (repeats) {
    for (int i = 1; i < 9; ++i) {
      if (!images[i]) continue;
      images[i]->setX(xPos + kGridX[i] * cacheWidth);
      images[i]->setY(yPos + kGridY[i] * cacheHeight);
    }
  }
}

// start and stop are reached only by name.
KETTRIN_REGISTER(ScrollingBitmap, "com.kettrin.models.scene.ScrollingBitmap", ::platform::NoBase) {
  c.field("running", &ScrollingBitmap::running);
  c.method("start", &ScrollingBitmap::start);
  c.method("stop", &ScrollingBitmap::stop);
  c.method("resetPositions", &ScrollingBitmap::resetPositions);
}

}  // namespace kettrin::models::scene
