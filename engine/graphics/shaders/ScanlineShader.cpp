/*
 * Supplies the fragment source and its one adjustable uniform; the constructor builds the pass
 * before it stores the band height.
 */
#include "engine/graphics/shaders/ScanlineShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

// With scale 2, heights 0.5 and 1.5 give row 0 and turn black, while 2.5 and 3.5 give row 1 and
// keep the input.
const char* const ScanlineShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform vec2 uResolution;\n"
    "uniform float scale;\n"
    "void main() {\n"
    "  float row = floor(vTexCoord.y * uResolution.y / scale);\n"
    "  if (mod(row, 2.0) == 0.0) {\n"
    "    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);\n"
    "  } else {\n"
    "    gl_FragColor = texture2D(uImage0, vTexCoord);\n"
    "  }\n"
    "}\n";

ScanlineShader::ScanlineShader(double scale) {
  build(source);
  setScale(scale);
}

void ScanlineShader::setScale(double scale) { setProperty("scale", scale); }

}  // namespace kettrin::graphics::shaders
