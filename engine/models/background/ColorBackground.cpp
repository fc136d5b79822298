/*
 * Paints one flat colour from the origin over the given size, ignoring the position passed in.
 */
#include "engine/models/background/ColorBackground.h"

#include "platform/display/Graphics.h"

namespace kettrin::models::background {

ColorBackground::ColorBackground(std::int32_t bgColor)
    : Resource(0, "Color Background", -1), bgColor(bgColor == WHITE ? 0xFFFFFF : bgColor) {}

void ColorBackground::draw(platform::Graphics& g, int, int, int width, int height) {
  if (bgColor == TRANSPARENT) return;
  g.clear();
  // The mask keeps the low 24 bits, so 0x7F112233 fills as 0x112233.
  g.beginFill(static_cast<std::uint32_t>(bgColor) & 0xFFFFFF, 1);
  g.drawRect(0, 0, width, height);
  g.endFill();
}

}  // namespace kettrin::models::background
