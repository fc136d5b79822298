#pragma once
// A picture of the stage: the display list drawn into an offscreen target the size of the
// stage, over the stage colour.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Window;

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // straight 0xAARRGGBB, top row first

  // Draws the window's stage now; empty (and logged) when it cannot.
  static Screenshot capture(Window& window);
  // Writes a capture to a PNG file; false (and logged) on failure.
  static bool save(Window& window, const std::string& path);

  bool writePng(const std::string& path) const;
  uint32_t pixel(int x, int y) const {
    return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : pixels[static_cast<size_t>(y) * width + x];
  }
};

}  // namespace platform
