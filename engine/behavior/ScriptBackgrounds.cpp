// The static scripting interface over the colour background, the image backgrounds and new
// layers.
#include <memory>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Scene.h"
#include "engine/models/background/ColorBackground.h"
#include "engine/models/background/GradientBackground.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/utils/LazyStringMap.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Shape.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::behavior {

using models::background::ColorBackground;
using models::scene::Layer;
using models::scene::layers::BackgroundLayer;
using models::scene::layers::RegularLayer;

namespace {

// The image background resource of that name, or null (the registry logs an unknown name).
models::background::ImageBackground* imageBackgroundNamed(const std::string& name) {
  Data* data = Data::get();
  if (data == nullptr || !data->resourceMap) return nullptr;
  // A resource of another kind under that name also gives null. Both callers, changeBackground and
  // addBackground, then leave the scene as it is.
  return dynamic_cast<models::background::ImageBackground*>(data->resourceMap->get(name).get());
}

// A background layer of the next free ID at the order, not yet loaded.
std::shared_ptr<BackgroundLayer> newBackgroundLayer(int32_t resourceID, const std::string& layerName, int32_t order) {
  // The engine is used here without a test, so a caller must check it first, as both callers do.
  // The resource ID is -1 when the caller has a picture but no resource.
  return std::make_shared<BackgroundLayer>(Script::engine->getNextLayerID(), layerName, order, 0, 0, 1,
                                           platform::BlendMode::NORMAL, resourceID, false);
}

}  // namespace

void Script::setColorBackground(int32_t color, std::optional<int32_t> color2) {
  if (engine == nullptr || !engine->colorLayer) return;
  // The old drawing goes first, so a transparent colour can stop right after this and leave the
  // layer empty.
  engine->colorLayer->graphics().clear();
  if (color == ColorBackground::TRANSPARENT) return;
  // A gradient is made only when a second colour is given and is not transparent. Otherwise the
  // first colour fills the background alone.
  if (!color2 || *color2 == ColorBackground::TRANSPARENT) {
    // This object and the gradient below are locals, so the pointer handed to the engine is good
    // only for the length of the call.
    ColorBackground background(color);
    engine->setColorBackground(&background);
  } else {
    models::background::GradientBackground background(color, *color2);
    engine->setColorBackground(&background);
  }
}

void Script::setScrollSpeedForBackground(RegularLayer* layer, double xSpeed, double ySpeed) {
  // A null layer means every background layer of the scene, not an error. A layer that is given
  // but is no background layer falls through to the last line and is ignored.
  if (layer == nullptr) {
    if (engine == nullptr || !engine->backgroundLayers) return;
    for (BackgroundLayer* b : *engine->backgroundLayers) {
      if (b != nullptr) b->setScrollSpeed(xSpeed, ySpeed);
    }
    return;
  }
  if (auto* b = dynamic_cast<BackgroundLayer*>(layer)) b->setScrollSpeed(xSpeed, ySpeed);
}

void Script::setScrollFactorForLayer(RegularLayer* layer, double xFactor, double yFactor) {
  // A background layer takes its factors through its own setter, so that cast is tried first. A
  // plain Layer has its two fields written directly. Null fails both casts, so nothing happens.
  if (auto* b = dynamic_cast<BackgroundLayer*>(layer)) {
    b->setScrollFactor(xFactor, yFactor);
  } else if (auto* l = dynamic_cast<Layer*>(layer)) {
    l->scrollFactorX = xFactor;
    l->scrollFactorY = yFactor;
  }
}

void Script::changeBackground(RegularLayer* layer, const std::string& backgroundName) {
  auto* b = dynamic_cast<BackgroundLayer*>(layer);
  if (b == nullptr) return;
  // With an unknown name the layer keeps the picture it has.
  if (models::background::ImageBackground* background = imageBackgroundNamed(backgroundName)) {
    b->reload(background->ID);
  }
}

void Script::changeBackgroundImage(RegularLayer* layer, std::shared_ptr<platform::BitmapData> image) {
  auto* b = dynamic_cast<BackgroundLayer*>(layer);
  if (b == nullptr || !image) return;
  b->setImage(std::move(image));
}

void Script::addBackground(const std::string& backgroundName, const std::string& layerName, int32_t order) {
  if (engine == nullptr) return;
  models::background::ImageBackground* background = imageBackgroundNamed(backgroundName);
  if (background == nullptr) {
    // A layer without its background would only show the load warning.
    KLOG("addBackground: " + backgroundName + " is no image background; no layer added");
    return;
  }
  std::shared_ptr<BackgroundLayer> layer = newBackgroundLayer(background->ID, layerName, order);
  // newBackgroundLayer returns a layer without its picture, so it is loaded before the engine
  // receives it. In addBackgroundFromImage, loadFromImg takes this step with the picture passed
  // in.
  layer->load();
  engine->insertLayer(layer, order);
}

void Script::addBackgroundFromImage(std::shared_ptr<platform::BitmapData> image, bool repeats,
                                    const std::string& layerName, int32_t order) {
  if (engine == nullptr || !image) return;
  std::shared_ptr<BackgroundLayer> layer = newBackgroundLayer(-1, layerName, order);
  layer->loadFromImg(std::move(image), repeats);
  engine->insertLayer(layer, order);
}

void Script::addTileLayer(const std::string& layerName, int32_t order) {
  models::Scene* scene = getScene();
  if (scene == nullptr) return;
  // Whole tiles only: a scene 650 wide with tiles of 32 gets 20 columns, and the last 10 pixels
  // get none. A tile size of 0 or less gives 0 columns instead of a division by zero.
  const int32_t cols = scene->tileWidth > 0 ? scene->sceneWidth / scene->tileWidth : 0;
  const int32_t rows = scene->tileHeight > 0 ? scene->sceneHeight / scene->tileHeight : 0;
  // The ID is taken once because the tile layer and the Layer that wraps it carry the same one.
  const int32_t ID = engine->getNextLayerID();
  auto tiles = std::make_shared<models::scene::TileLayer>(ID, scene, cols, rows);
  tiles->setName(layerName);
  auto layer = std::make_shared<Layer>(ID, layerName, order, 1, 1, 1, platform::BlendMode::NORMAL, tiles);
  engine->insertLayer(layer, order);
}

}  // namespace kettrin::behavior
