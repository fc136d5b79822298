/*
 * Tests actors against a grid of solid cells laid out from its parent actor's corner. Cells are
 * written through setTile, setRect or setData; collideMask and collideHitbox turn the other box
 * into grid-relative coordinates and let firstSolidCell look for a solid cell under it. The counts
 * `rows` and `columns` set the limits, while `data` may hold less. Both tests read the two parents
 * directly, so both masks must be on actors first.
 */
#include "engine/models/collision/Grid.h"

#include "engine/behavior/ValueForms.h"
#include "engine/models/collision/MaskValues.h"
#include "engine/models/collision/Pixelmask.h"

#include <algorithm>
#include <cmath>

#include "engine/models/Actor.h"
#include "engine/models/collision/Pixelmask.h"
#include "engine/utils/ByNameLimits.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::collision {

namespace {

// The Grid constructor installs the table that names this function, so self is a Grid and the cast
// holds.
bool checkGridPixelmask(Mask& self, Mask* other) {
  Pixelmask* p = other->asPixelmask();
  return p != nullptr && static_cast<Grid&>(self).collidePixelmask(p);
}

// In the order of the names.
const Mask::Check kGridChecks[] = {
    {Mask::kHitboxClass, &Hitbox::checkHitbox},
    {Mask::kMaskClass, &Mask::checkMask},
    {Mask::kMasklistClass, &Mask::checkMasklist},
    {Mask::kPixelmaskClass, &checkGridPixelmask},
};

}  // namespace

// Hitbox gets a 1 x 1 box at first; the body then writes the real size and offset straight to the
// fields, so no setter runs. lastBounds stays 1 x 1 until a collision writes it. A part cell at
// the edge is not counted: 650 wide with tiles of 32 gives 20 columns, and the last 10 pixels have
// no cell.
Grid::Grid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, int32_t x, int32_t y)
    : Hitbox(kGridClass, 1, 1, 0, 0, true, 0) {
  if (width == 0 || height == 0 || tileWidth == 0 || tileHeight == 0) {
    throw platform::Error("Illegal Grid, sizes cannot be 0.");
  }
  _rect = &utils::Utils::rect;
  _point = &utils::Utils::point;
  _point2 = &utils::Utils::point2;
  // Truncated quotients, as the runtime converts them (the one quotient past the Int range,
  // the lowest Int over -1, keeps its low 32 bits).
  columns = platform::toInt(static_cast<double>(width) / tileWidth);
  rows = platform::toInt(static_cast<double>(height) / tileHeight);
  _tile = platform::Rectangle(0, 0, tileWidth, tileHeight);
  _x = x;
  _y = y;
  _width = width;
  _height = height;
  usePositions = false;
  groupID = 1;
  _check = kGridChecks;
  // Rows start with no cells and grow in setTile; a negative count, from sizes of opposite sign,
  // gives no rows at all.
  data.assign(static_cast<std::size_t>(std::max(rows, 0)), {});
}

// The cell box may be written by name with any number.
int32_t Grid::get_tileWidth() const { return platform::toInt(_tile.width); }
int32_t Grid::get_tileHeight() const { return platform::toInt(_tile.height); }

bool Grid::checkTile(int32_t column, int32_t row) const {
  return column >= 0 && column < columns && row >= 0 && row < rows;
}

// Cells outside the counts are ignored. A row grows only as far as the column written: on a new 10
// x 10 grid, setTile(5, 2) leaves row 2 with six cells and the others empty. Clearing a cell grows
// the row in the same way.
void Grid::setTile(int32_t column, int32_t row, bool solidCell) {
  if (!checkTile(column, row)) return;
  // Rows that `data` does not hold yet are clear and grow like a short row.
  if (data.size() <= static_cast<std::size_t>(row)) data.resize(static_cast<std::size_t>(row) + 1);
  auto& line = data[static_cast<std::size_t>(row)];
  if (line.size() < static_cast<std::size_t>(column) + 1) line.resize(static_cast<std::size_t>(column) + 1, false);
  line[static_cast<std::size_t>(column)] = solidCell;
}

