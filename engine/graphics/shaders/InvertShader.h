#pragma once
// The negative of every colour; the alpha is kept.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class InvertShader : public BasicShader {
 public:
  InvertShader();
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
