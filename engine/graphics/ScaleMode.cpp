/*
 * Converts scale modes to names and back, using the position in one array as the mode.
 */
#include "engine/graphics/ScaleMode.h"

#include <array>

namespace kettrin::graphics {
namespace {

// The order must follow the class constants: index 3 is SCALE_TO_FIT_LETTERBOX.
constexpr std::array<std::string_view, 6> kScaleModeNames = {
    "NO_SCALING", "FULLSCREEN", "STRETCH_TO_FIT", "SCALE_TO_FIT_LETTERBOX", "SCALE_TO_FIT_FILL",
    "SCALE_TO_FIT_FULLSCREEN"};

}  // namespace

int32_t ScaleMode::fromString(std::string_view name) {
  for (size_t i = 0; i < kScaleModeNames.size(); ++i) {
    if (kScaleModeNames[i] == name) return static_cast<int32_t>(i);
  }
  return NO_SCALING;
}

std::string ScaleMode::toString(int32_t mode) {
  // Checked before the cast to size_t, which would turn -1 into a huge index.
  if (mode < 0 || mode >= static_cast<int32_t>(kScaleModeNames.size())) return std::string(kScaleModeNames[NO_SCALING]);
  return std::string(kScaleModeNames[static_cast<size_t>(mode)]);
}

}  // namespace kettrin::graphics
