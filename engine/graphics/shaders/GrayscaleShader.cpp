/*
 * Replaces each colour by one weighted sum; the weights add up to 1, so white stays white, while
 * pure green becomes 0.587 and alpha becomes 1.
 */
#include "engine/graphics/shaders/GrayscaleShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

const char* const GrayscaleShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "void main() {\n"
    "  vec4 c = texture2D(uImage0, vTexCoord);\n"
    "  float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
    "  gl_FragColor = vec4(grey, grey, grey, 1.0);\n"
    "}\n";

GrayscaleShader::GrayscaleShader() {
  build(source);
}

}  // namespace kettrin::graphics::shaders
