// The scripting interface over the tiles of a running scene: cells read, set and removed with
// their collision (dynamic tiles with the physics engine, the collision grid without it), and
// the tile that a collision touched.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/CollisionPoint.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/utils/LazyIntMap.h"
#include "engine_Support.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpWorld.h"
#include "platform/bitmap/BitmapData.h"

namespace kettrin {
namespace {

using behavior::Script;
using models::Actor;
using models::actor::Collision;
using models::actor::CollisionPoint;
using models::scene::Layer;
using models::scene::Tile;
using models::scene::Tileset;
using testing::EngineFixture;
using testing::SceneSpec;

constexpr int32_t BLOCKS = 70;
// Tiles of the tileset made in code.
enum TileID : int32_t { GRASS = 0, ROCK = 1, WATER = 2, LEFT = 3, RIGHT = 4, BELOW = 5, NO_SHAPE = 6 };

// Scene 0 with cells 32 wide and 16 high, so that a swapped axis shows; a tileset with plain,
// solid and animated tiles filed under BLOCKS.
struct TileApi : ::testing::Test {
  EngineFixture f;
  Engine* e = nullptr;
  Layer* front = nullptr;
  Layer* back = nullptr;

  // The fixture sets the physics mode when it starts, but leaves it behind.
  void TearDown() override { Config::physicsMode = models::PhysicsMode::NORMAL_PHYSICS; }

  void start(bool physics) {
    SceneSpec s = testing::startScene();
    s.tileWidth = 32;
    s.tileHeight = 16;
    writeScene(f.game, s);
    Config::physicsMode = physics ? models::PhysicsMode::NORMAL_PHYSICS : models::PhysicsMode::SIMPLE_PHYSICS;
    e = &f.start();
    front = dynamic_cast<Layer*>(e->getLayerByName("Front"));
    back = dynamic_cast<Layer*>(e->getLayerByName("Back"));
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);

    auto set = std::make_shared<Tileset>(BLOCKS, -1, "Blocks", 2, 2, 32, 16, false);
    auto tile = [&](int32_t id, int32_t collision, std::string data, std::vector<int32_t> durations = {0}) {
      set->tiles.push_back(
          std::make_unique<Tile>(id, collision, std::move(data), 0, std::move(durations), nullptr, nullptr, set.get()));
    };
    tile(GRASS, -1, "grass");
    tile(ROCK, 1, "rock");
    tile(WATER, -1, "water", {50, 50});
    tile(LEFT, 1, "left");
    tile(RIGHT, 1, "right");
    tile(BELOW, 1, "below");
    tile(NO_SHAPE, 99, "odd");
    set->getTile(WATER)->pixels = std::make_shared<platform::BitmapData>(64, 16);
    Data::get()->resources->set(BLOCKS, set);
  }

  int32_t bodies() const { return e->world ? e->world->getBodyCount() : 0; }
  Actor* dynamicTile(const std::string& key) const {
    auto it = e->dynamicTiles->find(key);
    return it == e->dynamicTiles->end() ? nullptr : it->second.as<Actor>();
  }
};

TEST_F(TileApi, SolidTileWithPhysicsIsAnInvisibleTerrainActorUnderItsCellKey) {
  start(true);
  const int32_t before = bodies();
  e->tileUpdated = false;
  Script::setTileAt(1, 2, front, BLOCKS, ROCK);
  EXPECT_TRUE(e->tileUpdated);
  // Column 2 and row 1 are x 64 and y 16.
  Actor* terrain = dynamicTile("ID-64-16-0");
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->getName(), "Terrain");
  EXPECT_FALSE(terrain->visible());
  EXPECT_EQ(terrain->getGroupID(), 1);
  EXPECT_EQ(bodies(), before + 1);
  EXPECT_EQ(e->dynamicTiles->size(), 1u);

  EXPECT_TRUE(Script::tileExistsAt(1, 2, front));
  EXPECT_TRUE(Script::tileCollisionAt(1, 2, front));
  EXPECT_EQ(Script::getTileIDAt(1, 2, front), ROCK);
  EXPECT_EQ(Script::getTileColIDAt(1, 2, front), 1);
  EXPECT_EQ(Script::getTileDataAt(1, 2, front), "rock");
  EXPECT_EQ(Script::getTilesetIDAt(1, 2, front), BLOCKS);
  EXPECT_EQ(Script::getTileLayerAt(front), front->tiles.get());

