#pragma once
// An interactive scene layer: its tile layer, the container of its actors and the surface
// scripts draw on, from back to front. Tracks which tile cell the camera is in so that the
// tile layer is refilled only when the camera enters another one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/models/scene/layers/RegularLayer.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Object.h"

namespace kettrin::graphics {
class BitmapWrapper;
}

namespace kettrin::models::scene {

class TileLayer;

class Layer : public layers::RegularLayer {
  KETTRIN_REFLECTED(Layer)
  Layer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX, double scrollFactorY,
        double opacity, int blendMode, std::shared_ptr<TileLayer> tiles);
  ~Layer() override;

  // x, y: the camera's top-left corner in scaled pixels.
  void updatePosition(double x, double y, double elapsed) override;
  // Empties the layer for the next scene; the tile layer, actor container and overlay stay.
  void clear();

  std::shared_ptr<TileLayer> tiles;
  std::unique_ptr<platform::Sprite> actorContainer;
  std::unique_ptr<platform::Sprite> overlay;
  // Images scripts attached to the layer itself (its own children), by handle, so that an
  // image a script destroyed while attached reads as null.
  std::vector<platform::Ref<graphics::BitmapWrapper>> attachedImages;
  bool cameraMoved = true;
  std::int32_t cameraOldX = -1;
  std::int32_t cameraOldY = -1;
};

}  // namespace kettrin::models::scene
