#pragma once
// The scene's vertical two-colour background, top colour to bottom colour.
#include <cstdint>

#include "engine/models/Background.h"
#include "engine/models/Resource.h"

namespace kettrin::models::background {

class GradientBackground : public Resource, public Background {
 public:
  GradientBackground(std::int32_t topColor, std::int32_t bottomColor);

  void update() override {}
  void draw(platform::Graphics& g, int x, int y, int width, int height) override;

  std::int32_t topColor;
  std::int32_t bottomColor;
};

}  // namespace kettrin::models::background
