// Tiles and tilesets: animation timing, the bordered sheet copy and its source rectangles,
// graphics loading, unloading and reloading, and the tileset and background readers.
#include "scene_Support.h"

#include "engine/models/background/ImageBackground.h"
#include "engine/models/background/ScrollingBackground.h"
#include "engine/io/BackgroundReader.h"
#include "engine/io/TilesetReader.h"
#include "engine/io/mbs/Typedefs.h"
#include "engine/io/mbs/scene/MbsTileset.h"
#include "platform/display/Tileset.h"
#include "tools/mbswriter/MbsWriter.h"

using namespace kettrin;
using namespace kettrin::models::scene;
using kettrin::testing::FixtureGame;

namespace {

class TileSuite : public kettrin::testing::SceneSuite {};

// Frame after each of n steps of 10 ms, from a reset tile.
std::vector<int32_t> framesOver(Tile& t, int steps, double elapsed = 10) {
  std::vector<int32_t> out;
  for (int i = 0; i < steps; ++i) {
    t.update(elapsed);
    out.push_back(t.currFrame);
  }
  return out;
}

}  // namespace

TEST_F(TileSuite, AnimationStepsCarryTheExtraTimeIntoTheNextFrame) {
  auto set = tileset(1, 1, 16, {100, 50});
  Tile& t = *set->tiles[0];
  auto frames = framesOver(t, 26);
  // Frame 1 on the 11th step (110 > 100, 10 carried), back to 0 on the 16th, 1 again on the 26th.
  for (int i = 0; i < 26; ++i) {
    const int step = i + 1;
    const int expected = step < 11 ? 0 : step < 16 ? 1 : step < 26 ? 0 : 1;
    EXPECT_EQ(frames[static_cast<std::size_t>(i)], expected) << "step " << step;
  }
  EXPECT_TRUE(t.updateSource);
}

