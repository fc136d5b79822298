#pragma once
// Reads a shader file: the ".glslx" XML form (an optional "vertex" and a required "fragment"
// element under the first element) or, for any other name, plain fragment source.
#include <optional>
#include <string>

namespace kettrin::graphics::shaders {

struct ShaderFileSources {
  // Empty: the pass's default vertex shader.
  std::string vertex;
  std::string fragment;
};

// Nothing (with the reason in `error`) for XML that does not parse or lacks "fragment".
std::optional<ShaderFileSources> readShaderFile(const std::string& name, const std::string& text,
                                                std::string* error = nullptr);

}  // namespace kettrin::graphics::shaders
