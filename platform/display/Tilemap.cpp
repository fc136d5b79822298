/*
 * Keeps a map's tiles in an ordered list of owning pointers and turns a tile's fields into a
 * matrix. New tiles go in through addTileAt(), and the reference it returns survives later inserts
 * and removals of other tiles, because the vector shifts only pointers. Removing a tile destroys
 * it, which ends references to it.
 */
#include "platform/display/Tilemap.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Tile::setAlpha(double a) {
  // Comparisons with NaN are false, so clamp alone would let it through.
  if (std::isnan(a)) a = 0;
  alpha_ = std::clamp(a, 0.0, 1.0);
}

Matrix Tile::matrix() const {
  Matrix m;
  // Degrees become radians here: 90 gives about 1.5708.
  m.createBox(scaleX, scaleY, rotation * 3.14159265358979323846 / 180, x, y);
  return m;
}

Tilemap::Tilemap(int width, int height, std::shared_ptr<Tileset> tileset, bool smoothing)
    : boxWidth_(std::max(0, width)), boxHeight_(std::max(0, height)), tileset_(std::move(tileset)),
      smoothing_(smoothing) {}

Tile& Tilemap::addTile(int id, double x, double y, double scaleX, double scaleY, double rotation) {
  return addTileAt(numTiles(), id, x, y, scaleX, scaleY, rotation);
}

Tile& Tilemap::addTileAt(int index, int id, double x, double y, double scaleX, double scaleY, double rotation) {
  // With 3 tiles, index 10 appends and -1 inserts at the front.
  index = std::clamp(index, 0, numTiles());
  auto tile = std::make_unique<Tile>();
  tile->id = id;
  tile->x = x;
  tile->y = y;
  tile->scaleX = scaleX;
  tile->scaleY = scaleY;
  tile->rotation = rotation;
  // Taken before the move below, which leaves the local pointer null.
  Tile& ref = *tile;
  tiles_.insert(tiles_.begin() + index, std::move(tile));
  return ref;
}

Tile* Tilemap::getTileAt(int index) const {
  if (index < 0 || index >= numTiles()) return nullptr;
  return tiles_[static_cast<std::size_t>(index)].get();
}

bool Tilemap::removeTile(const Tile* tile) {
  // Matches by address without reading through the argument, so null finds nothing.
  auto it = std::find_if(tiles_.begin(), tiles_.end(), [tile](const auto& t) { return t.get() == tile; });
  if (it == tiles_.end()) return false;
  tiles_.erase(it);
  return true;
}

bool Tilemap::removeTileAt(int index) {
  if (index < 0 || index >= numTiles()) return false;
  tiles_.erase(tiles_.begin() + index);
  return true;
}

void Tilemap::removeTiles() { tiles_.clear(); }

std::optional<Rectangle> Tilemap::localBounds(bool) const { return Rectangle(0, 0, boxWidth_, boxHeight_); }

}  // namespace platform