bool Grid::getTile(int32_t column, int32_t row) const {
  if (!checkTile(column, row) || data.size() <= static_cast<std::size_t>(row)) return false;
  const auto& line = data[static_cast<std::size_t>(row)];
  if (line.size() < static_cast<std::size_t>(column) + 1) return false;
  return line[static_cast<std::size_t>(column)];
}

// Growing allocates nothing, as setTile adds rows when one is written. Shrinking loses cells for
// good: going from 10 rows to 4 and back to 10 leaves rows 4 to 9 clear.
void Grid::setRows(int32_t n) {
  // Only a count that grows can ask for more than the limits allow.
  if (n > rows) utils::ByNameLimits::checkGrid("Grid", n, columns);
  rows = n;
  const auto held = static_cast<std::size_t>(std::max(n, 0));
  if (data.size() > held) data.resize(held);
}

void Grid::setColumns(int32_t n) {
  if (n > columns) utils::ByNameLimits::checkGrid("Grid", rows, n);
  columns = n;
  const auto held = static_cast<std::size_t>(std::max(n, 0));
  for (auto& line : data) {
    if (line.size() > held) line.resize(held);
  }
}

// The counts only grow here. On a 10 x 10 grid, three rows of which the longest has 12 cells give
// 12 columns and still 10 rows, with rows 3 to 9 clear.
void Grid::setData(std::vector<std::vector<bool>> cells) {
  data = std::move(cells);
  std::size_t widest = 0;
  for (const auto& line : data) widest = std::max(widest, line.size());
  // The grid reaches over every cell given; a shorter `data` leaves its missing rows clear.
  const auto cap = static_cast<std::size_t>(INT32_MAX);
  if (data.size() > static_cast<std::size_t>(std::max(rows, 0))) rows = static_cast<int32_t>(std::min(data.size(), cap));
  if (widest > static_cast<std::size_t>(std::max(columns, 0))) columns = static_cast<int32_t>(std::min(widest, cap));
}

void Grid::setRect(int32_t column, int32_t row, int32_t width, int32_t height, bool solidCell) {
  // Only the cells inside the grid are set: the walk is clipped to it.
  const int64_t r0 = std::max<int64_t>(row, 0), r1 = std::min<int64_t>(int64_t{row} + height, rows);
  // The far edge is added in 64 bits, so column + width cannot overflow. From column -2 a width of
  // 5 ends at 3, so columns 0 to 2 are set; a zero or negative width sets nothing.
  const int64_t c0 = std::max<int64_t>(column, 0), c1 = std::min<int64_t>(int64_t{column} + width, columns);
  for (int64_t r = r0; r < r1; ++r) {
    for (int64_t c = c0; c < c1; ++c) setTile(static_cast<int32_t>(c), static_cast<int32_t>(r), solidCell);
  }
}

