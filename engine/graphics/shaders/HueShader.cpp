/*
 * Rotates colours around the grey axis while keeping their luma, with the angle held in one
 * uniform in radians.
 */
#include "engine/graphics/shaders/HueShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

const char* const HueShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform float hue;\n"
    "void main() {\n"
    "  vec4 c = texture2D(uImage0, vTexCoord);\n"
    "  float Y = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
    "  float I = dot(c.rgb, vec3(0.595716, -0.274453, -0.321263));\n"
    "  float Q = dot(c.rgb, vec3(0.211456, -0.522591, 0.311135));\n"
    "  float chroma = sqrt(I * I + Q * Q);\n"
    "  // A grey pixel has no angle; any serves since its chroma is 0.\n"
    "  float angle = (chroma > 0.0 ? atan(Q, I) : 0.0) + hue;\n"
    "  float i2 = chroma * cos(angle);\n"
    "  float q2 = chroma * sin(angle);\n"
    "  gl_FragColor = vec4(Y + 0.9563 * i2 + 0.6210 * q2, Y - 0.2721 * i2 - 0.6474 * q2, Y - 1.1070 * i2 + 1.7046 * q2, 1.0);\n"
    "}\n";

HueShader::HueShader(double hue, bool degrees) {
  build(source);
  setHue(hue, degrees);
}

// The shader expects radians, so 180 degrees is stored as pi.
void HueShader::setHue(double hue, bool degrees) { setProperty("hue", degrees ? hue * M_PI / 180.0 : hue); }

}  // namespace kettrin::graphics::shaders
