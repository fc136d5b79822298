// Shader files: any bytes read as the ".glslx" XML form and as plain fragment source. Reading
// never throws; a file it accepts always has its fragment text, and plain source passes through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/graphics/shaders/ShaderFile.h"

using kettrin::graphics::shaders::readShaderFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto xml = readShaderFile("assets/data/fuzz.glslx", text, &error);
  if (!xml && error.empty()) std::abort();
  if (xml && !error.empty()) std::abort();
  const auto plain = readShaderFile("assets/data/fuzz.frag", text);
  if (!plain || plain->fragment != text || !plain->vertex.empty()) std::abort();
  return 0;
}
