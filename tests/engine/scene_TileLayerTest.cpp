// Tile layers: cells, autotile values and variants, the visible-range refill into one Tilemap
// per platform tile set, and the redraw rules for animated and reloaded tiles.
#include "scene_Support.h"

#include <set>

#include "engine/models/Scene.h"
#include "engine/models/scene/Autotile.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Corners.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"

using namespace kettrin;
using namespace kettrin::models::scene;

namespace {

// A format whose flag value i uses corner record recordOf(i) of `records`.
std::shared_ptr<AutotileFormat> format(int records, int (*recordOf)(int), int across = 3, int down = 2) {
  // Flags given the same record share one Corners object. Records k and k + 2 have equal points
  // but are separate objects, and the numbering test counts them as different looks, so identity
  // decides, not value. recordOf must stay within 0 to records - 1, as its result indexes the pool
  // unchecked.
  std::vector<std::shared_ptr<Corners>> pool;
  for (int k = 0; k < records; ++k) {
    pool.push_back(std::make_shared<Corners>(platform::Point(k % 2, 0), platform::Point(1, k % 2),
                                             platform::Point(0, 1), platform::Point(1, 1)));
  }
  std::vector<std::shared_ptr<Corners>> corners;
  for (int i = 0; i < 256; ++i) corners.push_back(pool[static_cast<std::size_t>(recordOf(i))]);
  return std::make_shared<AutotileFormat>("F", 1, across, down, corners);
}

// Each flag value its own look: 256 animation indexes, index == flag value.
int identity(int i) { return i; }

// Gives the tests a 50 x 20 scene of 32-pixel tiles. Its 1600 x 640 size is separate from
// Engine::sceneWidth and sceneHeight, which SetUp puts at 320 x 160 and which the Tilemap box
// sizes follow.
class TileLayerSuite : public kettrin::testing::SceneSuite {
 protected:
  TileLayerSuite() : scene(1, "One") {
    scene.tileWidth = 32;
    scene.tileHeight = 32;
    scene.sceneWidth = 50 * 32;
    scene.sceneHeight = 20 * 32;
    scene.animatedTiles = std::make_shared<models::Scene::TileList>();
  }
  // The set of (column, row) cells placed in a Tilemap.
  static std::set<std::pair<int, int>> cells(const platform::Tilemap& map, double tile) {
    // The tile argument is the cell size on screen, scale included: 64 for 32-pixel tiles at scale
    // 2. A cell placed twice counts once.
    std::set<std::pair<int, int>> out;
    for (int i = 0; i < map.numTiles(); ++i) {
      out.emplace(static_cast<int>(map.getTileAt(i)->x / tile), static_cast<int>(map.getTileAt(i)->y / tile));
    }
    return out;
  }
  models::Scene scene;
};

}  // namespace

TEST_F(TileLayerSuite, AutotileFormatNumbersCornerSetsByFirstUse) {
  // Records in the order 3, 3, 0, 1, then all 2.
  auto f = format(4, [](int i) { return i == 0 || i == 1 ? 3 : i == 2 ? 0 : i == 3 ? 1 : 2; });
  // Flags 0 and 1 meet record 3 first, so it gets index 0; record 0 gets 1, record 1 gets 2, and
  // record 2, used from flag 4 on, gets 3. The default is the look of flag 255, a cell with no
  // like neighbour.
  EXPECT_EQ(f->autotileArrayLength, 4);
  EXPECT_EQ(f->animIndex[0], 0);
  EXPECT_EQ(f->animIndex[1], 0);
  EXPECT_EQ(f->animIndex[2], 1);
  EXPECT_EQ(f->animIndex[3], 2);
  EXPECT_EQ(f->animIndex[200], 3);
  EXPECT_EQ(f->defaultAnimationIndex, 3);
  auto one = format(1, [](int) { return 0; });
  EXPECT_EQ(one->autotileArrayLength, 1);
  EXPECT_EQ(one->defaultAnimationIndex, 0);
  EXPECT_EQ(Corners(platform::Point(1, 0), platform::Point(2, 0), platform::Point(0, 1), platform::Point(3, 1.5))
                .toString(),
            "TL: (x=1, y=0), TR: (x=2, y=0), BL: (x=0, y=1), BR: (x=3, y=1.5)");
}

