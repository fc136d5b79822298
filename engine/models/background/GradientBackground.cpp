#include "engine/models/background/GradientBackground.h"

#include <numbers>

#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"

namespace kettrin::models::background {

GradientBackground::GradientBackground(std::int32_t topColor, std::int32_t bottomColor)
    : Resource(0, "Gradient Background", -1), topColor(topColor), bottomColor(bottomColor) {}

void GradientBackground::draw(platform::Graphics& g, int, int, int width, int height) {
  g.clear();
  // A quarter turn makes the gradient run from the top of the screen to its bottom.
  platform::Matrix box;
  box.createGradientBox(width, height, std::numbers::pi / 2, 0, 0);
  g.beginGradientFill(true, {static_cast<std::uint32_t>(topColor), static_cast<std::uint32_t>(bottomColor)},
                      {100, 100}, {0, 255}, box);
  g.drawRect(0, 0, width, height);
  g.endFill();
}

}  // namespace kettrin::models::background
