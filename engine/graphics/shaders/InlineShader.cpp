/*
 * Builds with literal on, so the argument is the source itself, not an asset name.
 */
#include "engine/graphics/shaders/InlineShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

InlineShader::InlineShader(const std::string& fragmentSource) {
  build(fragmentSource, true);
}

}  // namespace kettrin::graphics::shaders
