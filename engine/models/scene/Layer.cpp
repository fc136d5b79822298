/*
 * Stacks a tile layer, an actor container and an overlay in one sprite and moves that sprite
 * against the camera. updatePosition shifts the sprite by the scrolled camera position and raises
 * cameraMoved when the camera's tile cell changes; nothing here lowers the flag again. clear
 * empties the children but keeps them, so the same layer can be filled once more.
 */
#include "engine/models/scene/Layer.h"

#include <cmath>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::scene {

Layer::Layer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX, double scrollFactorY,
             double opacity, int blendMode, std::shared_ptr<TileLayer> tiles)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      tiles(std::move(tiles)),
      actorContainer(std::make_unique<platform::Sprite>()),
      overlay(std::make_unique<platform::Sprite>()) {
  if (this->tiles) {
    this->tiles->setBlendMode(blendMode);
    addChild(this->tiles.get());
  }
  // Child order is drawing order, so actors come in front of the tiles and the overlay in front of
  // both.
  addChild(actorContainer.get());
  addChild(overlay.get());
}

Layer::~Layer() {
  // The tile layer may outlive the layer (it is shared); leave it unparented.
  if (tiles && tiles->parent() == this) removeChild(tiles.get());
}

void Layer::updatePosition(double x, double y, double) {
  const std::int32_t sx = platform::toInt(scrollFactorX * x);
  const std::int32_t sy = platform::toInt(scrollFactorY * y);
  const std::int32_t rx = Config::pixelsnap ? platform::roundHalfUp(x) : platform::toInt(x);
  const std::int32_t ry = Config::pixelsnap ? platform::roundHalfUp(y) : platform::toInt(y);
  // With a scroll factor of 1 this cancels the layer's own shift below, so the overlay keeps its
  // place on screen while the tiles move.
  overlay->setX(rx);
  overlay->setY(ry);
  setX(-platform::toInt(rx * scrollFactorX));
  setY(-platform::toInt(ry * scrollFactorY));
  // The engine's current scene; a layer used without an engine takes its tile layer's.
  const Scene* scene = Engine::engine != nullptr ? Engine::engine->scene.get() : nullptr;
  if (scene == nullptr && tiles) scene = tiles->scene;
  const double tw = scene != nullptr ? scene->tileWidth * Engine::SCALE : 0;
  const double th = scene != nullptr ? scene->tileHeight * Engine::SCALE : 0;
  // Without a scene the cell size is 0 and the cell stays 0, which avoids a division by zero. With
  // factor 0.5, x = 100 and 32-pixel cells, sx is 50 and the cell is 1.
  const std::int32_t cellX = tw > 0 ? platform::toInt(sx / tw) : 0;
  const std::int32_t cellY = th > 0 ? platform::toInt(sy / th) : 0;
  // The old value is kept in the test, so a cell change not yet handled survives later calls
  // within the same cell.
  cameraMoved = cameraMoved || cellX != cameraOldX || cellY != cameraOldY;
  cameraOldX = cellX;
  cameraOldY = cellY;
}

void Layer::clear() {
  for (const auto& ref : attachedImages) {
    graphics::BitmapWrapper* image = ref.get();
    // A script may have destroyed the image or moved it to another parent; removal is right just
    // for one that is still this layer's child.
    if (image != nullptr && image->parent() == this) removeChild(image);
  }
  attachedImages.clear();
  utils::Utils::removeAllChildren(*actorContainer);
  overlay->graphics().clear();
  if (tiles) tiles->clear();
}

KETTRIN_REGISTER(Layer, "com.kettrin.models.scene.Layer", layers::RegularLayer) {
  // The layer's own tile layer; read only.
  c.readOnly("tiles", [](const Layer& l) { return platform::Value(l.tiles.get()); }, "object");
  c.field("cameraMoved", &Layer::cameraMoved);
  c.method("clear", &Layer::clear);
}

}  // namespace kettrin::models::scene