  // Another solid tile on the cell: the old terrain actor leaves the world, the new one is
  // filed under the same key.
  Script::setTileAt(1, 2, front, BLOCKS, LEFT);
  Actor* replacement = dynamicTile("ID-64-16-0");
  ASSERT_NE(replacement, nullptr);
  EXPECT_NE(replacement, terrain);
  EXPECT_TRUE(terrain->destroyed);
  EXPECT_EQ(bodies(), before + 1);

  // A plain tile takes the collision away and adds none.
  Script::setTileAt(1, 2, front, BLOCKS, GRASS);
  EXPECT_EQ(dynamicTile("ID-64-16-0"), nullptr);
  EXPECT_TRUE(replacement->destroyed);
  EXPECT_EQ(bodies(), before);
  EXPECT_FALSE(Script::tileCollisionAt(1, 2, front));
  EXPECT_EQ(Script::getTileDataAt(1, 2, front), "grass");

  Script::setTileAt(3, 0, back, BLOCKS, ROCK);
  ASSERT_NE(dynamicTile("ID-0-48-1"), nullptr);
  Script::removeTileAt(3, 0, back);
  EXPECT_TRUE(e->dynamicTiles->empty());
  EXPECT_EQ(bodies(), before);
  EXPECT_FALSE(Script::tileExistsAt(3, 0, back));
  EXPECT_EQ(Script::getTileIDAt(3, 0, back), -1);
  EXPECT_EQ(Script::getTileColIDAt(3, 0, back), -1);
  EXPECT_EQ(Script::getTileDataAt(3, 0, back), "");
  EXPECT_EQ(Script::getTilesetIDAt(3, 0, back), -1);
}

TEST_F(TileApi, SolidTileWithoutPhysicsSetsTheGridCell) {
  start(false);
  ASSERT_TRUE(Engine::NO_PHYSICS);
  auto& grid = front->tiles->grid;
  grid = std::make_shared<models::collision::Grid>(1000, 400, 32, 16);
  Script::setTileAt(2, 5, front, BLOCKS, ROCK);
  EXPECT_TRUE(grid->getTile(5, 2));
  EXPECT_FALSE(grid->getTile(2, 5));
  EXPECT_TRUE(e->dynamicTiles->empty());
  // A plain tile over it clears the cell again.
  Script::setTileAt(2, 5, front, BLOCKS, GRASS);
  EXPECT_FALSE(grid->getTile(5, 2));
  Script::setTileAt(2, 5, front, BLOCKS, ROCK);
  Script::removeTileAt(2, 5, front);
  EXPECT_FALSE(grid->getTile(5, 2));
  EXPECT_FALSE(Script::tileExistsAt(2, 5, front));
  // A layer without a grid takes the tile all the same.
  Script::setTileAt(2, 5, back, BLOCKS, ROCK);
  EXPECT_TRUE(Script::tileCollisionAt(2, 5, back));
}

TEST_F(TileApi, AnimatedTileJoinsTheAnimatedTilesOnce) {
  start(true);
  const std::size_t before = e->animatedTiles->size();
  Script::setTileAt(0, 0, front, BLOCKS, WATER);
  Script::setTileAt(0, 1, front, BLOCKS, WATER);
  Script::setTileAt(0, 2, front, BLOCKS, GRASS);
  ASSERT_EQ(e->animatedTiles->size(), before + 1);
  EXPECT_EQ(e->animatedTiles->back()->tileID, WATER);
}

