#include "tools/builder/Terrain.h"

#include <map>

namespace tools {

std::vector<Outline> traceOutlines(int columns, int rows, int tileWidth, int tileHeight,
                                   const std::function<bool(int, int)>& solid) {
  auto at = [&](int c, int r) { return c >= 0 && r >= 0 && c < columns && r < rows && solid(c, r); };
  // Boundary edges between a solid cell and a free one, directed so that the solid cell lies on
  // the right (in screen coordinates, y down): walking them goes clockwise round an area and
  // counter-clockwise round a hole.
  struct Edge {
    int x0, y0, x1, y1;
    bool used = false;
  };
  std::vector<Edge> edges;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (!at(c, r)) continue;
      if (!at(c, r - 1)) edges.push_back({c, r, c + 1, r});
      if (!at(c + 1, r)) edges.push_back({c + 1, r, c + 1, r + 1});
      if (!at(c, r + 1)) edges.push_back({c + 1, r + 1, c, r + 1});
      if (!at(c - 1, r)) edges.push_back({c, r + 1, c, r});
    }
  }
  std::multimap<std::pair<int, int>, size_t> byStart;
  for (size_t i = 0; i < edges.size(); ++i) byStart.emplace(std::make_pair(edges[i].x0, edges[i].y0), i);

  // Where two edges leave one corner (areas touching diagonally), the walk takes the right
  // turn, which keeps each area's outline to itself.
  auto nextEdge = [&](const Edge& e) -> long {
    const int dx = e.x1 - e.x0, dy = e.y1 - e.y0;
    long straight = -1, left = -1, right = -1;
    auto range = byStart.equal_range({e.x1, e.y1});
    for (auto it = range.first; it != range.second; ++it) {
      const Edge& n = edges[it->second];
      if (n.used) continue;
      const int nx = n.x1 - n.x0, ny = n.y1 - n.y0;
      const int cross = dx * ny - dy * nx;
      if (cross > 0) right = static_cast<long>(it->second);
      else if (cross < 0) left = static_cast<long>(it->second);
      else straight = static_cast<long>(it->second);
    }
    if (right >= 0) return right;
    if (straight >= 0) return straight;
    return left;
  };

  std::vector<Outline> out;
  for (size_t i = 0; i < edges.size(); ++i) {
    if (edges[i].used) continue;
    std::vector<std::pair<int, int>> corners;
    long cur = static_cast<long>(i);
    while (cur >= 0 && !edges[static_cast<size_t>(cur)].used) {
      Edge& e = edges[static_cast<size_t>(cur)];
      e.used = true;
      corners.emplace_back(e.x0, e.y0);
      cur = nextEdge(e);
    }
    // Drop the corners where the outline goes straight on.
    Outline o;
    const size_t n = corners.size();
    for (size_t k = 0; k < n; ++k) {
      auto [px, py] = corners[(k + n - 1) % n];
      auto [x, y] = corners[k];
      auto [qx, qy] = corners[(k + 1) % n];
      if ((x - px) * (qy - y) - (y - py) * (qx - x) == 0) continue;
      o.points.emplace_back(x * tileWidth, y * tileHeight);
    }
    if (o.points.size() >= 3) out.push_back(std::move(o));
  }
  return out;
}

}  // namespace tools
