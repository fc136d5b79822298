#pragma once
// Alignment of each row of a label. Any other value aligns left.
#include <cstdint>

namespace kettrin::graphics::fonts {

struct TextAlign {
  static constexpr int32_t LEFT = 1;
  static constexpr int32_t RIGHT = 2;
  static constexpr int32_t CENTER = 3;
};

}  // namespace kettrin::graphics::fonts
