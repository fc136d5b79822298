#include "engine/models/background/GradientBackground.h"

#include <cmath>
#include <numbers>

#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"

namespace kettrin::models::background {

GradientBackground::GradientBackground(std::int32_t topColor, std::int32_t bottomColor)
    : Resource(0, "Gradient Background", -1), topColor(topColor), bottomColor(bottomColor) {}

void GradientBackground::draw(platform::Graphics& g, int, int, int width, int height) {
  g.clear();
  // The gradient box of width x height rotated by a quarter turn: the gradient's span is first
  // turned, then scaled onto the box, so that it runs exactly from the top to the bottom.
  const double turn = std::numbers::pi / 2;
  const double cs = std::cos(turn), sn = std::sin(turn);
  const platform::Matrix box(cs * width, sn * height, -sn * width, cs * height, width / 2.0, height / 2.0);
  g.beginGradientFill(true, {static_cast<std::uint32_t>(topColor), static_cast<std::uint32_t>(bottomColor)},
                      {100, 100}, {0, 255}, box);
  g.drawRect(0, 0, width, height);
  g.endFill();
}

}  // namespace kettrin::models::background
