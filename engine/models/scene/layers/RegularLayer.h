#pragma once
// A scene layer: a sprite with its ID, name, drawing order, scroll factors and opacity.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Sprite.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::utils::motion {
class TweenFloat;
}

namespace kettrin::models::scene::layers {

// A script value by handle: it reads as gone once the scene that made the layer has ended.
class RegularLayer : public platform::Sprite, public platform::Reflected {
  KETTRIN_REFLECTED(RegularLayer)
  std::string toText() const override { return "[object RegularLayer]"; }
  // opacity becomes the display alpha and blendMode the display blend mode.
  RegularLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
               double scrollFactorY, double opacity, int blendMode);
  ~RegularLayer() override;

  virtual void updatePosition(double x, double y, double elapsed);

  std::int32_t ID;
  std::string layerName;
  std::int32_t order;
  double scrollFactorX;
  double scrollFactorY;
  double opacity = 0;
  std::shared_ptr<utils::motion::TweenFloat> alphaTween;
};

}  // namespace kettrin::models::scene::layers
