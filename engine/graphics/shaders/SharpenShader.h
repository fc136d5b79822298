#pragma once
// Sharpens against the four neighbours of every pixel.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class SharpenShader : public BasicShader {
 public:
  explicit SharpenShader(double amount = 2);
  void setAmount(double amount);
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
