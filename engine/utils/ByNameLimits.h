#pragma once
// The most that one call by name may make the engine hold where a script gives a size or a
// count: far above anything the game's data needs, and small enough that no script can exhaust
// memory with one write. A value beyond is refused with a ScriptError naming it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Errors.h"

namespace kettrin::utils {

struct ByNameLimits {
  // A grid of cells (a collision grid, a tile layer): rows and columns each, and cells in all.
  // 2048 x 2048 cells is a scene of 65536 pixels square in 32-pixel tiles.
  static constexpr int64_t GRID_SIDE = 65536;
  static constexpr int64_t GRID_CELLS = int64_t{1} << 22;
  // An animation's frames when its graphics are loaded: the frame count, and the logical pixels
  // of all its frames together (256 frames of 256 x 256); a frame's side is held by BitmapData.
  static constexpr int64_t ANIMATION_FRAMES = 4096;
  static constexpr int64_t ANIMATION_PIXELS = int64_t{1} << 24;
  // The points one polygon range may take.
  static constexpr int64_t POLYGON_POINTS = 65536;
  // The values of a list made from a range of numbers (Utils.frames).
  static constexpr int64_t RANGE_VALUES = int64_t{1} << 22;

  // Throws "<what> too large: <value> (at most <limit>)" when value > limit.
  static void check(std::string_view what, int64_t value, int64_t limit) {
    if (value > limit) {
      throw platform::ScriptError(std::string(what) + " too large: " + std::to_string(value) + " (at most " +
                                  std::to_string(limit) + ")");
    }
  }
  // Rows and columns of a grid of cells (a negative count holds nothing).
  static void checkGrid(std::string_view what, int64_t rows, int64_t columns) {
    check(std::string(what) + " rows", rows, GRID_SIDE);
    check(std::string(what) + " columns", columns, GRID_SIDE);
    check(std::string(what) + " cells", (rows > 0 ? rows : 0) * (columns > 0 ? columns : 0), GRID_CELLS);
  }
};

}  // namespace kettrin::utils
