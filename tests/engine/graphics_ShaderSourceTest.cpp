// The sources of the built-in effects: GLSL leaves smoothstep undefined unless its first edge
// lies below its second, so every call with number edges must have them rising.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/shaders/BloomShader.h"
#include "engine/graphics/shaders/BlurShader.h"
#include "engine/graphics/shaders/CSBShader.h"
#include "engine/graphics/shaders/GrainShader.h"
#include "engine/graphics/shaders/GrayscaleShader.h"
#include "engine/graphics/shaders/HueShader.h"
#include "engine/graphics/shaders/InvertShader.h"
#include "engine/graphics/shaders/ScanlineShader.h"
#include "engine/graphics/shaders/SepiaShader.h"
#include "engine/graphics/shaders/SharpenShader.h"
#include "engine/graphics/shaders/TintShader.h"

namespace sh = kettrin::graphics::shaders;

TEST(ShaderSources, SmoothstepEdgesRise) {
  const std::vector<std::pair<const char*, const char*>> sources = {
      {"bloom", sh::BloomShader::source},         {"blur", sh::BlurShader::source},
      {"csb", sh::CSBShader::source},             {"grain", sh::GrainShader::source},
      {"grayscale", sh::GrayscaleShader::source}, {"hue", sh::HueShader::source},
      {"invert", sh::InvertShader::source},       {"scanline", sh::ScanlineShader::source},
      {"sepia", sh::SepiaShader::source},         {"sharpen", sh::SharpenShader::source},
      {"tint", sh::TintShader::source},
  };
  // Captures the two edges of a call whose edges are both plain numbers: smoothstep(0.2, 0.8, x)
  // yields 0.2 and 0.8. A call with a variable or an expression as an edge does not match and is
  // not checked.
  static const std::regex kCall(R"(smoothstep\(\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*,)");
  int calls = 0;
  for (const auto& [name, source] : sources) {
    // The iterator keeps positions inside the string it searches, so the source needs a named copy
    // that lives as long as the loop.
    const std::string text = source;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kCall); it != std::sregex_iterator(); ++it) {
      ++calls;
      EXPECT_LT(std::stod((*it)[1].str()), std::stod((*it)[2].str())) << name << ": " << it->str();
    }
  }
  // Without a match the loop would check nothing and the test would pass; at least one call must
  // have been found for the result to mean something.
  EXPECT_GT(calls, 0) << "the grain effect shapes its noise by luminance with smoothstep";
}
