#pragma once
// The scene's plain colour background, painted over the whole screen.
#include <cstdint>

#include "engine/models/Background.h"
#include "engine/models/Resource.h"

namespace kettrin::models::background {

class ColorBackground : public Resource, public Background {
 public:
  static constexpr std::int32_t WHITE = -1;
  static constexpr std::int32_t TRANSPARENT = -2;

  // WHITE becomes 0xFFFFFF.
  explicit ColorBackground(std::int32_t bgColor);

  void update() override {}
  // Clears g and fills (0, 0, width, height); TRANSPARENT draws nothing, not even the clear.
  void draw(platform::Graphics& g, int x, int y, int width, int height) override;

  std::int32_t bgColor;
};

}  // namespace kettrin::models::background
