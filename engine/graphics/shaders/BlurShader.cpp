/*
 * Blurs by a weighted sum of the pixel and four samples on either side along one line, with the
 * step set by three uniforms that can change after construction.
 */
#include "engine/graphics/shaders/BlurShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

// The weights add up to 1, so flat areas keep their brightness. With radius 2, direction (1, 0)
// and a width of 800, d is 0.0025, or 2 pixels, and the outermost samples lie 8 pixels away.
// Dividing by the width for y too makes vertical steps shorter in pixels on a wide screen.
const char* const BlurShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform vec2 uResolution;\n"
    "uniform float radius;\n"
    "uniform float dirx;\n"
    "uniform float diry;\n"
    "void main() {\n"
    "  // One step serves both axes.\n"
    "  vec2 d = vec2(dirx, diry) * (radius / uResolution.x);\n"
    "  vec4 sum = texture2D(uImage0, vTexCoord) * 0.2270270270;\n"
    "  sum += (texture2D(uImage0, vTexCoord - d) + texture2D(uImage0, vTexCoord + d)) * 0.1945945946;\n"
    "  sum += (texture2D(uImage0, vTexCoord - 2.0 * d) + texture2D(uImage0, vTexCoord + 2.0 * d)) * 0.1216216216;\n"
    "  sum += (texture2D(uImage0, vTexCoord - 3.0 * d) + texture2D(uImage0, vTexCoord + 3.0 * d)) * 0.0540540541;\n"
    "  sum += (texture2D(uImage0, vTexCoord - 4.0 * d) + texture2D(uImage0, vTexCoord + 4.0 * d)) * 0.0162162162;\n"
    "  gl_FragColor = vec4(sum.rgb, 1.0);\n"
    "}\n";

BlurShader::BlurShader(double radius, double dirx, double diry) {
  build(source);
  setRadius(radius);
  setDirectionX(dirx);
  setDirectionY(diry);
}

void BlurShader::setRadius(double value) { setProperty("radius", value); }
void BlurShader::setDirectionX(double value) { setProperty("dirx", value); }
void BlurShader::setDirectionY(double value) { setProperty("diry", value); }

}  // namespace kettrin::graphics::shaders
