#include "engine/models/scene/layers/RegularLayer.h"

#include "engine/utils/motion/TweenFloat.h"

namespace kettrin::models::scene::layers {

RegularLayer::RegularLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                           double scrollFactorY, double opacity, int blendMode)
    : ID(ID), layerName(std::move(layerName)), order(order), scrollFactorX(scrollFactorX), scrollFactorY(scrollFactorY) {
  setAlpha(opacity);
  setBlendMode(blendMode);
}

RegularLayer::~RegularLayer() = default;

void RegularLayer::updatePosition(double, double, double) {}

}  // namespace kettrin::models::scene::layers
