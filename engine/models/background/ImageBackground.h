#pragma once
// An image background resource: its frame images (one file per frame), their durations, its
// parallax factors and whether it repeats. The images follow the resource's atlas.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/models/Background.h"
#include "engine/models/Resource.h"

namespace platform {
class BitmapData;
}

namespace kettrin::models::scene::layers {
class BackgroundLayer;
}

namespace kettrin::models::background {

class ImageBackground : public Resource, public Background {
 public:
  // Loads the images at once when the atlas is active.
  ImageBackground(std::int32_t ID, std::int32_t atlasID, std::string name, std::vector<std::int32_t> durations,
                  double parallaxX, double parallaxY, bool repeats);
  ~ImageBackground() override;

  void loadGraphics() override;
  void unloadGraphics() override;
  // Unloads, loads, then rebuilds every background layer of the scene that shows this.
  void reloadGraphics(std::int32_t id) override;
  void update() override {}
  void draw(platform::Graphics& g, int x, int y, int width, int height) override;

  // Tiles img until it covers screenWidth x screenHeight scaled pixels.
  void drawRepeated(scene::layers::BackgroundLayer* layer, int screenWidth, int screenHeight);

  std::int32_t currFrame = 0;
  double currTime = 0;
  std::shared_ptr<platform::BitmapData> img;
  std::vector<std::shared_ptr<platform::BitmapData>> frames;
  std::vector<std::int32_t> durations;
  double parallaxX;
  double parallaxY;
  bool repeats;
  bool repeated = false;
  bool graphicsLoaded = false;
};

}  // namespace kettrin::models::background
