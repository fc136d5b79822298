/*
 * Builds a pass with no adjustable uniforms that mixes the three input channels into new ones by
 * fixed weights.
 */
#include "engine/graphics/shaders/SepiaShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

// The first two weight rows sum to more than 1: white gives (1.351, 1.203, 0.937), which a
// normalized target clamps to (1, 1, 0.937).
const char* const SepiaShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "void main() {\n"
    "  vec4 c = texture2D(uImage0, vTexCoord);\n"
    "  gl_FragColor = vec4(dot(c.rgb, vec3(0.393, 0.769, 0.189)), dot(c.rgb, vec3(0.349, 0.686, 0.168)),\n"
    "                      dot(c.rgb, vec3(0.272, 0.534, 0.131)), c.a);\n"
    "}\n";

SepiaShader::SepiaShader() {
  build(source);
}

}  // namespace kettrin::graphics::shaders