// Walks row by row, so the cell found is the leftmost one of the topmost row that has any. The - 1
// keeps a box off a cell it merely touches: with tiles of 32, a box 32 wide at x 0 ends in column
// floor(31 / 32) = 0, and at x 1 in floor(32 / 32) = 1. column and row are written only on
// success.
bool Grid::firstSolidCell(double x, double y, double w, double h, int32_t& column, int32_t& row) const {
  const double tw = _tile.width, th = _tile.height;
  // Cells by floor, then clipped to the grid: a box left of or above the grid reaches no cell.
  double left = std::floor(x / tw), top = std::floor(y / th);
  double right = std::floor((x + w - 1) / tw), bottom = std::floor((y + h - 1) / th);
  // NaN differs from itself; it can come from 0 / 0 once a tile size of 0 is written by name. Such
  // a box meets no cell.
  if (!(left == left) || !(top == top) || !(right == right) || !(bottom == bottom)) return false;
  // Clipping keeps the indexes inside the counts, so the casts below fit int32_t. A box wholly
  // outside ends with left above right or top above bottom, and the loops find nothing.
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

// Takes the other actor's whole cached size as the box, without its mask's own offset. lastBounds
// stays as it was, unlike in collideHitbox.
bool Grid::collideMask(Mask* other) {
  const Actor* o = other->parent;
  _rect->x = o->colX - parent->colX;
  _rect->y = o->colY - parent->colY;
  int32_t c = 0, r = 0;
  return firstSolidCell(_rect->x, _rect->y, o->cacheWidth, o->cacheHeight, c, r);
}

bool Grid::collideHitbox(Hitbox* other) {
  const Actor* o = other->parent;
  // _rect is scratch shared through Utils, so its values last only until other code writes it;
  // firstSolidCell gets them by value.
  _rect->x = o->colX + other->_x;
  _rect->y = o->colY + other->_y;
  int32_t c = 0, r = 0;
  if (!firstSolidCell(_rect->x - parent->colX, _rect->y - parent->colY, other->_width, other->_height, c, r)) {
    return false;
  }
  const double tw = _tile.width, th = _tile.height;
  // Bounds of the cell hit, relative to the grid's corner: column 3, row 2 with tiles of 32 gives
  // (96, 64, 32, 32).
  lastBounds = platform::Rectangle(c * tw, r * th, tw, th);
  other->lastColID = groupID;
  return true;
}

bool Grid::collidePixelmask(Pixelmask* other) {
  (void)other;
  KLOG("Pixel masks never collide on this platform: a grid tested against a pixel mask reports no collision.");
  return false;
}

// Puts the smaller part in x and the larger in y: (3, 1) and (1, 3) both give (1, 3). axis is read
// again after point.x is written, so the two must be separate objects.
void Grid::squareProjection(const platform::Point& axis, platform::Point& point) const {
  if (axis.y > axis.x) {
    point.x = axis.x;
    point.y = axis.y;
  } else {
    point.x = axis.y;
    point.y = axis.x;
  }
}

// By name: made as new(width, height, tileWidth, tileHeight, x = 0, y = 0); the cells read as
// rows of Booleans and a write stores the rows given (see setData); the scratch objects are
// those of Utils and read only.
KETTRIN_REGISTER(Grid, "com.kettrin.models.collision.Grid", Hitbox) {
  using platform::Value;
  c.factory([](std::span<const Value> args) {
    const int32_t width = intArg(args, 0, 0), height = intArg(args, 1, 0);
    const int32_t tileWidth = intArg(args, 2, 0), tileHeight = intArg(args, 3, 0);
    // Avoids dividing by zero; the constructor then throws for such sizes. The 64-bit quotients
    // keep the lowest Int over -1 from overflowing.
    if (tileWidth != 0 && tileHeight != 0) {
      utils::ByNameLimits::checkGrid("Grid", int64_t{height} / tileHeight, int64_t{width} / tileWidth);
    }
    return std::make_unique<Grid>(width, height, tileWidth, tileHeight, intArg(args, 4, 0), intArg(args, 5, 0));
  });
  c.field("usePositions", &Grid::usePositions);
  c.readOnly("tileWidth", [](const Grid& g) { return Value(g.get_tileWidth()); }, "int");
  c.readOnly("tileHeight", [](const Grid& g) { return Value(g.get_tileHeight()); }, "int");
  c.method("get_tileWidth", &Grid::get_tileWidth);
  c.method("get_tileHeight", &Grid::get_tileHeight);
  // The cell counts and the cells stay in step: a smaller count drops the cells beyond it, and
  // cells written by name widen the counts to hold them.
  c.property(
      "columns", [](const Grid& g) { return Value(g.columns); },
      [](Grid& g, const Value& v) { g.setColumns(platform::ValueConvert<int32_t>::from(v)); }, "int");
  c.property(
      "rows", [](const Grid& g) { return Value(g.rows); },
      [](Grid& g, const Value& v) { g.setRows(platform::ValueConvert<int32_t>::from(v)); }, "int");
  c.property(
      "data",
      [](const Grid& g) {
        // Built anew on each read, so changes to the list returned do not reach the grid; short
        // rows come back short.
        Value out = Value::newList();
        for (const auto& row : g.data) {
          Value cells = Value::newList();
          for (bool cell : row) cells.list()->push_back(Value(static_cast<bool>(cell)));
          out.list()->push_back(cells);
        }
        return out;
      },
      [](Grid& g, const Value& v) {
        std::vector<std::vector<bool>> cells;
        if (const platform::ListPtr& rows = v.list()) {
          // The counts the cells widen the grid to, checked before any cell is made (rows may
          // all be one shared list).
          std::size_t widest = 0;
          for (const Value& row : *rows) {
            if (const platform::ListPtr& l = row.list()) widest = std::max(widest, l->size());
          }
          const auto count = [](std::size_t n) { return static_cast<int64_t>(std::min<std::size_t>(n, INT64_MAX)); };
          if (count(rows->size()) > g.rows || count(widest) > g.columns) {
            utils::ByNameLimits::checkGrid("Grid", std::max<int64_t>(g.rows, count(rows->size())),
                                           std::max<int64_t>(g.columns, count(widest)));
          }
          cells.reserve(rows->size());
          for (const Value& row : *rows) {
            std::vector<bool>& line = cells.emplace_back();
            if (const platform::ListPtr& l = row.list()) {
              line.reserve(l->size());
              for (const Value& cell : *l) line.push_back(platform::asBoolean(cell));
            }
          }
        }
        // A value that is no list arrives here as no rows: it clears every cell and leaves the
        // counts alone.
        g.setData(std::move(cells));
      },
      "list");
  c.property(
      "_tile",
      [](const Grid& g) {
        auto& self = const_cast<Grid&>(g);
        return Value(std::make_shared<behavior::RectangleValue>(&self._tile, self.handle()));
      },
      [](Grid& g, const Value& v) {
        if (!behavior::rectangleFrom(v, g._tile)) g._tile = platform::Rectangle();
      },
      "object");
  c.readOnly("_rect", [](const Grid& g) { return scratchBox(g._rect); }, "object");
  c.readOnly("_point", [](const Grid& g) { return scratchBox(g._point); }, "object");
  c.readOnly("_point2", [](const Grid& g) { return scratchBox(g._point2); }, "object");
  c.method("setTile", [](Grid& g, std::span<const Value> args) {
    g.setTile(intArg(args, 0, 0), intArg(args, 1, 0), boolArg(args, 2, true));
    return Value();
  });
  c.method("clearTile", [](Grid& g, std::span<const Value> args) {
    g.clearTile(intArg(args, 0, 0), intArg(args, 1, 0));
    return Value();
  });
  c.method("checkTile", [](Grid& g, std::span<const Value> args) {
    return Value(g.checkTile(intArg(args, 0, 0), intArg(args, 1, 0)));
  });
  c.method("getTile", [](Grid& g, std::span<const Value> args) {
    return Value(g.getTile(intArg(args, 0, 0), intArg(args, 1, 0)));
  });
  c.method("setRect", [](Grid& g, std::span<const Value> args) {
    g.setRect(intArg(args, 0, 0), intArg(args, 1, 0), intArg(args, 2, 1), intArg(args, 3, 1), boolArg(args, 4, true));
    return Value();
  });
  c.method("clearRect", [](Grid& g, std::span<const Value> args) {
    g.clearRect(intArg(args, 0, 0), intArg(args, 1, 0), intArg(args, 2, 1), intArg(args, 3, 1));
    return Value();
  });
  c.method("collideMask", [](Grid& g, std::span<const Value> args) {
    Mask* other = maskArg(args, 0);
    // bothPlaced comes first because collideMask reads both parents without a null test.
    return Value(bothPlaced(g, other) && g.collideMask(other));
  });
  c.method("collideHitbox", [](Grid& g, std::span<const Value> args) {
    auto* other = maskArg<Hitbox>(args, 0);
    return Value(bothPlaced(g, other) && g.collideHitbox(other));
  });
  c.method("collidePixelmask", [](Grid& g, std::span<const Value> args) {
    auto* other = maskArg<Pixelmask>(args, 0);
    return Value(other != nullptr && g.collidePixelmask(other));
  });
  // Writes the projection into the point value given.
  c.method("squareProjection", [](Grid& g, std::span<const Value> args) {
    platform::Point axis;
    auto* point = maskArg<behavior::PointValue>(args, 1);
    // Both arguments must fit, or nothing is written. axis is a local copy, so the same point may
    // be given twice here.
    if (behavior::pointFrom(platform::argAt(args, 0), axis) && point != nullptr) g.squareProjection(axis, point->get());
    return Value();
  });
}

}  // namespace kettrin::models::collision
