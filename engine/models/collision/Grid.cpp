#include "engine/models/collision/Grid.h"

#include <algorithm>
#include <cmath>

#include "engine/models/Actor.h"
#include "engine/models/collision/Pixelmask.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"

namespace kettrin::models::collision {

Grid::Grid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, int32_t x, int32_t y)
    : Hitbox(kGridClass, 1, 1, 0, 0, true, 0) {
  if (width == 0 || height == 0 || tileWidth == 0 || tileHeight == 0) {
    throw platform::Error("Illegal Grid, sizes cannot be 0.");
  }
  _rect = &utils::Utils::rect;
  _point = &utils::Utils::point;
  _point2 = &utils::Utils::point2;
  columns = width / tileWidth;
  rows = height / tileHeight;
  _tile = platform::Rectangle(0, 0, tileWidth, tileHeight);
  _x = x;
  _y = y;
  _width = width;
  _height = height;
  usePositions = false;
  groupID = 1;
  _check[kPixelmaskClass] = [this](Mask* m) { return collidePixelmask(static_cast<Pixelmask*>(m)); };
  data.assign(static_cast<std::size_t>(std::max(rows, 0)), {});
}

int32_t Grid::get_tileWidth() const { return static_cast<int32_t>(_tile.width); }
int32_t Grid::get_tileHeight() const { return static_cast<int32_t>(_tile.height); }

bool Grid::checkTile(int32_t column, int32_t row) const {
  return column >= 0 && column < columns && row >= 0 && row < rows;
}

void Grid::setTile(int32_t column, int32_t row, bool solidCell) {
  if (!checkTile(column, row)) return;
  auto& line = data[static_cast<std::size_t>(row)];
  if (line.size() < static_cast<std::size_t>(column) + 1) line.resize(static_cast<std::size_t>(column) + 1, false);
  line[static_cast<std::size_t>(column)] = solidCell;
}

bool Grid::getTile(int32_t column, int32_t row) const {
  if (!checkTile(column, row)) return false;
  const auto& line = data[static_cast<std::size_t>(row)];
  if (line.size() < static_cast<std::size_t>(column) + 1) return false;
  return line[static_cast<std::size_t>(column)];
}

void Grid::setRect(int32_t column, int32_t row, int32_t width, int32_t height, bool solidCell) {
  for (int32_t r = row; r < row + height; ++r) {
    for (int32_t c = column; c < column + width; ++c) setTile(c, r, solidCell);
  }
}

bool Grid::firstSolidCell(double x, double y, double w, double h, int32_t& column, int32_t& row) const {
  const double tw = _tile.width, th = _tile.height;
  // Cells by floor, then clipped to the grid: a box left of or above the grid reaches no cell.
  double left = std::floor(x / tw), top = std::floor(y / th);
  double right = std::floor((x + w - 1) / tw), bottom = std::floor((y + h - 1) / th);
  if (!(left == left) || !(top == top) || !(right == right) || !(bottom == bottom)) return false;
  left = std::max(left, 0.0);
  top = std::max(top, 0.0);
  right = std::min(right, static_cast<double>(columns) - 1);
  bottom = std::min(bottom, static_cast<double>(rows) - 1);
  for (double r = top; r <= bottom; ++r) {
    for (double c = left; c <= right; ++c) {
      if (getTile(static_cast<int32_t>(c), static_cast<int32_t>(r))) {
        column = static_cast<int32_t>(c);
        row = static_cast<int32_t>(r);
        return true;
      }
    }
  }
  return false;
}

bool Grid::collideMask(Mask* other) {
  const Actor* o = other->parent;
  _rect->x = o->colX - parent->colX;
  _rect->y = o->colY - parent->colY;
  int32_t c = 0, r = 0;
  return firstSolidCell(_rect->x, _rect->y, o->cacheWidth, o->cacheHeight, c, r);
}

bool Grid::collideHitbox(Hitbox* other) {
  const Actor* o = other->parent;
  _rect->x = o->colX + other->_x;
  _rect->y = o->colY + other->_y;
  int32_t c = 0, r = 0;
  if (!firstSolidCell(_rect->x - parent->colX, _rect->y - parent->colY, other->_width, other->_height, c, r)) {
    return false;
  }
  const double tw = _tile.width, th = _tile.height;
  lastBounds = platform::Rectangle(c * tw, r * th, tw, th);
  other->lastColID = groupID;
  return true;
}

bool Grid::collidePixelmask(Pixelmask* other) {
  (void)other;
  KLOG("Pixel masks never collide on this platform: a grid tested against a pixel mask reports no collision.");
  return false;
}

void Grid::squareProjection(const platform::Point& axis, platform::Point& point) const {
  if (axis.y > axis.x) {
    point.x = axis.x;
    point.y = axis.y;
  } else {
    point.x = axis.y;
    point.y = axis.x;
  }
}

}  // namespace kettrin::models::collision
