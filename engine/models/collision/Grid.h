#pragma once
// A grid of solid cells: the collision mask of a tile layer's terrain actor.
#include <cstdint>
#include <vector>

#include "engine/models/collision/Hitbox.h"

namespace kettrin::models::collision {

class Pixelmask;

class Grid : public Hitbox {
  KETTRIN_REFLECTED(Grid)

 public:
  bool usePositions = false;
  int32_t columns = 0;
  int32_t rows = 0;
  // data[row][column]; a row may be shorter than `columns` and `data` may hold fewer than
  // `rows` rows (missing cells are clear), never more than `rows` rows nor `columns` cells.
  std::vector<std::vector<bool>> data;
  platform::Rectangle _tile;
  // The shared scratch objects of Utils.
  platform::Rectangle* _rect;
  platform::Point* _point;
  platform::Point* _point2;

  // Throws "Illegal Grid, sizes cannot be 0." when any size is 0.
  Grid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, int32_t x = 0, int32_t y = 0);

  int32_t get_tileWidth() const;
  int32_t get_tileHeight() const;

  void setTile(int32_t column = 0, int32_t row = 0, bool solid = true);
  void clearTile(int32_t column = 0, int32_t row = 0) { setTile(column, row, false); }
  bool checkTile(int32_t column, int32_t row) const;
  bool getTile(int32_t column = 0, int32_t row = 0) const;
  void setRect(int32_t column = 0, int32_t row = 0, int32_t width = 1, int32_t height = 1, bool solid = true);
  void clearRect(int32_t column = 0, int32_t row = 0, int32_t width = 1, int32_t height = 1) {
    setRect(column, row, width, height, false);
  }

  // Writes that keep `data` inside the counts: a smaller count drops the cells beyond it; cells
  // given beyond the counts widen them.
  void setRows(int32_t n);
  void setColumns(int32_t n);
  void setData(std::vector<std::vector<bool>> cells);

  bool collideMask(Mask* other) override;
  bool collideHitbox(Hitbox* other) override;
  bool collidePixelmask(Pixelmask* other);
  void squareProjection(const platform::Point& axis, platform::Point& point) const;

 private:
  // First solid cell of the box (x, y, w, h) relative to the grid's corner; false when none.
  bool firstSolidCell(double x, double y, double w, double h, int32_t& column, int32_t& row) const;
};

}  // namespace kettrin::models::collision
