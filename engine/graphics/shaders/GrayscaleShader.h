/*
 * The effect has no uniforms of its own, so nothing remains to be set after construction.
 */
#pragma once
// Luma-weighted grey.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class GrayscaleShader : public BasicShader {
 public:
  GrayscaleShader();
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
