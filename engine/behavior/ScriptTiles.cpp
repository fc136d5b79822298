// The static scripting interface over the tiles of the scene's actor layers: reading cells,
// placing and removing tiles with their collision, and the tile a collision touched.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/CollisionPoint.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/utils/LazyIntMap.h"
#include "engine/utils/LazyStringMap.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Value.h"

namespace kettrin::behavior {

using models::Actor;
using models::scene::Layer;
using models::scene::Tile;
using models::scene::TileLayer;
using models::scene::Tileset;
using models::scene::layers::RegularLayer;

namespace {

// The tile layer of an actor layer; null for any other layer.
TileLayer* tilesOf(RegularLayer* layer) {
  // A null layer survives the cast as null, so callers need only test the result. The pointer is
  // borrowed: the layer still owns its tiles.
  auto* l = dynamic_cast<Layer*>(layer);
  return l != nullptr ? l->tiles.get() : nullptr;
}

// A collisionID of -1 marks a tile without collision. Null is accepted so that the result of a
// cell lookup can be passed straight in.
bool isSolid(const Tile* tile) { return tile != nullptr && tile->collisionID != -1; }

// "ID-x-y-layerID", whole numbers written without a fraction.
std::string tileKey(double x, double y, int32_t layerID) {
  // The position is in pixels, x before y, not row and column: column 3, row 2 on layer 1 with
  // 32-pixel tiles gives "ID-96-64-1". createDynamicTile files actors under this key and
  // removeTileAt rebuilds it to find them, so both must arrive at the same text.
  return "ID-" + platform::Value(x).toString() + "-" + platform::Value(y).toString() + "-" + std::to_string(layerID);
}

// The tile's collision shape, copied and scaled from the 32-pixel design size to the tile
// size; null when the game has no shape of that ID.
std::shared_ptr<physics::KpShape> scaledTileShape(int32_t collisionID, int32_t tileWidth, int32_t tileHeight) {
  models::GameModel* model = models::GameModel::get();
  if (model == nullptr) return nullptr;
  auto it = model->shapes.find(collisionID);
  if (it == model->shapes.end() || !it->second) {
    KLOG("No collision shape " + std::to_string(collisionID) + " for a tile");
    return nullptr;
  }
  const physics::KpPolygonShape& source = *it->second;
  std::vector<physics::KpVec2> vertices;
  vertices.reserve(static_cast<std::size_t>(source.getVertexCount()));
  for (int32_t i = 0; i < source.getVertexCount(); ++i) {
    const physics::KpVec2& v = source.getVertices()[static_cast<std::size_t>(i)];
    // 0.03125 is 1/32. On a 48 by 64 tile the design vertex (32, 16) becomes (48, 32). The scaled
    // vertices go into a new polygon, so the game model's shape, which other tiles of that ID also
    // use, stays unchanged.
    vertices.emplace_back(v.x * tileWidth * 0.03125, v.y * tileHeight * 0.03125);
  }
  auto polygon = std::make_shared<physics::KpPolygonShape>();
  polygon->setAsArray(vertices);
  return polygon;
}

}  // namespace

TileLayer* Script::getTileLayerAt(RegularLayer* layer) { return tilesOf(layer); }

int32_t Script::getTilesetIDByName(const std::string& name) {
  Data* data = Data::get();
  if (data == nullptr || !data->resourceMap) return -1;
  // A resource of another kind fails the cast and gives -1, just as an unknown name does.
  auto* set = dynamic_cast<Tileset*>(data->resourceMap->get(name).get());
  return set != nullptr ? set->ID : -1;
}

void Script::setTileAt(int32_t row, int32_t col, RegularLayer* layer, int32_t tilesetID, int32_t tileID) {
  TileLayer* tiles = tilesOf(layer);
  if (tiles == nullptr) return;
  // The tileset first: an unknown one leaves the cell as it is.
  Data* data = Data::get();
  Tileset* set = data != nullptr && data->resources ? dynamic_cast<Tileset*>(data->resources->get(tilesetID).get())
                                                    : nullptr;
  if (set == nullptr) {
    KLOG("setTileAt: " + std::to_string(tilesetID) + " is no tileset; the cell is left as it is");
    return;
  }
  // This has to come before the new tile is written, because removeTileAt reads the old tile from
  // the cell to decide whether there is collision to take away.
  removeTileAt(row, col, layer);
  Tile* tile = set->getTile(tileID);
  // When the tileset gives null for tileID, the cell ends up empty and the steps for animation and
  // collision are skipped.
  tiles->setTileAt(row, col, tile);
  if (tile != nullptr) {
    if (tile->pixels && tile->durations.size() > 1 && engine != nullptr && engine->animatedTiles) {
      auto& animated = *engine->animatedTiles;
      // One Tile object can stand in many cells, so it is listed only once however often it is
      // placed.
      if (std::find(animated.begin(), animated.end(), tile) == animated.end()) animated.push_back(tile);
    }
    // The cell is read back so that collision is made only if the layer really holds the tile now.
    if (isSolid(tile) && tiles->getTileAt(row, col) == tile) {
      const int32_t tileWidth = getTileWidth();
      const int32_t tileHeight = getTileHeight();
      if (Engine::NO_PHYSICS) {
        // The grid takes column before row, the reverse of the tile layer's order.
        if (tiles->grid) tiles->grid->setTile(col, row, true);
      } else {
        // The cell's corner in pixels becomes the actor's position and part of its key. If no
        // shape was found, createDynamicTile logs that and returns, and the tile stays in its cell
        // without a collision actor.
        createDynamicTile(scaledTileShape(tile->collisionID, tileWidth, tileHeight), col * tileWidth,
                          row * tileHeight, layer->ID, tileWidth, tileHeight);
      }
    }
  }
  if (engine != nullptr) engine->tileUpdated = true;
}

void Script::removeTileAt(int32_t row, int32_t col, RegularLayer* layer) {
  TileLayer* tiles = tilesOf(layer);
  if (tiles == nullptr) return;
  Tile* tile = tiles->getTileAt(row, col);
  if (tile == nullptr) return;
  // Collision goes first, while the tile that tells whether there is any is still in the cell.
  if (isSolid(tile)) {
    if (Engine::NO_PHYSICS) {
      if (tiles->grid) tiles->grid->clearTile(col, row);
    } else if (engine != nullptr && engine->dynamicTiles) {
      auto it = engine->dynamicTiles->find(tileKey(col * getTileWidth(), row * getTileHeight(), layer->ID));
      if (it != engine->dynamicTiles->end()) {
        // The actor is read out before the erase, which invalidates the iterator. A solid tile
        // with no entry in the map simply has its cell cleared.
        Actor* actor = it->second.as<Actor>();
        engine->dynamicTiles->erase(it);
        if (actor != nullptr) engine->removeActor(actor);
      }
    }
  }
  tiles->setTileAt(row, col, nullptr);
  if (engine != nullptr) engine->tileUpdated = true;
}

void Script::createDynamicTile(std::shared_ptr<physics::KpShape> shape, double x, double y, int32_t layerID,
                               double width, double height) {
  if (engine == nullptr) return;
  if (!shape) {
    KLOG("createDynamicTile: no shape given; no tile made");
    return;
  }
  if (!engine->dynamicTiles) engine->dynamicTiles = std::make_shared<std::map<std::string, platform::Value>>();
  const std::string key = tileKey(x, y, layerID);
  // A tile already filed under the key would otherwise stay in the world, out of reach.
  auto old = engine->dynamicTiles->find(key);
  if (old != engine->dynamicTiles->end()) {
    Actor* previous = old->second.as<Actor>();
    engine->dynamicTiles->erase(old);
    if (previous != nullptr) engine->removeActor(previous);
  }
  auto made = std::make_unique<Actor>(engine, Engine::AUTO_ID, models::GameModel::TERRAIN_ID, x, y, layerID, width,
                                      height, nullptr, std::make_shared<models::BehaviorValues>(), nullptr, nullptr,
                                      false, true, false, false, models::ActorShape(std::move(shape)));
  // Ownership passes to the engine here; the pointer that comes back is used to finish the setup
  // and to file the actor under its key.
  Actor* actor = engine->adoptActor(std::move(made));
  actor->setName("Terrain");
  actor->setVisible(false);
  (*engine->dynamicTiles)[key] = platform::Value(actor);
}

Tile* Script::getTileAt(int32_t row, int32_t col, RegularLayer* layer) {
  TileLayer* tiles = tilesOf(layer);
  return tiles != nullptr ? tiles->getTileAt(row, col) : nullptr;
}

bool Script::tileExistsAt(int32_t row, int32_t col, RegularLayer* layer) { return getTileAt(row, col, layer) != nullptr; }

bool Script::tileCollisionAt(int32_t row, int32_t col, RegularLayer* layer) {
  // With a layer given, only that layer counts. A null layer means a search through the
  // interactive layers, unlike getTileAt, which answers null for it.
  if (layer != nullptr) return isSolid(getTileAt(row, col, layer));
  if (engine == nullptr || !engine->interactiveLayers) return false;
  for (Layer* l : *engine->interactiveLayers) {
    if (isSolid(getTileAt(row, col, l))) return true;
  }
  return false;
}

int32_t Script::getTilePosition(std::optional<int32_t> axis, double value) {
  // Axis 0 divides by the tile width and gives a column; any other axis, or none, divides by the
  // height and gives a row.
  const int32_t size = axis && *axis == 0 ? getTileWidth() : getTileHeight();
  if (size <= 0) return 0;
  // Flooring before the conversion keeps negative positions out of cell 0: with 32-pixel tiles, 31
  // gives 0, 32 gives 1 and -1 gives -1.
  return platform::toInt(std::floor(value / size));
}

int32_t Script::getTileIDAt(int32_t row, int32_t col, RegularLayer* layer) {
  Tile* tile = getTileAt(row, col, layer);
  return tile != nullptr ? tile->tileID : -1;
}

int32_t Script::getTileColIDAt(int32_t row, int32_t col, RegularLayer* layer) {
  Tile* tile = getTileAt(row, col, layer);
  // -1 stands both for an empty cell and for a tile without collision; tileExistsAt tells them
  // apart.
  return tile != nullptr ? tile->collisionID : -1;
}

std::string Script::getTileDataAt(int32_t row, int32_t col, RegularLayer* layer) {
  Tile* tile = getTileAt(row, col, layer);
  // An empty string can mean no tile or a tile with empty metadata.
  return tile != nullptr ? tile->metadata : std::string();
}

int32_t Script::getTilesetIDAt(int32_t row, int32_t col, RegularLayer* layer) {
  Tile* tile = getTileAt(row, col, layer);
  return tile != nullptr && tile->parent != nullptr ? tile->parent->ID : -1;
}

Tile* Script::getTileForCollision(models::actor::Collision* collision, models::actor::CollisionPoint* point) {
  if (collision == nullptr || point == nullptr) return nullptr;
  if (!collision->thisCollidedWithTile && !collision->otherCollidedWithTile) return nullptr;
  // Adding 0.5 and flooring rounds to the nearest whole number, so a normal component that comes
  // to less than half a unit after conversion counts as zero below.
  double normalX = std::floor(Engine::toPixelUnits(point->normalX) + 0.5);
  double normalY = std::floor(Engine::toPixelUnits(point->normalY) + 0.5);
  double x = std::floor(Engine::toPixelUnits(point->x) + 0.5);
  double y = std::floor(Engine::toPixelUnits(point->y) + 0.5);
  // The normal is turned round when this side is the tile, so that in both cases a negative
  // component below means the tile lies to the left or above.
  if (collision->thisCollidedWithTile) {
    normalX = -normalX;
    normalY = -normalY;
  }
  const int32_t tileWidth = getTileWidth();
  const int32_t tileHeight = getTileHeight();
  // A point exactly on a tile edge floors to the tile on its right. With 32-pixel tiles, x = 96
  // gives column 3, but a tile on the left is column 2, which 95 reaches. The exact test for zero
  // works because x was rounded to a whole number above; y is handled the same way for rows.
  if (normalX < 0 && tileWidth > 0 && std::fmod(x, tileWidth) == 0) x -= 1;
  if (normalY < 0 && tileHeight > 0 && std::fmod(y, tileHeight) == 0) y -= 1;
  const int32_t col = getTilePosition(0, x);
  const int32_t row = getTilePosition(1, y);
  if (engine == nullptr || !engine->interactiveLayers) return nullptr;
  for (Layer* l : *engine->interactiveLayers) {
    Tile* tile = getTileAt(row, col, l);
    // The first solid tile in the order of the layers wins; tiles without collision are passed
    // over, since they cannot be what was touched.
    if (isSolid(tile)) return tile;
  }
  return nullptr;
}

std::string Script::getTileDataForCollision(models::actor::Collision* collision, models::actor::CollisionPoint* point) {
  Tile* tile = getTileForCollision(collision, point);
  return tile != nullptr ? tile->metadata : std::string();
}

}  // namespace kettrin::behavior
