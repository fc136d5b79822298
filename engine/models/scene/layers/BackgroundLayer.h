#pragma once
// A scene layer that shows an image background: as one plain bitmap moved by the layer's
// scroll factors, or through a ScrollingBitmap that places (and repeats) the image itself.
// Plays backgrounds of several frames.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/models/scene/layers/RegularLayer.h"

namespace platform {
class Bitmap;
class BitmapData;
class DisplayObject;
}  // namespace platform

namespace kettrin::models::background {
class ImageBackground;
}

namespace kettrin::models::scene {
class ScrollingBitmap;
}

namespace kettrin::models::scene::layers {

class BackgroundLayer : public RegularLayer {
  KETTRIN_REFLECTED(BackgroundLayer)
  // Looks the background up in the game's resources; a resource of another kind throws
  // "Invalid Cast".
  BackgroundLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                  double scrollFactorY, double opacity, int blendMode, std::int32_t resourceID, bool customScroll);
  ~BackgroundLayer() override;

  void load();
  void updatePosition(double x, double y, double elapsed) override;
  void updateAnimation(double elapsed);
  void reload(std::int32_t resourceID);
  void loadFromImg(std::shared_ptr<platform::BitmapData> img, bool tiled);
  void setScrollFactor(double x, double y);
  void setScrollSpeed(double x, double y);
  void setImage(std::shared_ptr<platform::BitmapData> img);
  platform::DisplayObject* getBitmap() const { return bgChild; }
  // The scrolling bitmap shown, or null when the plain bitmap (or nothing) is shown.
  ScrollingBitmap* scrollingBitmap() const { return scroller_.get(); }

  background::ImageBackground* model = nullptr;
  std::unique_ptr<platform::Bitmap> bitmap;
  std::int32_t resourceID;
  bool customScroll;
  bool isAnimated = false;
  std::int32_t frameCount = 0;
  std::int32_t currIndex = 0;
  double currTime = 0;
  std::int32_t cacheIndex = 0;
  double cacheWidth = 0;
  double cacheHeight = 0;
  platform::DisplayObject* bgChild = nullptr;

 private:
  void lookUpModel();

  std::unique_ptr<ScrollingBitmap> scroller_;
  // A background made from a script's image belongs to the layer.
  std::shared_ptr<background::ImageBackground> ownModel_;
};

}  // namespace kettrin::models::scene::layers
