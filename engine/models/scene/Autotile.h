#pragma once
// Neighbour flags of an autotile cell: a flag is set when that neighbour shows something else.
#include <cstdint>

namespace kettrin::models::scene {

class Autotile {
 public:
  static constexpr std::int32_t NO_AUTOTILE_DATA = 0;
  static constexpr std::int32_t CORNER_TL = 1;
  static constexpr std::int32_t CORNER_TR = 2;
  static constexpr std::int32_t CORNER_BR = 4;
  static constexpr std::int32_t CORNER_BL = 8;
  static constexpr std::int32_t SIDE_L = 16;
  static constexpr std::int32_t SIDE_T = 32;
  static constexpr std::int32_t SIDE_R = 64;
  static constexpr std::int32_t SIDE_B = 128;
};

}  // namespace kettrin::models::scene
