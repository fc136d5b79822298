// Scene: the tile file's layer blocks, the layer list and the colour background.
#include <cmath>
#include <map>

#include "engine/Engine.h"
#include "engine/graphics/BlendModes.h"
#include "engine/io/mbs/scene/layers/MbsColorBackground.h"
#include "engine/io/mbs/scene/layers/MbsGradientBackground.h"
#include "engine/io/mbs/scene/layers/MbsImageBackground.h"
#include "engine/io/mbs/scene/layers/MbsInteractiveLayer.h"
#include "engine/io/mbs/scene/layers/MbsLayer.h"
#include "engine/models/Scene.h"
#include "engine/models/background/ColorBackground.h"
#include "engine/models/background/GradientBackground.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/ResourceLookup.h"
#include "engine/models/scene/SceneTileFile.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models {

using namespace kettrin::io::mbs;
using scene::SceneTileFile;
using scene::Tile;
using scene::TileLayer;
using scene::Tileset;

namespace {

// Counts whole tiles: a scene 650 wide with tiles of 32 has 20 columns, and the remaining 10
// belong to no cell. load has already refused tile sizes of 0 or less, so the division is defined.
std::int32_t columnsOf(const Scene& s) {
  return platform::toInt(std::floor(static_cast<double>(s.sceneWidth) / s.tileWidth));
}
std::int32_t rowsOf(const Scene& s) {
  return platform::toInt(std::floor(static_cast<double>(s.sceneHeight) / s.tileHeight));
}

// Fills one tile layer from the runs of its block.
std::shared_ptr<TileLayer> fillTileLayer(Scene& s, const SceneTileFile::Block& block, const std::string& fileName) {
  const std::int32_t numCols = columnsOf(s);
  const std::int32_t numRows = rowsOf(s);
  auto layer = std::make_shared<TileLayer>(block.layerID, &s, numCols, numRows);
  // The grid takes the scene and tile sizes themselves, where the TileLayer above takes counts of
  // cells.
  layer->grid = std::make_shared<collision::Grid>(s.sceneWidth, s.sceneHeight, s.tileWidth, s.tileHeight);
  // A layer without cells has to leave here: with numCols at 0 the loop below would still write to
  // column 0 before it tests for the end of the row.
  if (block.runs.empty() || numCols <= 0 || numRows <= 0) return layer;

  // Each tileset once per block: looked up (and, when it is of the wrong kind, reported) once.
  std::map<std::int16_t, Tileset*> tilesets;
  // A tileset of -1 stands for empty cells. For other IDs the result is remembered even when it is
  // null, so a bad ID costs one lookup and at most one log line per block.
  auto tilesetOf = [&](std::int16_t id) -> Tileset* {
    if (id == -1) return nullptr;
    auto it = tilesets.find(id);
    if (it != tilesets.end()) return it->second;
    Resource* r = scene::findResource(id);
    auto* set = dynamic_cast<Tileset*>(r);
    if (r != nullptr && set == nullptr) {
      KLOG_ERROR(fileName + ": layer " + std::to_string(block.layerID) + " names resource " + std::to_string(id) +
                 ", which is not a tileset; its cells are left empty");
    }
    tilesets.emplace(id, set);
    return set;
  };

  // The runs fill the layer row by row, and this cursor carries over from one run to the next.
  // With 20 columns, a first run of 25 cells fills row 0 and the first five cells of row 1, and
  // the next run begins at row 1, column 5.
  std::int32_t row = 0, column = 0;
  for (const SceneTileFile::Run& run : block.runs) {
    if (row >= numRows) break;  // every further cell lies outside the layer
    Tileset* set = tilesetOf(run.tileset);
    // A negative value n is turned into -(n + 1), so -1 gives 0 and -5 gives 4; values from 0 up
    // are used as they are.
    const std::int32_t autotile = run.autotile < 0 ? -(run.autotile + 1) : run.autotile;
    // Looked up once, as all cells of a run share one tile. It is null when the tileset is
    // missing.
    Tile* tile = set != nullptr ? set->getTile(run.tile) : nullptr;
    for (std::int32_t n = 0; n < run.length && row < numRows; ++n) {
      if (tile == nullptr) {
        // Empty cells go through the same loop, since the cursor has to move past them for later
        // tiles to land in their places.
        layer->setTileAt(row, column, nullptr, false);
      } else {
        layer->setTileAt(row, column, tile, false);
        layer->autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = autotile;
        // Mind the order of arguments: the grid takes the column first, setTileAt the row. A
        // negative collisionID leaves the grid cell unset.
        if (tile->collisionID >= 0) layer->grid->setTile(column, row, true);
        // More than one duration marks an animated tile. The list is shared by all layers of the
        // scene, hence the search: a tile used in many cells or layers is entered once.
        if (tile->durations.size() > 1) {
          auto& list = *s.animatedTiles;
          if (std::find(list.begin(), list.end(), tile) == list.end()) list.push_back(tile);
        }
      }
      if (++column >= numCols) {
        column = 0;
        ++row;
      }
    }
  }
  return layer;
}

}  // namespace

