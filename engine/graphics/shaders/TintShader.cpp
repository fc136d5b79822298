/*
 * Feeds a blend shader with a packed colour split into three uniforms plus a mixing amount. Amount
 * 0 keeps the input colour and 1 replaces it; the output alpha is 1 either way.
 */
#include "engine/graphics/shaders/TintShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

const char* const TintShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform float red;\n"
    "uniform float green;\n"
    "uniform float blue;\n"
    "uniform float amount;\n"
    "void main() {\n"
    "  vec4 c = texture2D(uImage0, vTexCoord);\n"
    "  gl_FragColor = vec4(c.rgb * (1.0 - amount) + vec3(red, green, blue) * amount, 1.0);\n"
    "}\n";

TintShader::TintShader(int64_t color, double amount) {
  build(source);
  setColor(color);
  setAmount(amount);
}

// Bits above the low 24 are ignored. 0xFF8000 gives red 1, green 128 / 255 = 0.502 and blue 0.
void TintShader::setColor(int64_t color) {
  setProperty("red", ((color >> 16) & 0xFF) / 255.0);
  setProperty("green", ((color >> 8) & 0xFF) / 255.0);
  setProperty("blue", (color & 0xFF) / 255.0);
}

void TintShader::setAmount(double amount) { setProperty("amount", amount); }

}  // namespace kettrin::graphics::shaders
