#pragma once
// Brightness, then saturation, then contrast.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace kettrin::graphics::shaders {

class CSBShader : public BasicShader {
 public:
  CSBShader(double contrast = 1, double brightness = 1, double saturation = 1);
  void setContrast(double value);
  void setBrightness(double value);
  void setSaturation(double value);
  // Changes one quantity ("contrast", "saturation", anything else: brightness), the others 1.
  static std::unique_ptr<CSBShader> create(const std::string& type = "contrast", double amount = 1);
  static const char* const source;
};

}  // namespace kettrin::graphics::shaders
