#pragma once
// Traces the outlines of solid tile areas: every 4-connected area of solid cells gives its outer
// outline, and each hole in it one more, as closed loops of cell corners without collinear
// points. Two areas that touch only at a corner stay apart.
#include <functional>
#include <vector>

namespace tools {

struct Outline {
  std::vector<std::pair<int, int>> points;  // pixels, in order; the last joins the first
};

// solid(column, row) for 0 <= column < columns, 0 <= row < rows.
std::vector<Outline> traceOutlines(int columns, int rows, int tileWidth, int tileHeight,
                                   const std::function<bool(int, int)>& solid);

}  // namespace tools
