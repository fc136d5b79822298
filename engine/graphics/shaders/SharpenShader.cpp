/*
 * Provides a sharpening fragment source and the strength it uses, which is stored once the pass is
 * built.
 */
#include "engine/graphics/shaders/SharpenShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

// n is four times the centre minus its neighbours, so flat areas stay unchanged. With amount 2, a
// centre of 0.5 among neighbours of 0.45 gives n = 0.2 and a result of 0.9.
const char* const SharpenShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform vec2 uResolution;\n"
    "uniform float amount;\n"
    "void main() {\n"
    "  // One step serves both axes.\n"
    "  float s = 1.0 / uResolution.x;\n"
    "  vec4 c = texture2D(uImage0, vTexCoord);\n"
    "  vec4 n = (c - texture2D(uImage0, vTexCoord + vec2(s, 0.0))) + (c - texture2D(uImage0, vTexCoord - vec2(s, 0.0))) +\n"
    "           (c - texture2D(uImage0, vTexCoord + vec2(0.0, s))) + (c - texture2D(uImage0, vTexCoord - vec2(0.0, s)));\n"
    "  gl_FragColor = vec4((c + amount * n).rgb, 1.0);\n"
    "}\n";

SharpenShader::SharpenShader(double amount) {
  build(source);
  setAmount(amount);
}

void SharpenShader::setAmount(double amount) { setProperty("amount", amount); }

}  // namespace kettrin::graphics::shaders
