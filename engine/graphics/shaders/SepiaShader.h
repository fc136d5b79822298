#pragma once
// Old-photograph brown tones; the alpha is kept.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class SepiaShader : public BasicShader {
 public:
  SepiaShader();
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
