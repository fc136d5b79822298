/*
 * The direction is not normalised, so its length scales the radius. Separate horizontal and
 * vertical blurs take two of these effects linked with combine.
 */
#pragma once
// A nine-tap blur along one direction.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class BlurShader : public BasicShader {
 public:
  BlurShader(double radius = 2, double dirx = 1, double diry = 1);
  void setRadius(double value);
  void setDirectionX(double value);
  void setDirectionY(double value);
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
