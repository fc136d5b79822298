/*
 * Adds animated noise to the picture, either the same in all channels or partly separate for each.
 * The pass supplies uTime and uResolution at every draw, while the settings here change only when
 * a setter is called. The constructor builds the pass before using those setters, as they need its
 * uniforms.
 */
#include "engine/graphics/shaders/GrainShader.h"

#include <cmath>

namespace kettrin::graphics::shaders {

// rnm hashes a point and uTime into values from -1 to 1, and pnoise3D blends gradients at the
// eight corners of a cell, with fade smoothing the joins. coordRot scales x by the aspect before
// turning, so the rotation does not distort. Separate angles and z values keep the channels from
// lining up. Grain strength follows the luminance L: 0 and 1 both give lum = 1 and no grain, while
// 0.2 gives lum = 0.2 and a factor of 1 - 0.0016 = 0.9984.
const char* const GrainShader::source =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "uniform vec2 uResolution;\n"
    "uniform float uTime;\n"
    "uniform float grainamount;\n"
    "uniform float colored;\n"
    "uniform float coloramount;\n"
    "uniform float grainsize;\n"
    "uniform float lumamount;\n"
    "\n"
    "vec4 rnm(vec2 t) {\n"
    "  float n = sin((t.x + uTime) * 12.9898 + (t.y + uTime) * 78.233) * 43758.5453;\n"
    "  return vec4(fract(n), fract(n * 1.2154), fract(n * 1.3453), fract(n * 1.3647)) * 2.0 - 1.0;\n"
    "}\n"
    "\n"
    "float fade(float t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }\n"
    "\n"
    "float corner(vec3 b, vec3 g, float x, float y, float z) {\n"
    "  const float u = 1.0 / 256.0;\n"
    "  float s = rnm(vec2(b.x + x * u, b.y + y * u)).a;\n"
    "  vec3 grad = rnm(vec2(s, b.z + z * u)).rgb * 4.0 - 1.0;\n"
    "  return dot(grad, g - vec3(x, y, z));\n"
    "}\n"
    "\n"
    "float pnoise3D(vec3 p) {\n"
    "  const float u = 1.0 / 256.0;\n"
    "  vec3 b = u * floor(p) + u / 2.0;\n"
    "  vec3 g = fract(p);\n"
    "  float v000 = corner(b, g, 0.0, 0.0, 0.0), v100 = corner(b, g, 1.0, 0.0, 0.0);\n"
    "  float v010 = corner(b, g, 0.0, 1.0, 0.0), v110 = corner(b, g, 1.0, 1.0, 0.0);\n"
    "  float v001 = corner(b, g, 0.0, 0.0, 1.0), v101 = corner(b, g, 1.0, 0.0, 1.0);\n"
    "  float v011 = corner(b, g, 0.0, 1.0, 1.0), v111 = corner(b, g, 1.0, 1.0, 1.0);\n"
    "  float fx = fade(g.x), fy = fade(g.y), fz = fade(g.z);\n"
    "  float x00 = v000 + (v100 - v000) * fx, x10 = v010 + (v110 - v010) * fx;\n"
    "  float x01 = v001 + (v101 - v001) * fx, x11 = v011 + (v111 - v011) * fx;\n"
    "  float y0 = x00 + (x10 - x00) * fy, y1 = x01 + (x11 - x01) * fy;\n"
    "  return y0 + (y1 - y0) * fz;\n"
    "}\n"
    "\n"
    "vec2 coordRot(vec2 tc, float angle) {\n"
    "  float aspect = uResolution.x / uResolution.y;\n"
    "  float x = (tc.x * 2.0 - 1.0) * aspect;\n"
    "  float y = tc.y * 2.0 - 1.0;\n"
    "  float rx = x * cos(angle) - y * sin(angle);\n"
    "  float ry = y * cos(angle) + x * sin(angle);\n"
    "  return vec2(rx / aspect * 0.5 + 0.5, ry * 0.5 + 0.5);\n"
    "}\n"
    "\n"
    "void main() {\n"
    "  vec2 tc = vTexCoord;\n"
    "  vec2 size = uResolution / grainsize;\n"
    "  vec2 qR = coordRot(tc, uTime + 1.425);\n"
    "  float nR = pnoise3D(vec3(qR * size, 0.0));\n"
    "  vec3 noise = vec3(nR);\n"
    "  if (colored == 1.0) {\n"
    "    vec2 qG = coordRot(tc, uTime + 3.892);\n"
    "    vec2 qB = coordRot(tc, uTime + 5.835);\n"
    "    noise.g = nR * (1.0 - coloramount) + pnoise3D(vec3(qG * size, 1.0)) * coloramount;\n"
    "    noise.b = nR * (1.0 - coloramount) + pnoise3D(vec3(qB * size, 2.0)) * coloramount;\n"
    "  }\n"
    "  vec3 col = texture2D(uImage0, tc).rgb;\n"
    "  float L = lumamount * dot(col, vec3(0.299, 0.587, 0.114));\n"
    "  float lum = 1.0 - smoothstep(0.0, 0.2, L) + L;\n"
    "  noise = noise * (1.0 - pow(lum, 4.0));\n"
    "  gl_FragColor = vec4(col + noise * grainamount, 1.0);\n"
    "}\n";

GrainShader::GrainShader(double grainAmount, bool colored, double colorAmount, double grainSize,
              double luminance) {
  build(source);
  setGrainAmount(grainAmount);
  setColorAmount(colorAmount);
  setGrainSize(grainSize);
  setLuminance(luminance);
  if (colored) {
    enableColor();
  } else {
    disableColor();
  }
}

void GrainShader::setGrainAmount(double value) { setProperty("grainamount", value); }
// This is the share of separate noise in green and blue: 0 leaves them equal to red's noise, 1
// makes them independent. It has no effect while colour is off.
void GrainShader::setColorAmount(double value) { setProperty("coloramount", value); }
// The resolution is divided by this, so it must not be 0; at 1.6 a width of 800 spans 500 noise
// cells.
void GrainShader::setGrainSize(double value) { setProperty("grainsize", value); }
void GrainShader::setLuminance(double value) { setProperty("lumamount", value); }
// The shader compares this flag with exactly 1.0, so other values leave the grain monochrome.
void GrainShader::enableColor() { setProperty("colored", 1); }
void GrainShader::disableColor() { setProperty("colored", 0); }

}  // namespace kettrin::graphics::shaders
