#pragma once
// An effect whose shader is read from a file under "assets/data/": the ".glslx" XML form or plain
// fragment source.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class ExternalShader : public BasicShader {
 public:
  explicit ExternalShader(const std::string& fileName);
};

}  // namespace kettrin::graphics::shaders