TEST_F(TileLayerSuite, AutotileFlagsFollowTheNeighboursInsideTheLayer) {
  auto f = format(256, identity);
  auto set = tileset(1, 2);
  auto wall = std::make_unique<Tile>(5, -1, "", 0, std::vector<int32_t>{0}, f, nullptr, set.get());
  auto other = std::make_unique<Tile>(6, -1, "", 0, std::vector<int32_t>{0}, f, nullptr, set.get());
  ASSERT_EQ(wall->autotiles.size(), 256u);

  // The layer is 5 columns by 4 rows, while setTileAt and autotileData take the row first.
  TileLayer layer(0, &scene, 5, 4);
  layer.setTileAt(2, 2, wall.get());
  EXPECT_EQ(layer.autotileData[2][2], 255) << "alone, every neighbour differs";
  layer.setTileAt(0, 0, wall.get());
  // The right, lower and lower-right neighbours lie inside the layer and are empty; the other five
  // are beyond the border and add no bits.
  EXPECT_EQ(layer.autotileData[0][0], Autotile::SIDE_R + Autotile::SIDE_B + Autotile::CORNER_BR)
      << "the border counts as the same tile";
  // Row 2, column 3 is directly right of the wall at (2, 2), so the two cells differ along their
  // shared side. The masks pick out that one bit because other neighbours set theirs as well.
  layer.setTileAt(2, 3, other.get());
  EXPECT_EQ(layer.autotileData[2][2] & Autotile::SIDE_R, Autotile::SIDE_R) << "a different autotile differs";
  EXPECT_EQ(layer.autotileData[2][3] & Autotile::SIDE_L, Autotile::SIDE_L);

  TileLayer full(0, &scene, 3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) full.setTileAt(r, c, wall.get());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(full.autotileData[r][c], 0) << r << "," << c;

  // Emptying a cell recomputes the cells around it; an ordinary tile over an ordinary one does not.
  full.setTileAt(1, 1, nullptr);
  // The hole at (1, 1) is diagonal to (0, 0) but directly below (0, 1), so one gains a corner bit
  // and the other a side bit.
  EXPECT_EQ(full.autotileData[0][0], Autotile::CORNER_BR);
  EXPECT_EQ(full.autotileData[0][1], Autotile::SIDE_B);
  // 77 is a marker that recomputing this cell would overwrite.
  full.autotileData[2][2] = 77;
  full.setTileAt(1, 1, set->tiles[0].get());
  full.setTileAt(1, 1, set->tiles[1].get());
  EXPECT_EQ(full.autotileData[2][2], 77) << "no autotile involved, nothing recomputed";
  full.setTileAt(1, 1, wall.get());
  EXPECT_EQ(full.autotileData[2][2], 0) << "an autotile over an ordinary tile recomputes the nine cells";
  full.setTileAt(2, 2, wall.get(), false);
  EXPECT_EQ(full.autotileData[2][2], 0) << "the stored value is reset even without updating";
}

TEST_F(TileLayerSuite, CellsOutsideTheLayerAreIgnored) {
  auto set = tileset(1, 1);
  TileLayer layer(0, &scene, 3, 2);
  for (auto [r, c] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {2, 0}, {0, 3}}) {
    layer.setTileAt(r, c, set->tiles[0].get());
    EXPECT_EQ(layer.getTileAt(r, c), nullptr);
  }
  EXPECT_TRUE(layer.noTiles);
  layer.setTileAt(1, 2, set->tiles[0].get());
  EXPECT_EQ(layer.getTileAt(1, 2), set->tiles[0].get());
  layer.setTileAt(1, 2, nullptr);
  EXPECT_FALSE(layer.noTiles) << "storing null never brings noTiles back";
}

