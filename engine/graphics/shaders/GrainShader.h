#pragma once
// Film grain that changes with time, strongest around a luminance of 0.2.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class GrainShader : public BasicShader {
 public:
  GrainShader(double grainAmount = 0.05, bool colored = false, double colorAmount = 0.6, double grainSize = 1.6,
              double luminance = 1);
  void setGrainAmount(double value);
  void setColorAmount(double value);
  void setGrainSize(double value);
  void setLuminance(double value);
  void enableColor();
  void disableColor();
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
