#pragma once
// An effect whose fragment source is given as text.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class InlineShader : public BasicShader {
 public:
  explicit InlineShader(const std::string& fragmentSource);
};

}  // namespace kettrin::graphics::shaders