TEST_F(TileApi, BadArgumentsAreLoggedOrIgnoredAndChangeNothing) {
  start(true);
  Script::setTileAt(1, 1, front, BLOCKS, ROCK);
  const int32_t before = bodies();

  // An unknown tileset, or a resource that is no tileset, leaves the cell and its collision.
  for (int32_t setID : {12345, testing::FixtureGame::Ids::SKY_BACKGROUND}) {
    SCOPED_TRACE(setID);
    f.log.clear();
    Script::setTileAt(1, 1, front, setID, GRASS);
    EXPECT_TRUE(f.logged("setTileAt: " + std::to_string(setID) + " is no tileset"));
    EXPECT_EQ(Script::getTileIDAt(1, 1, front), ROCK);
    EXPECT_NE(dynamicTile("ID-32-16-0"), nullptr);
    EXPECT_EQ(bodies(), before);
  }

  // A tile number the tileset lacks empties the cell.
  Script::setTileAt(1, 1, front, BLOCKS, 40);
  EXPECT_FALSE(Script::tileExistsAt(1, 1, front));
  EXPECT_EQ(dynamicTile("ID-32-16-0"), nullptr);

  // A solid tile whose shape the game lacks is placed without collision, with a log line.
  f.log.clear();
  Script::setTileAt(1, 1, front, BLOCKS, NO_SHAPE);
  EXPECT_TRUE(Script::tileCollisionAt(1, 1, front));
  EXPECT_TRUE(f.logged("createDynamicTile: no shape given"));
  EXPECT_TRUE(e->dynamicTiles->empty());

  // Cells outside the layer, a null layer and a background layer.
  Script::setTileAt(-1, 0, front, BLOCKS, ROCK);
  Script::setTileAt(0, 1000, front, BLOCKS, ROCK);
  Script::setTileAt(0, 0, nullptr, BLOCKS, ROCK);
  EXPECT_TRUE(e->dynamicTiles->empty());
  EXPECT_EQ(Script::getTileAt(-1, 0, front), nullptr);
  EXPECT_EQ(Script::getTileAt(0, 1000, front), nullptr);
  EXPECT_EQ(Script::getTileLayerAt(nullptr), nullptr);
  Engine::BackgroundLayer sky(9, "Sky", 3, 0, 0, 1, 10, testing::FixtureGame::Ids::SKY_BACKGROUND, false);
  Script::setTileAt(0, 0, &sky, BLOCKS, ROCK);
  EXPECT_EQ(Script::getTileLayerAt(&sky), nullptr);
  EXPECT_FALSE(Script::tileExistsAt(0, 0, &sky));
  EXPECT_EQ(Script::getTileIDAt(0, 0, &sky), -1);
}

TEST_F(TileApi, RemovingFromAnEmptyCellLeavesTheRedrawFlag) {
  start(true);
  Script::setTileAt(0, 3, front, BLOCKS, GRASS);
  e->tileUpdated = false;
  Script::removeTileAt(0, 4, front);
  Script::removeTileAt(0, 3, back);
  Script::removeTileAt(0, 3, nullptr);
  Script::removeTileAt(-5, 3, front);
  EXPECT_FALSE(e->tileUpdated);
  Script::removeTileAt(0, 3, front);
  EXPECT_TRUE(e->tileUpdated);
  EXPECT_FALSE(Script::tileExistsAt(0, 3, front));
}

TEST_F(TileApi, DynamicTileOnAFiledKeyReplacesTheOldActor) {
  start(true);
  const int32_t before = bodies();
  auto box = [] { return std::shared_ptr<physics::KpShape>(physics::KpPolygonShape::asBox(1.6, 0.8)); };
  Script::createDynamicTile(box(), 96, 32, 1, 32, 16);
  Actor* first = dynamicTile("ID-96-32-1");
  ASSERT_NE(first, nullptr);
  Script::createDynamicTile(box(), 96, 32, 1, 32, 16);
  Actor* second = dynamicTile("ID-96-32-1");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->destroyed);
  EXPECT_EQ(bodies(), before + 1);
  // A fraction stays in the key.
  Script::createDynamicTile(box(), 96.5, 32, 1, 32, 16);
  EXPECT_NE(dynamicTile("ID-96.5-32-1"), nullptr);

  f.log.clear();
  Script::createDynamicTile(nullptr, 0, 0, 0, 32, 16);
  EXPECT_TRUE(f.logged("createDynamicTile: no shape given"));
  EXPECT_EQ(e->dynamicTiles->size(), 2u);
}

