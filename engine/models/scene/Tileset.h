#pragma once
// A tileset resource: one sheet image holding its tiles' frames, plus one Tile per tile ID.
// Loading builds a bordered copy of the sheet (each frame framed by a copy of its edge
// pixels) as a platform tile set, with one rectangle per tile.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/models/Resource.h"
#include "engine/models/scene/Tile.h"
#include "platform/geom/Rectangle.h"

namespace platform {
class BitmapData;
class Tileset;
}  // namespace platform

namespace kettrin::models::scene {

class Tileset : public Resource {
 public:
  Tileset(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t framesAcross,
          std::int32_t framesDown, std::int32_t tileWidth, std::int32_t tileHeight, bool readableImages,
          std::vector<std::unique_ptr<Tile>> tiles = {});
  ~Tileset() override;

  void loadGraphics() override;
  void unloadGraphics() override;
  // -1 reloads the whole tileset, any other value the images of that tile only.
  void reloadGraphics(std::int32_t tileID) override;

  void setupFLTileset();
  std::shared_ptr<platform::BitmapData> convertPixels(const platform::BitmapData& image) const;
  platform::Rectangle getImageSourceForTile(std::int32_t tileID, double width, double height) const;

  // The tile with that ID, or null.
  Tile* getTile(std::int32_t tileID) const;

  std::int32_t framesAcross;
  std::int32_t framesDown;
  std::int32_t tileWidth;
  std::int32_t tileHeight;
  std::vector<std::unique_ptr<Tile>> tiles;
  bool readableImages;
  std::shared_ptr<platform::BitmapData> pixels;
  bool graphicsLoaded = false;
  std::shared_ptr<platform::Tileset> flTileset;
  std::map<std::int32_t, std::int32_t> sheetMap;

  static platform::Rectangle temp;
};

}  // namespace kettrin::models::scene
