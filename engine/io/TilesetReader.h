#pragma once
// Builds a Tileset with its tiles from an "MbsTileset" record of the resource data.
#include <memory>
#include <string_view>

#include "engine/io/AbstractReader.h"

namespace kettrin::io::mbs {
class MbsTile;
}
namespace kettrin::models::scene {
class Tile;
class Tileset;
}  // namespace kettrin::models::scene

namespace kettrin::io {

class TilesetReader : public AbstractReader {
  KETTRIN_REFLECTED(TilesetReader)

 public:
  // Tile IDs at or above this are dropped: the scene tile file cannot name them (its tile
  // index is 16-bit), and a corrupt ID must not size the tile array.
  static constexpr std::int32_t MAX_TILE_ID = 32767;

  bool accepts(std::string_view type) const override;
  std::shared_ptr<models::Resource> read(const mbs::MbsDynamic& record) override;
  std::unique_ptr<models::scene::Tile> readTile(mbs::MbsTile& record, models::scene::Tileset* tileset);
};

}  // namespace kettrin::io