TEST_F(TileLayerSuite, DrawPlacesOnlyTheCellsAroundTheView) {
  // Logical screen 568 x 320, 32-pixel tiles, scale 2, 50 x 20 cells.
  Engine::SCALE = 2;
  // The screen size is in unscaled pixels, while draw takes the view position in scaled ones.
  Engine::screenWidth = 568;
  Engine::screenHeight = 320;
  auto set = tileset(1, 1, 32);
  set->pixels = std::make_shared<platform::BitmapData>(64, 64);
  set->setupFLTileset();
  TileLayer layer(0, &scene, 50, 20);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 50; ++c) layer.setTileAt(r, c, set->tiles[0].get(), false);

  struct Case {
    int viewX, viewY, x0, x1, y0, y1;
  };
  // A cell is 64 scaled pixels wide. View x 1000 starts at column 1000 / 64 = 15 and spans 568 /
  // 32 = 17 whole tiles plus 2, so x1 is 34, exclusive; 320 / 32 + 2 gives 12 rows. At 3000, 1200
  // the start is 46, 18 and the end is cut to the layer's 50 x 20. A negative position starts at 0
  // with the full span.
  for (const Case& c : std::vector<Case>{{0, 0, 0, 19, 0, 12},
                                         {1000, 0, 15, 34, 0, 12},
                                         {-40, -40, 0, 19, 0, 12},
                                         {3000, 1200, 46, 50, 18, 20}}) {
    SCOPED_TRACE(c.viewX);
    layer.draw(c.viewX, c.viewY);
    ASSERT_EQ(layer.tilemaps.size(), 1u);
    auto placed = cells(*layer.tilemaps[0].second, 64);
    EXPECT_EQ(placed.size(), static_cast<std::size_t>((c.x1 - c.x0) * (c.y1 - c.y0)));
    // Pairs sort by column, then row, so the first and last are the block's top-left and
    // bottom-right cells.
    EXPECT_EQ(*placed.begin(), std::make_pair(c.x0, c.y0));
    EXPECT_EQ(*placed.rbegin(), std::make_pair(c.x1 - 1, c.y1 - 1));
  }
  EXPECT_EQ(layer.tilemaps[0].second->boxWidth(), 640) << "scene width x scale";
}

TEST_F(TileLayerSuite, EmptyLayerDrawsNothingAndClearedCellsDisappear) {
  auto set = tileset(1, 1);
  set->pixels = std::make_shared<platform::BitmapData>(16, 16);
  set->setupFLTileset();
  TileLayer layer(0, &scene, 10, 5);
  layer.setTileAt(0, 0, nullptr);
  layer.draw(0, 0);
  EXPECT_TRUE(layer.tilemaps.empty());
  layer.setTileAt(0, 0, set->tiles[0].get());
  layer.setTileAt(0, 1, set->tiles[0].get());
  layer.draw(0, 0);
  EXPECT_EQ(layer.tilemaps[0].second->numTiles(), 2);
  // This change is checked after a draw has refilled the Tilemap, whereas clear() below empties it
  // without one.
  layer.setTileAt(0, 0, nullptr);
  layer.draw(0, 0);
  EXPECT_EQ(layer.tilemaps[0].second->numTiles(), 1);
  layer.clear();
  EXPECT_TRUE(layer.noTiles);
  EXPECT_EQ(layer.tilemaps[0].second->numTiles(), 0);
  EXPECT_EQ(layer.numChildren(), 1) << "cleared Tilemaps stay children";
}

TEST_F(TileLayerSuite, EachPlatformTileSetGetsItsOwnTilemapInFirstUseOrder) {
  auto a = tileset(1, 2);
  auto b = tileset(2, 1, 16, {50, 50});
  a->pixels = std::make_shared<platform::BitmapData>(32, 32);
  a->setupFLTileset();
  // Two durations make two frames, so the strip is 32 x 16, two 16-pixel frames side by side.
  // Loading it gives the tile a platform tile set of its own, apart from the one a's tiles share.
  b->tiles[0]->loadAnimationPixels(std::make_shared<platform::BitmapData>(32, 16));
  b->tiles[0]->currFrame = 1;
  TileLayer layer(0, &scene, 10, 5);
  // The refill goes row by row: (0, 0) brings in b's strip, then (0, 1) and (1, 0) use a's sheet,
  // in that order.
  layer.setTileAt(0, 0, b->tiles[0].get(), false);
  layer.setTileAt(0, 1, a->tiles[1].get(), false);
  layer.setTileAt(1, 0, a->tiles[0].get(), false);
  layer.draw(0, 0);
  ASSERT_EQ(layer.tilemaps.size(), 2u);
  EXPECT_EQ(layer.tilemaps[0].first, b->tiles[0]->data.get()) << "the animated strip was met first";
  EXPECT_EQ(layer.getChildIndex(layer.tilemaps[1].second.get()), 1);
  EXPECT_EQ(layer.tilemaps[0].second->getTileAt(0)->id, 1) << "an animated tile shows its current frame";
  const auto& sheet = *layer.tilemaps[1].second;
  ASSERT_EQ(sheet.numTiles(), 2);
  EXPECT_EQ(sheet.getTileAt(0)->id, a->sheetMap.at(1));
  // Row 1 lies at 1 x 32 although the tileset's own tiles are 16 pixels high.
  EXPECT_EQ(sheet.getTileAt(1)->y, 32) << "cells go by the scene's tile size";
}

