/*
 * Adjusts colours with three factors for which 1 means no change, each stored as a uniform that
 * can be set again later.
 */
#include "engine/graphics/shaders/CSBShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

// Saturation 0 leaves only the weighted grey and values above 1 push colours away from it.
// Contrast pivots on 0.5: a channel of 0.6 at contrast 2 becomes -0.5 + 1.2 = 0.7. The order
// matters, since brightness shifts values relative to that pivot.
const char* const CSBShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform float contrast;\n"
    "uniform float brightness;\n"
    "uniform float saturation;\n"
    "void main() {\n"
    "  vec3 c = texture2D(uImage0, vTexCoord).rgb * brightness;\n"
    "  float intensity = dot(c, vec3(0.2125, 0.7154, 0.0721));\n"
    "  c = vec3(intensity) * (1.0 - saturation) + c * saturation;\n"
    "  c = vec3(0.5) * (1.0 - contrast) + c * contrast;\n"
    "  gl_FragColor = vec4(c, 1.0);\n"
    "}\n";

CSBShader::CSBShader(double contrast, double brightness, double saturation) {
  build(source);
  setContrast(contrast);
  setBrightness(brightness);
  setSaturation(saturation);
}

void CSBShader::setContrast(double value) { setProperty("contrast", value); }
void CSBShader::setBrightness(double value) { setProperty("brightness", value); }
void CSBShader::setSaturation(double value) { setProperty("saturation", value); }

// An unrecognised type is not an error; the amount then goes to brightness.
std::unique_ptr<CSBShader> CSBShader::create(const std::string& type, double amount) {
  if (type == "contrast") return std::make_unique<CSBShader>(amount, 1, 1);
  if (type == "saturation") return std::make_unique<CSBShader>(1, 1, amount);
  return std::make_unique<CSBShader>(1, amount, 1);
}

}  // namespace kettrin::graphics::shaders
