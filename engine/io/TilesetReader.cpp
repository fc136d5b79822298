/*
 * Builds a Tileset in which a tile's index is its ID, and offers the reading of single tiles to
 * scripts too. read creates the tileset first, since each tile is made with a pointer to it, then
 * checks the IDs, calls readTile and stores the result. readTile looks autotile formats up in
 * GameModel, so these have to be there before tilesets are read. Graphics are loaded once the
 * tiles are in place, and only for an active atlas.
 */
#include "engine/io/TilesetReader.h"

#include <cmath>

#include "engine/io/RecordValue.h"
#include "engine/io/mbs/scene/MbsTile.h"
#include "engine/io/mbs/scene/MbsTileset.h"
#include "engine/models/GameModel.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/Tileset.h"
#include "platform/runtime/Log.h"

namespace kettrin::io {

using models::scene::Tile;
using models::scene::Tileset;

bool TilesetReader::accepts(std::string_view type) const {
  return type == mbs::MbsTileset::descriptor()->getName();
}

std::shared_ptr<models::Resource> TilesetReader::read(const mbs::MbsDynamic& record) {
  auto r = record.as<mbs::MbsTileset>();
  if (!r) return nullptr;
  const std::int32_t across = r->getAcross();
  const std::int32_t down = r->getDown();
  const std::int32_t tileWidth = r->getTileWidth();
  const std::int32_t tileHeight = r->getTileHeight();
  const bool readable = r->getReadableImages();
  const std::int32_t id = r->getId();
  const std::int32_t atlasID = r->getAtlasID();
  auto tileset = std::make_shared<Tileset>(id, atlasID, std::string(r->getName()), across, down, tileWidth, tileHeight,
                                           readable);
  auto& tiles = r->getTiles();
  for (std::int32_t i = 0; i < tiles.length(); ++i) {
    mbs::MbsTile& t = tiles.getNextObject();
    const std::int32_t tileID = t.getId();
    // A negative ID cannot be an index, so the tile is passed over without a message.
    if (tileID < 0) continue;
    // The limit also bounds the resize below, where a single huge ID would otherwise allocate a
    // slot for every number up to it.
    if (tileID > MAX_TILE_ID) {
      KLOG_ERROR("Tileset " + std::to_string(id) + ": tile ID " + std::to_string(tileID) +
                 " is beyond what a scene can place (" + std::to_string(MAX_TILE_ID) + "); the tile is dropped");
      continue;
    }
    auto tile = readTile(t, tileset.get());
    // Tiles may come in any order and with gaps: with 3 slots, tile 7 grows the vector to 8, and
    // slots 3 to 6 stay null until a tile with that ID arrives. Code that walks the tiles has to
    // expect null.
    if (tileset->tiles.size() <= static_cast<std::size_t>(tileID)) tileset->tiles.resize(static_cast<std::size_t>(tileID) + 1);
    tileset->tiles[static_cast<std::size_t>(tileID)] = std::move(tile);
  }
  if (tileset->isAtlasActive()) tileset->loadGraphics();
  return tileset;
}

std::unique_ptr<Tile> TilesetReader::readTile(mbs::MbsTile& record, Tileset* tileset) {
  const std::int32_t tileID = record.getId();
  const std::int32_t collisionID = record.getCollision();
  std::string metadata(record.getMetadata());
  const std::int32_t frameIndex = record.getFrames();
  std::vector<std::int32_t> durations;
  auto& list = record.getDurations();
  // A negative length cast to size_t would ask for an enormous reserve, hence the floor at 0.
  durations.reserve(static_cast<std::size_t>(std::max(0, list.length())));
  for (std::int32_t i = 0; i < list.length(); ++i) {
    // A time of 47 is kept as 40, and one from 1 to 9 becomes 0.
    const std::int32_t d = list.readInt();
    // Frame times go by the engine's 10 ms step: rounded down to a multiple of 10.
    durations.push_back(static_cast<std::int32_t>(std::floor(d / 10.0) * 10));
  }
  std::shared_ptr<models::scene::AutotileFormat> format;
  // -1 stands for no autotile. An ID that GameModel does not know leaves format null as well,
  // without a message.
  if (const std::int32_t formatID = record.getAutotile(); formatID != -1) {
    const auto& formats = models::GameModel::get()->autotileFormats;
    if (auto it = formats.find(formatID); it != formats.end()) format = it->second;
  }
  std::shared_ptr<std::map<std::int32_t, std::int32_t>> merge;
  auto& mergeList = record.getAutotileMerge();
  // With nothing to merge the pointer stays null instead of holding an empty map. Otherwise the
  // map serves as a set with each key as its own value: 3, 5, 3 gives 3 to 3 and 5 to 5.
  if (mergeList.length() > 0) {
    merge = std::make_shared<std::map<std::int32_t, std::int32_t>>();
    for (std::int32_t i = 0; i < mergeList.length(); ++i) {
      const std::int32_t m = mergeList.readInt();
      (*merge)[m] = m;
    }
  }
  return std::make_unique<Tile>(tileID, collisionID, std::move(metadata), frameIndex, std::move(durations), format,
                                std::move(merge), tileset);
}

// By name, readTile takes a tile record value and the tileset value; anything else gives null.
// The tile made is kept by the value that holds it.
KETTRIN_REGISTER(TilesetReader, "com.kettrin.io.TilesetReader", AbstractReader) {
  c.method("readTile", [](TilesetReader& r, std::span<const platform::Value> args) {
    // The argument count is tested before each access, so a call with too few arguments also gives
    // null.
    const RecordValue* record = args.empty() ? nullptr : args[0].as<RecordValue>();
    auto* tile = record ? record->as<mbs::MbsTile>() : nullptr;
    auto* tileset = args.size() > 1 ? args[1].as<Tileset>() : nullptr;
    if (!tile || !tileset) return platform::Value();
    // The tile is made with the tileset's pointer but, unlike in read, is not stored in its tiles.
    return platform::Value(std::shared_ptr<Tile>(r.readTile(*tile, tileset)));
  });
}

}  // namespace kettrin::io
