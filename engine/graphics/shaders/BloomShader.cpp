/*
 * Adds a glow to the picture by summing a block of neighbouring samples, squaring the sum and
 * scaling it by a factor chosen from the pixel's red value. The constructor builds the pass first
 * and then sends the nine settings, because setting a property needs an existing pass.
 */
#include "engine/graphics/shaders/BloomShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

// neighborPixelWeight is the distance between samples in texture coordinates, and currPixelWeight
// multiplies each sample. sampleX counts rows and sampleY columns, with the upper end excluded: 4
// and 3 give 8 x 6 = 48 samples. On plain white the defaults sum to 48 * 0.25 = 12, and 12 * 12 *
// 0.0075 adds 1.08.
const char* const BloomShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform float currPixelWeight;\n"
    "uniform float neighborPixelWeight;\n"
    "uniform float sampleX;\n"
    "uniform float sampleY;\n"
    "uniform float lowThreshold;\n"
    "uniform float mediumThreshold;\n"
    "uniform float lowMultiplier;\n"
    "uniform float mediumMultiplier;\n"
    "uniform float highMultiplier;\n"
    "void main() {\n"
    "  vec4 p = texture2D(uImage0, vTexCoord);\n"
    "  int r = int(sampleX);\n"
    "  int c = int(sampleY);\n"
    "  vec4 sum = vec4(0.0);\n"
    "  for (int i = -r; i < r; i++) {\n"
    "    for (int j = -c; j < c; j++) {\n"
    "      sum += texture2D(uImage0, vTexCoord + vec2(float(j), float(i)) * neighborPixelWeight) * currPixelWeight;\n"
    "    }\n"
    "  }\n"
    "  float m = p.r < lowThreshold ? lowMultiplier : (p.r < mediumThreshold ? mediumMultiplier : highMultiplier);\n"
    "  gl_FragColor = sum * sum * m + p;\n"
    "}\n";

BloomShader::BloomShader(double currPixelWeight, double neighborPixelWeight, double sampleX, double sampleY,
              double lowThreshold, double mediumThreshold, double lowMultiplier,
              double mediumMultiplier, double highMultiplier) {
  build(source);
  setProperty("currPixelWeight", currPixelWeight);
  setProperty("neighborPixelWeight", neighborPixelWeight);
  setProperty("sampleX", sampleX);
  setProperty("sampleY", sampleY);
  setProperty("lowThreshold", lowThreshold);
  setProperty("mediumThreshold", mediumThreshold);
  setProperty("lowMultiplier", lowMultiplier);
  setProperty("mediumMultiplier", mediumMultiplier);
  setProperty("highMultiplier", highMultiplier);
}

}  // namespace kettrin::graphics::shaders
