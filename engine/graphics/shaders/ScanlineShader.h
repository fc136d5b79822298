#pragma once
// Blacks out every other band of rows, from the bottom row up.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class ScanlineShader : public BasicShader {
 public:
  explicit ScanlineShader(double scale = 1);
  void setScale(double scale);
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