TEST_F(TileSuite, AnimationEdgeCases) {
  struct Case {
    const char* what;
    std::vector<int32_t> durations;
    double elapsed;
    int steps;
    int32_t frame;
    int32_t time;
    bool updated;
  };
  const std::vector<Case> cases = {
      {"10.7 ms count as 10", {100, 50}, 10.7, 10, 0, 100, false},
      {"one duration never changes", {100}, 10, 50, 0, 0, false},
      {"at most one change per call", {10, 10, 10}, 1000, 1, 1, 990, true},
      {"duration 0 lasts one step", {0, 0}, 10, 1, 1, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto set = tileset(1, 1, 16, c.durations);
    Tile& t = *set->tiles[0];
    framesOver(t, c.steps, c.elapsed);
    EXPECT_EQ(t.currFrame, c.frame);
    EXPECT_EQ(t.currTime, c.time);
    EXPECT_EQ(t.updateSource, c.updated);
  }

  auto set = tileset(1, 1, 16, {10, 10});
  Tile& t = *set->tiles[0];
  Engine::paused = true;
  framesOver(t, 5);
  EXPECT_EQ(t.currTime, 0);
  EXPECT_EQ(t.currFrame, 0);
  Engine::paused = false;
  t.currFrame = 7;  // outside the list: a duration of 0, so the next step changes frame
  t.update(10);
  EXPECT_EQ(t.currFrame, 0);
}

TEST_F(TileSuite, BorderedSheetCopyAndSourceRectangles) {
  // 2 x 2 frames of 16 x 16 at scale 2: a 64 x 64 sheet, each frame its own colour.
  Engine::SCALE = 2;
  auto set = tileset(1, 4, 16);
  platform::BitmapData sheet(64, 64, true, 0);
  const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  for (int f = 0; f < 4; ++f) sheet.fillRect(platform::Rectangle((f % 2) * 32, (f / 2) * 32, 32, 32), colors[f]);
  auto copy = set->convertPixels(sheet);
  ASSERT_EQ(copy->width(), 68);
  ASSERT_EQ(copy->height(), 68);
  EXPECT_EQ(copy->getPixel32(35, 35), colors[3]);
  EXPECT_EQ(copy->getPixel32(34, 34), 0u) << "border corners stay transparent";
  EXPECT_EQ(copy->getPixel32(35, 34), colors[3]) << "top border repeats the top row";
  EXPECT_EQ(copy->getPixel32(66, 50), colors[3]) << "right border repeats the right column";
  EXPECT_EQ(copy->getPixel32(33, 10), colors[0]) << "frame 0's right border";
  EXPECT_EQ(copy->getPixel32(34, 10), colors[1]) << "frame 1's left border";
  EXPECT_EQ(set->getImageSourceForTile(3, 16, 16), platform::Rectangle(35, 35, 32, 32));
  EXPECT_EQ(set->getImageSourceForTile(1, 16, 16), platform::Rectangle(35, 1, 32, 32));
  EXPECT_EQ(set->getImageSourceForTile(9, 16, 16), platform::Rectangle(0, 0, 32, 32)) << "no such tile";

  // Leftover columns of a sheet whose width is no multiple of the tile are not copied.
  platform::BitmapData wide(70, 32, true, 0xFF123456);
  auto wideCopy = set->convertPixels(wide);
  EXPECT_EQ(wideCopy->width(), 74);
  EXPECT_EQ(wideCopy->getPixel32(67, 10), 0xFF123456u) << "right border of frame 1";
  EXPECT_EQ(wideCopy->getPixel32(69, 10), 0u);
}

TEST_F(TileSuite, LoadingBuildsThePlatformTileSetAndAnimatedStrips) {
  // Tile 0 still, tile 1 animated with its own two-frame strip, tile 2 animated without one.
  auto set = std::make_shared<Tileset>(7, -1, "Seven", 2, 2, 16, 16, false);
  set->tiles.push_back(std::make_unique<Tile>(0, -1, "", 0, std::vector<int32_t>{0}, nullptr, nullptr, set.get()));
  set->tiles.push_back(std::make_unique<Tile>(1, -1, "", 1, std::vector<int32_t>{50, 50}, nullptr, nullptr, set.get()));
  set->tiles.push_back(nullptr);
  set->tiles.push_back(std::make_unique<Tile>(3, -1, "", 3, std::vector<int32_t>{50, 50}, nullptr, nullptr, set.get()));
  game.writeAsset("graphics/1x/tileset-7.png", solidPng(32, 32, 0xFF00FF00));
  game.writeAsset("graphics/1x/tileset-7-1.png", solidPng(32, 16, 0xFFFF0000));

  set->loadGraphics();
  ASSERT_TRUE(set->graphicsLoaded);
  ASSERT_TRUE(set->flTileset);
  EXPECT_EQ(set->flTileset->numRects(), 3);
  EXPECT_EQ(set->sheetMap.at(0), 0);
  EXPECT_EQ(set->sheetMap.at(3), 2);
  Tile& strip = *set->tiles[1];
  ASSERT_TRUE(strip.data);
  EXPECT_EQ(strip.data->numRects(), 2);
  EXPECT_EQ(*strip.data->getRect(1), platform::Rectangle(16, 0, 16, 16));
  EXPECT_EQ(strip.currFrame, 1) << "loading a strip leaves the last frame current";
  EXPECT_FALSE(set->tiles[3]->data) << "a missing strip leaves the tile on the sheet";

  auto oldSet = set->flTileset;
  set->reloadGraphics(-1);
  EXPECT_NE(set->flTileset, oldSet) << "a reload makes a new platform tile set";
  EXPECT_TRUE(set->tiles[0]->updateSource);
  EXPECT_TRUE(set->tiles[3]->updateSource);

  set->unloadGraphics();
  EXPECT_FALSE(set->graphicsLoaded);
  EXPECT_FALSE(set->pixels);
  EXPECT_FALSE(set->flTileset);
  EXPECT_FALSE(strip.data);
  set->unloadGraphics();  // nothing more
  set->loadGraphics();
  EXPECT_TRUE(strip.data);

  // A missing sheet still counts as loaded, with an empty sheet map.
  auto bare = tileset(8, 2);
  bare->loadGraphics();
  EXPECT_TRUE(bare->graphicsLoaded);
  EXPECT_TRUE(bare->sheetMap.empty());
  EXPECT_FALSE(bare->flTileset);
}

TEST_F(TileSuite, TilesetReaderBuildsTilesByIdWithRoundedDurations) {
  auto* set = dynamic_cast<Tileset*>(Data::get()->resources->get(FixtureGame::Ids::GROUND_TILESET).get());
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->tiles.size(), 5u);
  EXPECT_TRUE(set->tiles[0] && set->tiles[1] && set->tiles[4]);
  EXPECT_FALSE(set->tiles[2]);
  EXPECT_FALSE(set->tiles[3]);
  EXPECT_EQ(set->tiles[0]->durations, (std::vector<int32_t>{100, 20, 0}));
  EXPECT_EQ(set->tiles[0]->collisionID, 1);
  EXPECT_EQ(set->tiles[4]->frameIndex, 4);
  EXPECT_EQ(set->tiles[1]->autotileFormat, models::GameModel::get()->autotileFormats.at(1));
  EXPECT_FALSE(set->tiles[1]->autotiles.empty());
  EXPECT_EQ(set->tiles[0]->autotileFormat, nullptr);
  EXPECT_FALSE(set->tiles[0]->autotileMergeSet);
  EXPECT_TRUE(set->graphicsLoaded) << "atlas 0 is for all scenes and active";

  // A tile keeps its format when the game model lets go of its own, as a reset of the model by
  // name does while the tileset lives on (read after a free under the sanitizers otherwise).
  const int32_t variants = set->tiles[1]->autotileFormat->autotileArrayLength;
  models::GameModel::get()->autotileFormats.clear();
  ASSERT_NE(set->tiles[1]->autotileFormat, nullptr);
  EXPECT_EQ(set->tiles[1]->autotileFormat->autotileArrayLength, variants);
  EXPECT_EQ(set->tiles[1]->autotiles.size(), static_cast<std::size_t>(variants));
}

