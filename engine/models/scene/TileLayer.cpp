/*
 * Keeps a grid of tile pointers with a parallel grid of autotile variant numbers, and draws the
 * part in view. setTileAt changes a cell and, where autotiles are involved, recomputes the
 * variants around it. draw then picks the visible cells, swaps an autotile for its variant and
 * adds the result to a Tilemap, one per platform tile set, made on first use. The layer does not
 * own the tiles, so the pointers in its cells must not outlive their tilesets.
 */
#include "engine/models/scene/TileLayer.h"

#include <cmath>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Group.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/Autotile.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/Tileset.h"
#include "engine/utils/ByNameLimits.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::scene {

// Shared by all tile layers and keyed by tileset and tile ID, so a tile used in several layers has
// one entry.
std::map<std::int64_t, platform::Rectangle> TileLayer::cacheSource;

// Offsets are (column, row) with rows growing downwards, so (-1, -1) is the cell up and to the
// left.
const std::vector<std::pair<std::int32_t, platform::Point>> TileLayer::autotileFlagPointMap = {
    {Autotile::CORNER_TL, platform::Point(-1, -1)}, {Autotile::CORNER_TR, platform::Point(1, -1)},
    {Autotile::CORNER_BL, platform::Point(-1, 1)},  {Autotile::CORNER_BR, platform::Point(1, 1)},
    {Autotile::SIDE_T, platform::Point(0, -1)},     {Autotile::SIDE_B, platform::Point(0, 1)},
    {Autotile::SIDE_L, platform::Point(-1, 0)},     {Autotile::SIDE_R, platform::Point(1, 0)},
};

TileLayer::TileLayer(std::int32_t layerID, Scene* scene, std::int32_t numCols, std::int32_t numRows)
    : layerID(layerID), scene(scene), numRows(numRows < 0 ? 0 : numRows), numCols(numCols < 0 ? 0 : numCols) {
  // Also gives both grids their first size, so cells can be read as soon as the layer exists.
  clear();
}

TileLayer::~TileLayer() {
  // The Tilemaps go with the layer; take them off the display list first.
  for (auto& [set, map] : tilemaps) {
    if (map && map->parent() == this) removeChild(map.get());
  }
}

void TileLayer::clear() {
  // The drawn tiles must go here: noTiles makes draw return before its own removal, and the old
  // scene would stay visible.
  for (auto& [set, map] : tilemaps) map->removeTiles();
  noTiles = true;
  rows.assign(static_cast<std::size_t>(numRows), std::vector<Tile*>(static_cast<std::size_t>(numCols), nullptr));
  autotileData.assign(static_cast<std::size_t>(numRows),
                      std::vector<std::int32_t>(static_cast<std::size_t>(numCols), 0));
}

void TileLayer::resize(std::int32_t newRows, std::int32_t newCols) {
  numRows = newRows < 0 ? 0 : newRows;
  numCols = newCols < 0 ? 0 : newCols;
  const auto r = static_cast<std::size_t>(numRows), c = static_cast<std::size_t>(numCols);
  rows.resize(r);
  autotileData.resize(r);
  // Runs after the row count has changed, so that added rows, which start empty, get their full
  // width too.
  for (auto& line : rows) line.resize(c, nullptr);
  for (auto& line : autotileData) line.resize(c, 0);
}

// Both arguments are ignored; the tiles move with the parent Layer, whose own position
// updatePosition sets.
void TileLayer::setPosition(double, double) {}