TEST_F(TileApi, TilePositionsFloorTowardNegative) {
  start(true);
  struct Case {
    std::optional<int32_t> axis;
    double value;
    int32_t expected;
  };
  // Tile width 32, height 16; any axis but 0 is the row.
  for (const Case& c : std::vector<Case>{{0, 63.9, 1},
                                         {0, 64, 2},
                                         {0, -1, -1},
                                         {0, 0, 0},
                                         {1, 63.9, 3},
                                         {1, -1, -1},
                                         {1, -16, -1},
                                         {1, -16.5, -2},
                                         {7, 40, 2},
                                         {std::nullopt, 40, 2}}) {
    SCOPED_TRACE(std::to_string(c.axis.value_or(-99)) + " " + std::to_string(c.value));
    EXPECT_EQ(Script::getTilePosition(c.axis, c.value), c.expected);
  }
  // By name, a null axis is the row too.
  const platform::ClassInfo& cls = Script::staticClass();
  const platform::Value args[] = {platform::Value(), platform::Value(40.0)};
  EXPECT_EQ(cls.getStatic("getTilePosition").call(args).intValue(), 2);
}

TEST_F(TileApi, CollisionAtAnyLayerCountsOnlySolidTiles) {
  start(true);
  Script::setTileAt(2, 2, front, BLOCKS, GRASS);
  Script::setTileAt(2, 2, back, BLOCKS, ROCK);
  Script::setTileAt(2, 3, front, BLOCKS, GRASS);
  EXPECT_TRUE(Script::tileCollisionAt(2, 2, nullptr));
  EXPECT_FALSE(Script::tileCollisionAt(2, 2, front));
  EXPECT_FALSE(Script::tileCollisionAt(2, 3, nullptr));
  EXPECT_FALSE(Script::tileCollisionAt(9, 9, nullptr));
}

TEST_F(TileApi, TileForCollisionLooksAcrossTheBorderAgainstTheNormal) {
  start(true);
  // Cells are 32 x 16. Row 1: "left" in column 1 (back layer, under a plain tile on the front
  // layer) and "right" in column 2; "below" in row 2, column 1.
  Script::setTileAt(1, 1, front, BLOCKS, GRASS);
  Script::setTileAt(1, 1, back, BLOCKS, LEFT);
  Script::setTileAt(1, 2, front, BLOCKS, RIGHT);
  Script::setTileAt(2, 1, front, BLOCKS, BELOW);

  struct Case {
    bool thisTile, otherTile;
    double x, y, normalX, normalY;  // pixels; the normal as a unit vector
    std::string expected;
  };
  const std::vector<Case> cases{
      // On the border x = 64 between columns 1 and 2.
      {false, true, 64, 20, -1, 0, "left"},
      {false, true, 64, 20, 1, 0, "right"},
      {true, false, 64, 20, 1, 0, "left"},  // reversed for this side's tile
      {true, false, 64, 20, -1, 0, "right"},
      // Inside a cell, the normal does not matter.
      {false, true, 70, 20, -1, 0, "right"},
      // On the border y = 32 between rows 1 and 2.
      {false, true, 40, 32, 0, -1, "left"},
      {false, true, 40, 32, 0, 1, "below"},
      // Rounded to the nearest pixel first: 63.6 is 64.
      {false, true, 63.6, 20, -1, 0, "left"},
      // No tile took part.
      {false, false, 64, 20, -1, 0, ""},
      // An empty cell.
      {false, true, 200, 100, 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " n " + std::to_string(c.normalX) + "," +
                 std::to_string(c.normalY) + (c.thisTile ? " this" : " other"));
    auto collision = std::make_shared<Collision>();
    collision->thisCollidedWithTile = c.thisTile;
    collision->otherCollidedWithTile = c.otherTile;
    CollisionPoint point(Engine::toPhysicalUnits(c.x), Engine::toPhysicalUnits(c.y), c.normalX, c.normalY);
    Tile* tile = Script::getTileForCollision(collision.get(), &point);
    EXPECT_EQ(tile != nullptr ? tile->metadata : std::string(), c.expected);
    EXPECT_EQ(Script::getTileDataForCollision(collision.get(), &point), c.expected);
  }
  EXPECT_EQ(Script::getTileForCollision(nullptr, nullptr), nullptr);
}

TEST_F(TileApi, TilesetsByName) {
  start(true);
  EXPECT_EQ(Script::getTilesetIDByName("Ground"), testing::FixtureGame::Ids::GROUND_TILESET);
  EXPECT_EQ(Script::getTilesetIDByName("Sky"), -1);
  EXPECT_EQ(Script::getTilesetIDByName("Nothing"), -1);
  EXPECT_TRUE(f.logged("Resource with name Nothing doesn't exist."));
}

}  // namespace
}  // namespace kettrin