// Builds the tile layers by ID, without names, order or opacity, which readAllLayers adds from the
// records. With no bytes or no layers the table is empty, not null.
std::shared_ptr<Scene::TileLayerTable> Scene::readRawLayers(TileBytes* bytes, std::int32_t count) {
  auto table = std::make_shared<TileLayerTable>();
  if (bytes == nullptr || count <= 0) return table;
  if (!animatedTiles) animatedTiles = std::make_shared<TileList>();
  // The whole file is checked before any layer is built from it.
  const std::uint8_t* data = bytes->data.data() + std::min(bytes->position, bytes->data.size());
  // The position is capped at the length of the data, because the unsigned subtraction would
  // otherwise wrap to a huge size. Position 120 in 100 bytes gives a size of 0.
  const std::size_t size = bytes->data.size() - std::min(bytes->position, bytes->data.size());
  std::vector<SceneTileFile::Block> blocks = SceneTileFile::read(data, size, count, bytes->name);
  // Moves the position past what was read: 4 bytes per layer, then 8 per block and 8 per run. Two
  // layers with 3 and 5 runs take 8 + 32 + 48 = 88 bytes.
  std::size_t consumed = 4 * static_cast<std::size_t>(count);
  for (const auto& block : blocks) consumed += 8 + 8 * block.runs.size();
  bytes->position += consumed;
  for (const auto& block : blocks) (*table)[block.layerID] = fillTileLayer(*this, block, bytes->name);
  return table;
}

// Builds one layer from a single block at the current position, with the same filling code as
// readRawLayers. It makes the animated tile list if there is none, because filling dereferences
// it.
std::shared_ptr<TileLayer> Scene::readRawLayer(TileBytes& bytes, std::int32_t length) {
  if (!animatedTiles) animatedTiles = std::make_shared<TileList>();
  SceneTileFile::Block block =
      SceneTileFile::readBlock(bytes.data.data(), bytes.data.size(), bytes.position, length, bytes.name, 0);
  return fillTileLayer(*this, block, bytes.name);
}

// Sorts the records by class: colour and gradient backgrounds go to colorBackground, interactive
// layers are joined to their tiles from raw, and image backgrounds become layers without tiles.
// Other records are skipped.
std::shared_ptr<Scene::LayerTable> Scene::readAllLayers(MbsDynamicList& list, const TileLayerTable& raw) {
  auto table = std::make_shared<LayerTable>();
  for (std::int32_t i = 0; i < list.length(); ++i) {
    MbsDynamic value = list.readObject();
    auto record = value.as<MbsObject>();
    if (!record) continue;
    if (dynamic_cast<MbsColorBackground*>(record.get()) || dynamic_cast<MbsGradientBackground*>(record.get())) {
      // There is one colour background per scene, so a later record replaces an earlier one.
      colorBackground = readColorBackground(*record);
      continue;
    }
    auto* layerRecord = dynamic_cast<MbsLayer*>(record.get());
    if (layerRecord == nullptr) continue;
    const std::int32_t id = layerRecord->getId();
    const std::string layerName(layerRecord->getName());
    const std::int32_t order = layerRecord->getOrder();
    const double sfx = layerRecord->getScrollFactorX();
    const double sfy = layerRecord->getScrollFactorY();
    // The record holds a percentage: 75 becomes 0.75.
    const double opacity = layerRecord->getOpacity() / 100.0;
    // A name without a platform mode draws normally.
    const int blend = graphics::BlendModes::get(layerRecord->getBlendmode()).value_or(10);
    if (dynamic_cast<MbsInteractiveLayer*>(layerRecord)) {
      std::shared_ptr<TileLayer> tiles;
      if (auto it = raw.find(id); it != raw.end()) tiles = it->second;
      // An interactive layer with no block in the tile file still gets a tile layer of the scene's
      // size, so the code after this need not test for null.
      if (!tiles) tiles = std::make_shared<TileLayer>(id, this, columnsOf(*this), rowsOf(*this));
      tiles->setName(layerName);
      (*table)[id] = std::make_shared<scene::Layer>(id, layerName, order, sfx, sfy, opacity, blend, tiles);
    } else if (auto* image = dynamic_cast<MbsImageBackground*>(layerRecord)) {
      (*table)[id] = std::make_shared<scene::layers::BackgroundLayer>(id, layerName, order, sfx, sfy, opacity, blend,
                                                                      image->getResourceID(), image->getCustomScroll());
    }
  }
  return table;
}

// Gives null for a record of another class; readAllLayers tests the class before it calls this.
std::shared_ptr<Background> Scene::readColorBackground(const MbsObject& r) {
  if (auto* color = dynamic_cast<const MbsColorBackground*>(&r)) {
    return std::make_shared<background::ColorBackground>(color->getColor());
  }
  if (auto* gradient = dynamic_cast<const MbsGradientBackground*>(&r)) {
    return std::make_shared<background::GradientBackground>(gradient->getColor1(), gradient->getColor2());
  }
  return nullptr;
}

}  // namespace kettrin::models