// Puts the collision grid into the engine as an invisible actor that gravity does not move.
// Without a grid or an engine nothing is added.
void TileLayer::mountGrid() {
  if (!grid || Engine::engine == nullptr) return;
  auto actor = std::make_unique<Actor>(Engine::engine, Engine::AUTO_ID, 1, 0, 0, -1, grid->get_width(), grid->get_height(),
                                       nullptr, std::make_shared<BehaviorValueMap>(), nullptr, nullptr, false, true,
                                       false, false, std::shared_ptr<collision::Mask>(grid), Engine::NO_PHYSICS);
  actor->setName("Terrain");
  actor->typeID = -1;
  actor->setVisible(false);
  actor->ignoreGravity = true;
  // Ownership passes to the engine here and the local pointer becomes null, so the group gets the
  // returned raw pointer.
  Actor* terrain = Engine::engine->adoptActor(std::move(actor));
  if (actor::Group* group = Engine::engine->getGroup(1)) group->addChild(terrain);
}

Tile* TileLayer::getTileAt(std::int32_t row, std::int32_t col) const {
  if (col < 0 || col >= numCols || row < 0 || row >= numRows) return nullptr;
  return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// Cells outside the grid are ignored. A caller that passes false for update leaves the neighbours'
// variants as they were and has to run updateAutotilesNear itself.
void TileLayer::setTileAt(std::int32_t row, std::int32_t col, Tile* tile, std::optional<bool> update) {
  if (col < 0 || col >= numCols || row < 0 || row >= numRows) return;
  if (noTiles && tile != nullptr) noTiles = false;
  bool doUpdate = update.value_or(true);
  if (doUpdate) {
    Tile* old = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // Looks depend on neighbours only for autotiles, so replacing one ordinary tile with another
    // skips the recomputation. The old tile counts as well, because removing an autotile exposes
    // the edges of those beside it.
    doUpdate = (old != nullptr && old->hasAutotiles()) || (tile != nullptr && tile->hasAutotiles());
  }
  // Written before the update, since updateAutotile compares against the cells as they are now.
  rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = tile;
  autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = 0;
  if (doUpdate) updateAutotilesNear(row, col);
}

void TileLayer::updateAutotile(std::int32_t row, std::int32_t col) {
  Tile* t = getTileAt(row, col);
  if (t == nullptr || !t->hasAutotiles()) return;
  std::int32_t flags = 0;
  for (const auto& [flag, offset] : autotileFlagPointMap) {
    const std::int32_t x = col + static_cast<std::int32_t>(offset.x);
    const std::int32_t y = row + static_cast<std::int32_t>(offset.y);
    // A neighbour outside the map sets no flag, so an autotile area running up to the map's edge
    // shows no border there.
    if (x < 0 || x >= numCols || y < 0 || y >= numRows) continue;
    // Sameness means the same Tile object. If just the three cells to the right differ, the flags
    // are 2 + 64 + 4 = 70 and the cell takes animIndex[70].
    if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != t) flags |= flag;
  }
  const auto& index = t->autotileFormat->animIndex;
  autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
      static_cast<std::size_t>(flags) < index.size() ? index[static_cast<std::size_t>(flags)] : 0;
}

// Covers the cell and its eight neighbours, as each of them has this cell among the neighbours its
// own flags are built from.
void TileLayer::updateAutotilesNear(std::int32_t row, std::int32_t col) {
  for (std::int32_t r = row - 1; r <= row + 1; ++r) {
    for (std::int32_t c = col - 1; c <= col + 1; ++c) {
      if (c >= 0 && c < numCols && r >= 0 && r < numRows) updateAutotile(r, c);
    }
  }
}

platform::Tilemap* TileLayer::getTilemap(const std::shared_ptr<platform::Tileset>& set) {
  for (auto& [key, map] : tilemaps) {
    // Comparing raw pointers is enough: a stored Tilemap keeps its tile set alive, so the address
    // cannot pass to another set while the entry exists.
    if (key == set.get()) return map.get();
  }
  auto map = std::make_unique<platform::Tilemap>(platform::toInt(Engine::sceneWidth * Engine::SCALE),
                                                 platform::toInt(Engine::sceneHeight * Engine::SCALE), set,
                                                 Config::antialias);
  platform::Tilemap* raw = map.get();
  tilemaps.emplace_back(set.get(), std::move(map));
  // Tilemaps stack in the order their sets are first drawn, so later sets lie in front.
  addChild(raw);
  return raw;
}

