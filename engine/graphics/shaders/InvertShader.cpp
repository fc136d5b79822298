/*
 * Subtracts each colour channel from 1, so 0.2 becomes 0.8 and a second pass restores the first
 * picture.
 */
#include "engine/graphics/shaders/InvertShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

const char* const InvertShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "void main() {\n"
    "  vec4 c = texture2D(uImage0, vTexCoord);\n"
    "  gl_FragColor = vec4(1.0 - c.rgb, c.a);\n"
    "}\n";

InvertShader::InvertShader() {
  build(source);
}

}  // namespace kettrin::graphics::shaders
