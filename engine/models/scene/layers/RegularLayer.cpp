/*
 * Provides the common base of scene layers: identity, order and scroll factors are kept as fields,
 * while opacity and blend mode go straight to the display object. Scripts reach these values
 * through the names registered at the end.
 */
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

// Ignores the camera; a layer that should follow it overrides this.
void RegularLayer::updatePosition(double, double, double) {}

KETTRIN_REGISTER(RegularLayer, "com.kettrin.models.scene.layers.RegularLayer", ::platform::NoBase) {
  c.field("ID", &RegularLayer::ID);
  c.field("layerName", &RegularLayer::layerName);
  c.field("order", &RegularLayer::order);
  c.field("scrollFactorX", &RegularLayer::scrollFactorX);
  c.field("scrollFactorY", &RegularLayer::scrollFactorY);
  c.field("opacity", &RegularLayer::opacity);
  // Alpha is read and written through accessors, so a script's change reaches the displayed layer
  // at once.
  c.property(
      "alpha", [](const RegularLayer& l) { return platform::Value(l.alpha()); },
      [](RegularLayer& l, const platform::Value& v) { l.setAlpha(platform::asNumber(v)); }, "float");
}

}  // namespace kettrin::models::scene::layers
