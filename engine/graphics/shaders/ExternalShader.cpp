/*
 * Builds with literal off, so the source is loaded as a text asset.
 */
#include "engine/graphics/shaders/ExternalShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

ExternalShader::ExternalShader(const std::string& fileName) {
  build("assets/data/" + fileName, false);
}

}  // namespace kettrin::graphics::shaders
