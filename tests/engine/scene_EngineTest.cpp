// The scene model inside a running engine: tile layers built from the tile file mount their
// collision grids as terrain actors, are refilled by the frame's drawing, and animated tiles
// step and show their frames.
#include <gtest/gtest.h>

#include "engine_Support.h"

#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Group.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Tilemap.h"

using namespace kettrin;
using namespace kettrin::models;
using namespace kettrin::models::scene;

TEST(SceneInEngine, TileLayersMountTheirGridsAndShowTheirTiles) {
  kettrin::testing::EngineFixture f;
  // Tileset 70: tile 0 solid and still, tile 1 animated over two frames of 20 ms.
  auto set = std::make_shared<Tileset>(70, -1, "Blocks", 2, 1, 32, 32, false);
  set->tiles.push_back(std::make_unique<Tile>(0, 0, "", 0, std::vector<int32_t>{0}, nullptr, nullptr, set.get()));
  set->tiles.push_back(std::make_unique<Tile>(1, -1, "", 1, std::vector<int32_t>{20, 20}, nullptr, nullptr, set.get()));
  set->pixels = std::make_shared<platform::BitmapData>(64, 32);
  set->setupFLTileset();
  set->tiles[1]->loadAnimationPixels(std::make_shared<platform::BitmapData>(64, 32));
  Data::get()->resources->set(70, set);

  // Scene 0 (1000 x 400, 32-pixel cells, layers "Front" 0 and "Back" 1): the bottom row of
  // "Front" solid, one animated tile at the top left.
  kettrin::testing::SceneSpec spec = kettrin::testing::startScene();
  const int cols = 1000 / 32, rows = 400 / 32;
  std::vector<kettrin::tools::ScnWriter::Cell> cells(static_cast<std::size_t>(cols * rows));
  for (int c = 0; c < cols; ++c) cells[static_cast<std::size_t>((rows - 1) * cols + c)] = {70, 0, 0};
  cells[0] = {70, 1, 0};
  kettrin::tools::ScnWriter scn;
  scn.addLayer(0, cells);
  kettrin::testing::writeScene(f.game, spec, &scn);

  Engine& e = f.start(0);
  ASSERT_NE(e.scene, nullptr);
  // One hidden terrain actor carries the grid of the layer that has one.
  actor::Group* terrain = e.getGroup(1);
  ASSERT_NE(terrain, nullptr);
  std::vector<Actor*> grids;
  for (Actor* a : terrain->list) {
    if (a != nullptr && dynamic_cast<collision::Grid*>(a->get_shape()) != nullptr) grids.push_back(a);
  }
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0]->name(), "Terrain");
  EXPECT_EQ(grids[0]->typeID, -1);
  EXPECT_FALSE(grids[0]->visible());
  auto* grid = dynamic_cast<collision::Grid*>(grids[0]->get_shape());
  EXPECT_TRUE(grid->getTile(0, rows - 1));
  EXPECT_FALSE(grid->getTile(0, 0));

  auto* front = dynamic_cast<Layer*>(e.getLayerById(0));
  ASSERT_NE(front, nullptr);
  ASSERT_TRUE(front->tiles);
  Tile* animated = set->tiles[1].get();
  ASSERT_EQ(e.scene->animatedTiles->size(), 1u);

  f.frame(20);
  EXPECT_FALSE(front->cameraMoved) << "the frame's drawing refilled the layer";
  platform::Tilemap* strip = nullptr;
  int placed = 0;
  for (auto& [key, map] : front->tiles->tilemaps) {
    placed += map->numTiles();
    if (key == animated->data.get()) strip = map.get();
  }
  // The 568 x 320 view at (0, 0) spans 17 + 2 columns and every one of the 12 rows.
  EXPECT_EQ(placed, 1 + (568 / 32 + 2)) << "the animated tile and the visible part of the bottom row";
  ASSERT_NE(strip, nullptr);
  const int firstFrame = strip->getTileAt(0)->id;
  for (int i = 0; i < 3; ++i) f.frame(10);
  EXPECT_NE(strip->getTileAt(0)->id, firstFrame) << "the animated tile moved on and was redrawn";
}
