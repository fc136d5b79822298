#include "engine/models/background/ImageBackground.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::background {

namespace {

// The picture repeated to cover a screen of the given size (with one spare repeat each way);
// null when it covers it already.
std::shared_ptr<platform::BitmapData> tiledCopy(const platform::BitmapData& img, int screenWidth, int screenHeight) {
  const int w = img.width();
  const int h = img.height();
  if ((w >= screenWidth && h >= screenHeight) || w <= 0 || h <= 0) return nullptr;
  int sw = screenWidth, sh = screenHeight;
  if (w < sw) sw = sw + w - (sw % w);
  if (h < sh) sh = sh + h - (sh % h);
  auto tiled = std::make_shared<platform::BitmapData>(std::max(sw, w), std::max(sh, h));
  const platform::Rectangle all = img.rect();
  for (int r = 0; r <= sh / h; ++r) {
    for (int c = 0; c <= sw / w; ++c) tiled->copyPixels(img, all, platform::Point(w * c, h * r));
  }
  return tiled;
}

}  // namespace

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
    const std::string path = base + std::to_string(i) + ".png";
    std::shared_ptr<platform::BitmapData> image = platform::Assets::getBitmapData(path, false);
    if (repeats && image) {
      img = image;
      const int sw = platform::toInt(Engine::screenWidth * Engine::SCALE);
      const int sh = platform::toInt(Engine::screenHeight * Engine::SCALE);
      drawRepeated(nullptr, sw, sh);
      // Made again from the file (tiled again when it was) once the renderer lets go of it.
      platform::Assets::Shape tile;
      if (img != image) tile = [sw, sh](const platform::BitmapData& decoded) { return tiledCopy(decoded, sw, sh); };
      img->setRemake(platform::Assets::remakeFrom(path, std::move(tile)));
      platform::BitmapData::awaitFirstDraw(img);
      frames.push_back(img);
    } else {
      if (image) image->setRemake(platform::Assets::remakeFrom(path));
      platform::BitmapData::awaitFirstDraw(image);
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
  img = tiledCopy(*img, screenWidth, screenHeight);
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
