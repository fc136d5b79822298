#pragma once
// A glow added from a rectangle of samples around every pixel.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class BloomShader : public BasicShader {
 public:
  BloomShader(double currPixelWeight = 0.25, double neighborPixelWeight = 0.004, double sampleX = 4, double sampleY = 3,
              double lowThreshold = 0.4, double mediumThreshold = 0.6, double lowMultiplier = 0.012,
              double mediumMultiplier = 0.009, double highMultiplier = 0.0075);
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