TEST_F(TileSuite, BackgroundReaderChoosesTheKindByVelocity) {
  auto sky = Data::get()->resources->get(FixtureGame::Ids::SKY_BACKGROUND);
  auto* scrolling = dynamic_cast<models::background::ScrollingBackground*>(sky.get());
  ASSERT_NE(scrolling, nullptr);
  EXPECT_EQ(scrolling->yVelocity, -0.5);
  EXPECT_EQ(scrolling->durations, (std::vector<int32_t>{25, 9})) << "background durations are not rounded";
  EXPECT_TRUE(scrolling->repeats);
  auto hills = Data::get()->resources->get(FixtureGame::Ids::HILLS_BACKGROUND);
  EXPECT_NE(dynamic_cast<models::background::ImageBackground*>(hills.get()), nullptr);
  EXPECT_EQ(dynamic_cast<models::background::ScrollingBackground*>(hills.get()), nullptr);
}

TEST_F(TileSuite, ReadersAcceptOnlyTheirOwnRecordType) {
  io::TilesetReader tiles;
  io::BackgroundReader backgrounds;
  EXPECT_TRUE(tiles.accepts("MbsTileset"));
  EXPECT_TRUE(backgrounds.accepts("MbsBackground"));
  for (const char* other : {"mbstileset", "MbsTile", "MbsBackgrounds", "MbsSprite", ""}) {
    EXPECT_FALSE(tiles.accepts(other)) << other;
    EXPECT_FALSE(backgrounds.accepts(other)) << other;
  }
}

TEST_F(TileSuite, TileIdsBeyondWhatAScenCanNameAreDropped) {
  // A resource file with one tileset whose tiles claim IDs 2, 32767, 32768 and 2^31 - 1: the
  // tile array must not be sized by a corrupt ID.
  using namespace kettrin::io::mbs;
  auto w = MbsWriter::create(Typedefs::get());
  MbsDynamicList root(w);
  root.allocateNew(1);
  MbsTileset set(w);
  set.allocateNew();
  set.setId(31);
  set.setAtlasID(-1);
  set.setName("Corrupt");
  set.setAcross(1);
  set.setDown(1);
  set.setTileWidth(16);
  set.setTileHeight(16);
  auto& tiles = set.createTiles(4);
  for (int32_t id : {2, 32767, 32768, 2147483647}) {
    MbsTile& t = tiles.getNextObject();
    t.setId(id);
    t.setCollision(-1);
    t.setAutotile(-1);
    t.createDurations(0);
    t.createAutotileMerge(0);
  }
  root.writeObject(set);
  w->setRootList(&root);
  game.writeAsset("data/resources.mbs", w->toBytes());

  auto* built = dynamic_cast<Tileset*>(Data::get()->resources->get(31).get());
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->tiles.size(), 32768u);
  EXPECT_NE(built->getTile(2), nullptr);
  EXPECT_NE(built->getTile(32767), nullptr);
  EXPECT_EQ(built->getTile(32768), nullptr);
}