TEST_F(TileLayerSuite, AReloadedTilesetReplacesItsStaleTilemap) {
  auto set = tileset(1, 1);
  set->pixels = std::make_shared<platform::BitmapData>(16, 16);
  set->setupFLTileset();
  TileLayer layer(0, &scene, 10, 5);
  layer.setTileAt(0, 0, set->tiles[0].get(), false);
  layer.draw(0, 0);
  set->setupFLTileset();  // what a reload does: a new platform tile set
  // A Tilemap is matched by the address of its platform tile set, so the old entry no longer fits
  // and has to leave both the list and the children.
  layer.draw(0, 0);
  ASSERT_EQ(layer.tilemaps.size(), 1u) << "the old Tilemap is dropped, not kept empty";
  EXPECT_EQ(layer.tilemaps[0].first, set->flTileset.get());
  EXPECT_EQ(layer.numChildren(), 1);
  EXPECT_EQ(layer.tilemaps[0].second->numTiles(), 1);
}

TEST_F(TileLayerSuite, AfterARefillOffscreenAnimatedTilesNeedNoRedraw) {
  auto set = tileset(1, 1, 32, {10, 10});
  set->pixels = std::make_shared<platform::BitmapData>(32, 32);
  set->setupFLTileset();
  Tile* t = set->tiles[0].get();
  scene.animatedTiles->push_back(t);
  TileLayer layer(0, &scene, 50, 20);
  // At scale 1 the 128 x 64 screen reaches 128 / 32 + 2 = 6 columns and 64 / 32 + 2 = 4 rows. The
  // same Tile also fills (0, 0), so both cells share its one updateSource flag.
  layer.setTileAt(19, 49, t, false);  // far outside the view at (0, 0)
  layer.setTileAt(0, 0, set->tiles[0].get(), false);
  t->update(20);
  ASSERT_TRUE(t->updateSource);
  layer.draw(0, 0);
  EXPECT_FALSE(t->updateSource) << "the refill showed every visible cell at its current frame";
  t->update(20);
  EXPECT_TRUE(t->updateSource) << "the next frame change asks for one redraw again";
}

TEST_F(TileLayerSuite, AutotileCellsShowTheirVariantAtTheAutotilesFrame) {
  Engine::SCALE = 1;
  auto f = format(2, [](int i) { return i == 255 ? 1 : 0; });  // two looks; 255 the default
  auto set = tileset(1, 0, 16);
  auto wall = std::make_unique<Tile>(0, -1, "", 0, std::vector<int32_t>{10, 10}, f, nullptr, set.get());
  platform::BitmapData source(2 * 3 * 16, 2 * 16, true, 0xFF00FF00);  // two frames of 3 x 2 tiles
  // Flags 0 to 254 take index 0 and 255 takes index 1, so strips[i] belongs to autotiles[i] and
  // the lone look is autotiles[1].
  auto strips = wall->createAutotileAnimations(source, *f);
  ASSERT_EQ(strips.size(), 2u);
  for (std::size_t i = 0; i < strips.size(); ++i) wall->autotiles[i]->loadAnimationPixels(strips[i]);

  TileLayer layer(0, &scene, 4, 4);
  // This cell gets 255 from the neighbour update, while (3, 3) has its value written by hand below
  // and must fall back to the default look rather than index past the 256 flags.
  layer.setTileAt(1, 1, wall.get());
  layer.setTileAt(3, 3, wall.get(), false);
  layer.autotileData[3][3] = 9999;  // out of range, as a damaged tile file could store
  // The frame is set on the parent autotile, not on the variant whose picture is shown.
  wall->currFrame = 1;
  layer.draw(0, 0);
  const platform::Tilemap* lone = nullptr;
  for (auto& [set2, map] : layer.tilemaps) {
    if (set2 == wall->autotiles[1]->data.get()) lone = map.get();
  }
  ASSERT_NE(lone, nullptr) << "both cells show the default (alone) look";
  ASSERT_EQ(lone->numTiles(), 2);
  EXPECT_EQ(lone->getTileAt(0)->id, 1) << "the variant shows its autotile's current frame";
  EXPECT_EQ(lone->getTileAt(1)->x, 96);
}

