#pragma once
// Mixes every pixel towards one colour by an amount.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class TintShader : public BasicShader {
 public:
  TintShader(int64_t color, double amount = 1);
  void setColor(int64_t color);
  void setAmount(double amount);
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
