#pragma once
// Tiles of one tileset inside the box (0, 0, w, h), which clips them and is the map's
// bounds. Tiles draw in index order; an id with no rectangle draws nothing.
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Tile.h"
#include "platform/display/Tileset.h"
#include "platform/runtime/Object.h"

namespace platform {

// Also an engine object, so that a script value can name the tile map a font renders into.
class Tilemap : public DisplayObject, public Object {
 public:
  Tilemap(int width, int height, std::shared_ptr<Tileset> tileset = nullptr, bool smoothing = true);

  const std::shared_ptr<Tileset>& tileset() const { return tileset_; }
  void setTileset(std::shared_ptr<Tileset> t) { tileset_ = std::move(t); }
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool v) { smoothing_ = v; }
  int boxWidth() const { return boxWidth_; }
  int boxHeight() const { return boxHeight_; }

  Tile& addTile(int id, double x, double y, double scaleX = 1, double scaleY = 1, double rotation = 0);
  // index is clamped to [0, numTiles].
  Tile& addTileAt(int index, int id, double x, double y, double scaleX = 1, double scaleY = 1,
                  double rotation = 0);
  // Null outside.
  Tile* getTileAt(int index) const;
  int numTiles() const { return static_cast<int>(tiles_.size()); }
  // False when the tile is not in this map.
  bool removeTile(const Tile* tile);
  // False outside.
  bool removeTileAt(int index);
  void removeTiles();

  std::optional<Rectangle> localBounds(bool strokes) const override;

 private:
  int boxWidth_, boxHeight_;
  std::shared_ptr<Tileset> tileset_;
  bool smoothing_;
  std::vector<std::unique_ptr<Tile>> tiles_;
};

}  // namespace platform