TEST_F(TileLayerSuite, ComposedAutotileLooks) {
  // 96 x 64 source for one frame of a 3 x 2 format: tiles of 32, quarter pieces of 16.
  auto f = format(1, [](int) { return 0; });
  auto set = tileset(1, 0, 32);
  Tile wall(0, -1, "", 0, {0}, f, nullptr, set.get());
  platform::BitmapData source(96, 64, true, 0);
  // Each quarter piece gets qx * 16 + qy as its colour's low byte, so a pixel of the result tells
  // which piece it came from: 17 is qx 1, qy 1.
  for (int qx = 0; qx < 6; ++qx)
    for (int qy = 0; qy < 4; ++qy)
      source.fillRect(platform::Rectangle(qx * 16, qy * 16, 16, 16), 0xFF000000u | static_cast<uint32_t>(qx * 16 + qy));
  // One duration means one frame, so a composed tile is 96 / 3 = 32 wide and 64 / 2 = 32 high.
  auto strips = wall.createAutotileAnimations(source, *f);
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_EQ(strips[0]->width(), 32);
  ASSERT_EQ(strips[0]->height(), 32);
  // Corner record 0: tl (0, 0), tr (1, 0), bl (0, 1), br (1, 1) in quarter pieces.
  EXPECT_EQ(strips[0]->getPixel32(0, 0), 0xFF000000u | 0u);
  EXPECT_EQ(strips[0]->getPixel32(16, 0), 0xFF000000u | 16u);
  EXPECT_EQ(strips[0]->getPixel32(0, 16), 0xFF000000u | 1u);
  EXPECT_EQ(strips[0]->getPixel32(31, 31), 0xFF000000u | 17u);
  EXPECT_EQ(Tile::dummyRect.width, 16);

  // An odd tile width leaves the last column of each frame uncovered: transparent, not white.
  platform::BitmapData odd(99, 64, true, 0xFF0000FF);
  // 99 / 3 = 33, and half of that in whole pixels is 16, so two quarters cover columns 0 to 31 and
  // nothing is copied into column 32.
  auto oddStrips = wall.createAutotileAnimations(odd, *f);
  EXPECT_EQ(oddStrips[0]->width(), 33);
  EXPECT_EQ(oddStrips[0]->getPixel32(32, 5), 0u);
  EXPECT_EQ(oddStrips[0]->getPixel32(31, 5), 0xFF0000FFu);
}

TEST_F(TileLayerSuite, AScaleChangeResizesEveryTilemapInPlace) {
  auto a = tileset(1, 1);
  auto b = tileset(2, 1);
  for (auto* s : {a.get(), b.get()}) {
    s->pixels = std::make_shared<platform::BitmapData>(16, 16);
    s->setupFLTileset();
  }
  TileLayer layer(0, &scene, 10, 5);
  layer.setTileAt(0, 0, a->tiles[0].get(), false);
  layer.setTileAt(0, 1, b->tiles[0].get(), false);
  layer.draw(0, 0);
  ASSERT_EQ(layer.tilemaps.size(), 2u);
  Engine::sceneWidth = 320;
  Engine::sceneHeight = 160;
  Engine::SCALE = 2;
  // No draw follows, so the checks below see the effect of updateScale() alone: each box becomes
  // 320 x 2 by 160 x 2, and the children keep their order.
  layer.updateScale();
  ASSERT_EQ(layer.tilemaps.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const platform::Tilemap& map = *layer.tilemaps[i].second;
    EXPECT_EQ(map.boxWidth(), 640);
    EXPECT_EQ(map.boxHeight(), 320);
    EXPECT_EQ(map.scaleX(), 1) << "resized, not stretched";
    EXPECT_EQ(map.numTiles(), 1) << "placed tiles stay until the next refill";
    EXPECT_EQ(layer.getChildIndex(&map), static_cast<int>(i));
  }
  EXPECT_EQ(layer.tilemaps[1].second->tileset(), b->flTileset);
}