void TileLayer::dropStaleTilemaps() {
  // A Tilemap whose platform tile set nothing else holds any more belongs to graphics that
  // were unloaded or reloaded: it can never be drawn into again.
  for (auto it = tilemaps.begin(); it != tilemaps.end();) {
    const auto& set = it->second->tileset();
    // A count of 1 means the Tilemap is the sole holder left. The child is removed before the
    // erase, which destroys it.
    if (set && set.use_count() == 1) {
      if (it->second->parent() == this) removeChild(it->second.get());
      it = tilemaps.erase(it);
    } else {
      ++it;
    }
  }
}

void TileLayer::draw(std::int32_t viewX, std::int32_t viewY) {
  if (noTiles || scene == nullptr) return;
  // The visible tiles are added anew on each draw; without this the previous view's tiles would
  // pile up.
  for (auto& [set, map] : tilemaps) map->removeTiles();
  dropStaleTilemaps();
  const double tw = scene->tileWidth;
  const double th = scene->tileHeight;
  if (tw <= 0 || th <= 0) return;
  const std::int32_t x0 = platform::toInt(std::floor(static_cast<double>(viewX)) / Engine::SCALE / tw);
  const std::int32_t y0 = platform::toInt(std::floor(static_cast<double>(viewY)) / Engine::SCALE / th);
  // The 2 extra columns cover cells cut by the left and right edges. With viewX 100, SCALE 1,
  // 32-pixel tiles and a 640-pixel screen, x0 is 3 and x1 is 25, so columns 3 to 24 are drawn if
  // the map has them.
  const std::int32_t x1 = std::min(x0 + platform::toInt(Engine::screenWidth / tw) + 2, numCols);
  const std::int32_t y1 = std::min(y0 + platform::toInt(Engine::screenHeight / th) + 2, numRows);
  if (y0 >= y1) return;
  for (std::int32_t y = y0; y < y1; ++y) {
    // A view starting left of or above the map gives negative cells, which are skipped rather than
    // used as indexes.
    if (y < 0) continue;
    for (std::int32_t x = x0; x < x1; ++x) {
      if (x < 0) continue;
      Tile* t = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      if (t == nullptr) continue;
      const std::int32_t setID = t->parent != nullptr ? t->parent->ID : 0;
      const std::int64_t key = tileKey(setID, t->tileID);
      if (t->updateSource || cacheSource.find(key) == cacheSource.end()) {
        // Lowering the flag at the first cell lets other cells with the same tile reuse the entry
        // in this pass.
        t->updateSource = false;
        // A tile with its own strip or variants takes the rectangle from its current frame; one
        // without takes it from the tileset's sheet.
        cacheSource[key] = (t->pixels || t->hasAutotiles() || t->parent == nullptr)
                               ? t->getSource(tw, th)
                               : t->parent->getImageSourceForTile(t->tileID, tw, th);
      }
      // An autotile shows the variant its cell names, at the autotile's own frame (variants are
      // not stepped themselves). A value the variants do not have shows the default look.
      std::int32_t frame = t->currFrame;
      if (t->hasAutotiles()) {
        std::int32_t v = autotileData[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        if (v < 0 || static_cast<std::size_t>(v) >= t->autotiles.size()) v = t->autotileFormat->defaultAnimationIndex;
        // The default index may be out of range as well. Variant 0 is there to fall back on,
        // because hasAutotiles means the list is not empty.
        if (v < 0 || static_cast<std::size_t>(v) >= t->autotiles.size()) v = 0;
        // From here on t is the variant, so the data tested below is the composed strip and not
        // the autotile's own.
        t = t->autotiles[static_cast<std::size_t>(v)].get();
      }
      // Positions are in scaled scene pixels, not relative to the view: column 3 of 32-pixel tiles
      // at SCALE 2 lies at 192.
      const double px = x * tw * Engine::SCALE;
      const double py = y * th * Engine::SCALE;
      if (t->data) {
        // Rectangles were added to the strip in frame order, so the frame number serves as the
        // tile number in the set.
        getTilemap(t->data)->addTile(frame, px, py);
      } else if (t->parent != nullptr && t->parent->flTileset) {
        auto it = t->parent->sheetMap.find(t->tileID);
        // A sheet tile is found by its tile ID; one missing from sheetMap shows entry 0. A tile
        // with neither a strip nor a loaded sheet is left out.
        getTilemap(t->parent->flTileset)->addTile(it != t->parent->sheetMap.end() ? it->second : 0, px, py);
      }
    }
  }
  // Every tile on screen now shows its current frame; an animated tile out of view needs no
  // redraw until its next frame change (or until the camera brings it into view).
  if (scene->animatedTiles) {
    for (Tile* t : *scene->animatedTiles) t->updateSource = false;
  }
}

void TileLayer::updateScale() {
  // A Tilemap's box is fixed when it is made: each one is replaced, in its place among the
  // children, by one of the new size holding the same tiles.
  const int w = platform::toInt(Engine::sceneWidth * Engine::SCALE);
  const int h = platform::toInt(Engine::sceneHeight * Engine::SCALE);
  for (auto& [set, map] : tilemaps) {
    auto fresh = std::make_unique<platform::Tilemap>(w, h, map->tileset(), map->smoothing());
    for (int i = 0; i < map->numTiles(); ++i) {
      const platform::Tile* t = map->getTileAt(i);
      // Tile positions are copied as they stand; the next draw works them out again with the
      // current SCALE.
      fresh->addTile(t->id, t->x, t->y, t->scaleX, t->scaleY, t->rotation);
    }
    if (map->parent() == this) {
      // The index is read before the removal, because the old Tilemap has no place among the
      // children afterwards.
      const int index = getChildIndex(map.get());
      removeChild(map.get());
      addChildAt(fresh.get(), index);
    }
    // Destroys the old Tilemap, by now off the display list. The key stays valid, since the new
    // one uses the same tile set.
    map = std::move(fresh);
  }
}

// Entries carry IDs and not tiles, so without this a later tile with the same IDs would find the
// earlier one's rectangle.
void TileLayer::resetStatics() { cacheSource.clear(); }

KETTRIN_REGISTER(TileLayer, "com.kettrin.models.scene.TileLayer", ::platform::NoBase) {
  c.field("layerID", &TileLayer::layerID);
  // The counts and the cells stay in step: a count written by name resizes the cells, keeping
  // those inside both sizes (new cells are empty); a negative count is 0.
  c.property(
      "numRows", [](const TileLayer& l) { return platform::Value(l.numRows); },
      [](TileLayer& l, const platform::Value& v) {
        const auto n = platform::ValueConvert<std::int32_t>::from(v);
        // Only a count that grows can ask for more than the limits allow.
        if (n > l.numRows) utils::ByNameLimits::checkGrid("TileLayer", n, l.numCols);
        // Runs after the limit check, so if that throws, the grid keeps its old size. Shrinking
        // skips the check: writing -3 over 10 goes straight to resize, which makes it 0.
        l.resize(n, l.numCols);
      },
      "int");
  c.property(
      "numCols", [](const TileLayer& l) { return platform::Value(l.numCols); },
      [](TileLayer& l, const platform::Value& v) {
        const auto n = platform::ValueConvert<std::int32_t>::from(v);
        if (n > l.numCols) utils::ByNameLimits::checkGrid("TileLayer", l.numRows, n);
        // Going from 10 to 12 columns keeps columns 0 to 9 and adds 10 and 11 with null tiles and
        // autotile value 0.
        l.resize(l.numRows, n);
      },
      "int");
  c.field("noTiles", &TileLayer::noTiles);
  c.method("getTileAt", &TileLayer::getTileAt);
  c.method("clear", &TileLayer::clear);
}

}  // namespace kettrin::models::scene
