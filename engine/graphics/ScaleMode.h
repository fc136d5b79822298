#pragma once
// How the game's logical screen is fitted into the window or the full screen.
// A mode is a plain Int; this class only holds the names and the conversions.
#include <cstdint>
#include <string>
#include <string_view>

namespace kettrin::graphics {

class ScaleMode {
 public:
  static constexpr int32_t NO_SCALING = 0;
  static constexpr int32_t FULLSCREEN = 1;
  static constexpr int32_t STRETCH_TO_FIT = 2;
  static constexpr int32_t SCALE_TO_FIT_LETTERBOX = 3;
  static constexpr int32_t SCALE_TO_FIT_FILL = 4;
  static constexpr int32_t SCALE_TO_FIT_FULLSCREEN = 5;

  // The value whose name equals `name` exactly (case-sensitive); any other text gives NO_SCALING.
  static int32_t fromString(std::string_view name);
  // The name of 0 to 5; any other value gives "NO_SCALING".
  static std::string toString(int32_t mode);
  // The value unchanged.
  static constexpr int32_t _new(int32_t value) { return value; }
};

}  // namespace kettrin::graphics
