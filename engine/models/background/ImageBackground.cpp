#include "engine/models/background/ImageBackground.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::background {

ImageBackground::ImageBackground(std::int32_t ID, std::int32_t atlasID, std::string name,
                                 std::vector<std::int32_t> durations, double parallaxX, double parallaxY, bool repeats)
    : Resource(ID, std::move(name), atlasID),
      durations(std::move(durations)),
      parallaxX(parallaxX),
      parallaxY(parallaxY),
      repeats(repeats) {
  currTime = 0;
  currFrame = 0;
  if (this->atlasID != -1 && isAtlasActive()) loadGraphics();
  repeated = false;
}

ImageBackground::~ImageBackground() = default;

void ImageBackground::loadGraphics() {
  if (graphicsLoaded) return;
  const std::string base = "assets/graphics/" + Engine::IMG_BASE + "/background-" + std::to_string(ID) + "-";
  const std::size_t n = durations.empty() ? 1 : durations.size();
  frames.clear();
  for (std::size_t i = 0; i < n; ++i) {
    std::shared_ptr<platform::BitmapData> image = platform::Assets::getBitmapData(base + std::to_string(i) + ".png", false);
    if (repeats && image) {
      img = image;
      drawRepeated(nullptr, platform::toInt(Engine::screenWidth * Engine::SCALE),
                   platform::toInt(Engine::screenHeight * Engine::SCALE));
      frames.push_back(img);
    } else {
      frames.push_back(image);
    }
  }
  img = frames.empty() ? nullptr : frames.front();
  graphicsLoaded = true;
}

void ImageBackground::drawRepeated(scene::layers::BackgroundLayer*, int screenWidth, int screenHeight) {
  if (!img) return;
  const int w = img->width();
  const int h = img->height();
  if (w >= screenWidth && h >= screenHeight) {
    repeated = true;
    return;
  }
  if (w <= 0 || h <= 0) return;
  int sw = screenWidth, sh = screenHeight;
  if (w < sw) sw = sw + w - (sw % w);
  if (h < sh) sh = sh + h - (sh % h);
  auto tiled = std::make_shared<platform::BitmapData>(std::max(sw, w), std::max(sh, h));
  const platform::Rectangle all = img->rect();
  for (int r = 0; r <= sh / h; ++r) {
    for (int c = 0; c <= sw / w; ++c) tiled->copyPixels(*img, all, platform::Point(w * c, h * r));
  }
  img = tiled;
  repeated = true;
}

void ImageBackground::unloadGraphics() {
  if (!graphicsLoaded) return;
  img = std::make_shared<platform::BitmapData>(1, 1);
  currFrame = 0;
  repeated = false;
  frames.assign(durations.size(), img);
  graphicsLoaded = false;
}

void ImageBackground::reloadGraphics(std::int32_t) {
  unloadGraphics();
  loadGraphics();
  if (Engine::engine == nullptr || !Engine::engine->backgroundLayers) return;
  // Copied: a reload may change the engine's list.
  const std::vector<scene::layers::BackgroundLayer*> layers = *Engine::engine->backgroundLayers;
  for (scene::layers::BackgroundLayer* layer : layers) {
    if (layer != nullptr && layer->model == this) layer->reload(layer->resourceID);
  }
}

void ImageBackground::draw(platform::Graphics&, int, int, int, int) {}

}  // namespace kettrin::models::background
