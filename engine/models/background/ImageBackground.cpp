#include "engine/models/background/ImageBackground.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/Engine.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::background {

namespace {

// The size of a picture of w x h repeated to cover a screen of the given size, with one spare
// repeat each way; the picture's own when it covers it already.
std::pair<int, int> tiledSize(int w, int h, int screenWidth, int screenHeight) {
  if ((w >= screenWidth && h >= screenHeight) || w <= 0 || h <= 0) return {w, h};
  int sw = screenWidth, sh = screenHeight;
  if (w < sw) sw = sw + w - (sw % w);
  if (h < sh) sh = sh + h - (sh % h);
  return {std::max(sw, w), std::max(sh, h)};
}

// The picture repeated to cover a screen of the given size (tiledSize); null when it covers it
// already.
std::shared_ptr<platform::BitmapData> tiledCopy(const platform::BitmapData& img, int screenWidth, int screenHeight) {
  const int w = img.width();
  const int h = img.height();
  const auto [tw, th] = tiledSize(w, h, screenWidth, screenHeight);
  if (tw == w && th == h) return nullptr;
  auto tiled = std::make_shared<platform::BitmapData>(tw, th);
  const platform::Rectangle all = img.rect();
  for (int r = 0; r <= th / h; ++r) {
    for (int c = 0; c <= tw / w; ++c) tiled->copyPixels(img, all, platform::Point(w * c, h * r));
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
  const int sw = platform::toInt(Engine::screenWidth * Engine::SCALE);
  const int sh = platform::toInt(Engine::screenHeight * Engine::SCALE);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string path = base + std::to_string(i) + ".png";
    // A whole file is decoded at the picture's first use (the frames of an atlas's backgrounds
    // are mostly not drawn soon after its load); else now, which tells what is wrong with it.
    const platform::Assets::PictureFile file = platform::Assets::inspectPicture(path);
    if (file.whole) {
      int w = file.width, h = file.height;
      // Made from the file tiled when it does not cover the screen.
      platform::Assets::Shape tile;
      if (repeats) {
        std::tie(w, h) = tiledSize(file.width, file.height, sw, sh);
        if (w != file.width || h != file.height)
          tile = [sw, sh](const platform::BitmapData& decoded) { return tiledCopy(decoded, sw, sh); };
        repeated = true;
      }
      img = platform::BitmapData::later(w, h, platform::Assets::remakeFrom(path, std::move(tile)));
      frames.push_back(img);
      continue;
    }
    std::shared_ptr<platform::BitmapData> image = platform::Assets::getBitmapData(path, false);
    if (repeats && image) {
      img = image;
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
