#pragma once
// The tiles of one interactive layer: a grid of cells (each a shared Tile or empty) with an
// autotile value per cell, the layer's collision grid, and one platform Tilemap per platform
// tile set drawn from. Refilled only for the cells around the view, and only when asked.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/graphics/EngineScaleUpdateListener.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Reflected.h"

namespace platform {
class Tilemap;
class Tileset;
}  // namespace platform

namespace kettrin::models {
class Scene;
}
namespace kettrin::models::collision {
class Grid;
}

namespace kettrin::models::scene {

class Tile;

// A script value by handle: it reads as gone once the scene that made it has ended.
class TileLayer : public platform::Sprite, public platform::Reflected, public graphics::EngineScaleUpdateListener {
  KETTRIN_REFLECTED(TileLayer)
  std::string toText() const override { return "[object TileLayer]"; }
  TileLayer(std::int32_t layerID, Scene* scene, std::int32_t numCols, std::int32_t numRows);
  ~TileLayer() override;

  // Empties every Tilemap (they stay children) and every cell.
  void clear();
  // The enclosing Layer moves the tile layer; this does nothing.
  void setPosition(double x, double y);
  // Hands the collision grid to a hidden terrain actor; nothing without a grid.
  void mountGrid();

  // New counts (a negative one is 0); the cells inside both sizes are kept, new ones are empty.
  void resize(std::int32_t numRows, std::int32_t numCols);

  // Null outside the layer.
  Tile* getTileAt(std::int32_t row, std::int32_t col) const;
  // update: recompute the autotile values around the cell; true when omitted, and then only
  // when the old or the new tile is an autotile.
  void setTileAt(std::int32_t row, std::int32_t col, Tile* tile, std::optional<bool> update = std::nullopt);
  void updateAutotile(std::int32_t row, std::int32_t col);
  void updateAutotilesNear(std::int32_t row, std::int32_t col);

  // Refills the Tilemaps with the cells around the view (scaled pixels).
  void draw(std::int32_t viewX, std::int32_t viewY);
  // This layer's Tilemap for a platform tile set, made (on top) on first use.
  platform::Tilemap* getTilemap(const std::shared_ptr<platform::Tileset>& set);
  // After a change of the asset scale: the Tilemaps take the scene's scaled size.
  void updateScale() override;

  static void resetStatics();

  std::int32_t layerID;
  std::vector<std::vector<Tile*>> rows;
  std::vector<std::vector<std::int32_t>> autotileData;
  std::shared_ptr<collision::Grid> grid;
  Scene* scene;
  std::int32_t numRows;
  std::int32_t numCols;
  // In creation order, which is their order as children.
  std::vector<std::pair<platform::Tileset*, std::unique_ptr<platform::Tilemap>>> tilemaps;
  bool noTiles = true;

  // Tile key (tileset ID * 1000000 + tile ID) -> source rectangle at its last refresh.
  static std::map<std::int64_t, platform::Rectangle> cacheSource;
  // Neighbour flag -> (column offset, row offset), in the order of the flags' tests.
  static const std::vector<std::pair<std::int32_t, platform::Point>> autotileFlagPointMap;

  static std::int64_t tileKey(std::int32_t tilesetID, std::int32_t tileID) {
    return static_cast<std::int64_t>(tilesetID) * 1000000 + tileID;
  }

 private:
  void dropStaleTilemaps();
};

}  // namespace kettrin::models::scene
