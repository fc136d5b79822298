#pragma once
// Turns the hue of every pixel in the YIQ colour space.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class HueShader : public BasicShader {
 public:
  HueShader(double hue = 0, bool degrees = true);
  void setHue(double hue, bool degrees = true);
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
