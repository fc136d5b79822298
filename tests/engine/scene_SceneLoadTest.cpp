// Loading a scene written with the record and tile-file writers: layers, tiles, placements,
// behaviours, regions, terrain, joints and atlases; then damaged and missing files.
#include "scene_Support.h"

#include <functional>
#include <optional>

#include "engine/behavior/BehaviorInstance.h"
#include "engine/io/ShapeReader.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/background/ColorBackground.h"
#include "engine/models/background/GradientBackground.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/RegionDef.h"
#include "engine/models/scene/TerrainDef.h"
#include "engine/models/scene/Wireframe.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/joints/KpDistanceJointDef.h"
#include "physics/dynamics/joints/KpLineJointDef.h"
#include "physics/dynamics/joints/KpRevoluteJointDef.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "support/SceneFixture.h"

using namespace kettrin;
using namespace kettrin::models;
using namespace kettrin::models::scene;
using kettrin::testing::FixtureGame;
using kettrin::testing::SceneSpec;
using kettrin::tools::ScnWriter;
using Cell = ScnWriter::Cell;

namespace {

constexpr int32_t TILES = 70;  // a tileset made in code: 4 tiles, tile 1 solid, tile 2 animated

// Fixture for loading scenes from files. The tileset is filed before any load because tile files
// name tilesets by id, and the log is captured because a reference to the wrong kind of resource
// is reported there while the load goes on.
class SceneLoadSuite : public kettrin::testing::SceneSuite {
 protected:
  void SetUp() override {
    SceneSuite::SetUp();
    auto set = std::make_shared<Tileset>(TILES, -1, "Blocks", 2, 2, 32, 32, false);
    // The second argument is the collision shape, -1 for none, so tile 1 alone is solid. Two
    // durations make tile 2 animated; a single 0 leaves the others still.
    for (int i = 0; i < 4; ++i) {
      set->tiles.push_back(std::make_unique<Tile>(i, i == 1 ? 0 : -1, "", i,
                                                  i == 2 ? std::vector<int32_t>{50, 50} : std::vector<int32_t>{0},
                                                  nullptr, nullptr, set.get()));
    }
    // `set` ends with this function, so `tiles` is a borrowed pointer that relies on the registry
    // keeping the tileset.
    tiles = file(set);
    platform::log::setSink([this](const std::string& line, bool) { logged.push_back(line); });
  }
  void TearDown() override {
    // The sink holds `this`, so it has to go before the fixture does; a later log line would
    // otherwise write into a destroyed object.
    platform::log::setSink(nullptr);
    SceneSuite::TearDown();
  }

  // Loads scene spec.id from files written for it.
  std::unique_ptr<Scene> load(const SceneSpec& spec, const ScnWriter* scn) {
    // Both files must exist before load(), since the Scene itself is given just an id and a name.
    // A null `scn` means the scene is written without tile blocks.
    kettrin::testing::writeScene(game, spec, scn);
    auto s = std::make_unique<Scene>(spec.id, "Test");
    s->load();
    return s;
  }

  // Searches everything logged since SetUp for a line containing `part`.
  bool loggedSomething(const std::string& part) const {
    for (const auto& l : logged)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  Tileset* tiles = nullptr;
  std::vector<std::string> logged;
};

// 10 x 5 cells of 32: row 0 solid tiles, an animated tile at (2, 3), the rest empty.
std::vector<Cell> groundCells() {
  std::vector<Cell> cells(50);
  // Cells are stored row by row, so the index is row * 10 + column and the first ten entries are
  // row 0.
  for (int c = 0; c < 10; ++c) cells[static_cast<std::size_t>(c)] = {TILES, 1, 0};
  // The third value is the autotile entry as stored. A negative one reads back as its complement:
  // -3 gives 2, and -5 gives 4 in the overflow test below.
  cells[3 * 10 + 2] = {TILES, 2, -3};
  return cells;
}

}  // namespace

TEST_F(SceneLoadSuite, LayersTakeTheirTileLayersAndKeepTheirOrderAndLooks) {
  SceneSpec spec;
  spec.id = 3;
  auto back = SceneSpec::interactive(1, "Back", 2);
  back.opacity = 35;
  back.blend = "add";
  back.scrollFactorX = 0.5;
  auto sky = SceneSpec::image(2, "Sky", 1, FixtureGame::Ids::HILLS_BACKGROUND);
  sky.customScroll = true;
  SceneSpec::Layer color;
  color.kind = SceneSpec::LayerKind::Color;
  color.color1 = 0x336699;
  SceneSpec::Layer gradient;
  gradient.kind = SceneSpec::LayerKind::Gradient;
  gradient.color1 = 0xFF0000;
  gradient.color2 = 0x0000FF;
  // The colour and gradient entries do not become layers. They set the scene's single colour
  // background, which is why five entries give three layers and the later gradient replaces the
  // colour.
  spec.layers = {color, back, sky, gradient, SceneSpec::interactive(5, "Front", 0)};
  ScnWriter scn;
  scn.addLayer(1, groundCells());
  // Places the animated tile a second time, to show that a tile is listed once for animation
  // however many blocks use it.
  scn.addLayer(9, {{TILES, 2, 0}});  // no layer shows it
  auto s = load(spec, &scn);

  ASSERT_TRUE(s->layers);
  ASSERT_EQ(s->layers->size(), 3u);
  // Layers are found by their id, not by their place in the list or their order.
  auto* b = dynamic_cast<Layer*>(s->layers->at(1).get());
  auto* image = dynamic_cast<layers::BackgroundLayer*>(s->layers->at(2).get());
  auto* front = dynamic_cast<Layer*>(s->layers->at(5).get());
  ASSERT_TRUE(b && image && front);
  EXPECT_EQ(b->order, 2);
  EXPECT_EQ(image->order, 1);
  EXPECT_EQ(front->order, 0);
  // Opacity is stored in percent, so 35 becomes an alpha of 0.35.
  EXPECT_DOUBLE_EQ(b->alpha(), 0.35);
  EXPECT_EQ(b->blendMode(), 0) << "add";
  // The blend mode has to reach the tile child as well as the layer.
  EXPECT_EQ(b->tiles->blendMode(), 0);
  EXPECT_EQ(b->scrollFactorX, 0.5);
  EXPECT_EQ(b->tiles->name(), "Back");
  EXPECT_EQ(image->resourceID, FixtureGame::Ids::HILLS_BACKGROUND);
  EXPECT_TRUE(image->customScroll);
  EXPECT_NE(image->model, nullptr);
  EXPECT_NE(dynamic_cast<background::GradientBackground*>(s->colorBackground.get()), nullptr) << "the last wins";

  // Tiles in the right cells, with their grid and autotile values.
  TileLayer& t = *b->tiles;
  EXPECT_EQ(t.numCols, 10);
  EXPECT_EQ(t.numRows, 5);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(t.getTileAt(0, c), tiles->tiles[1].get()) << c;
  // getTileAt takes row then column, while the grid's getTile takes column then row. The animated
  // tile at column 2, row 3 is therefore (3, 2) here and (2, 3) in the grid check below.
  EXPECT_EQ(t.getTileAt(3, 2), tiles->tiles[2].get());
  EXPECT_EQ(t.autotileData[3][2], 2) << "stored -3 reads as 2";
  EXPECT_EQ(t.getTileAt(1, 0), nullptr);
  EXPECT_EQ(t.getTileAt(4, 9), nullptr);
  ASSERT_TRUE(t.grid);
  EXPECT_TRUE(t.grid->getTile(0, 0));
  EXPECT_TRUE(t.grid->getTile(9, 0));
  EXPECT_FALSE(t.grid->getTile(2, 3)) << "tile 2 has no collision shape";
  ASSERT_EQ(s->animatedTiles->size(), 1u) << "listed once, though layer 9's block places it too";
  EXPECT_EQ(s->animatedTiles->front(), tiles->tiles[2].get());

  // The interactive layer without a block gets an empty layer as large as the scene.
  ASSERT_TRUE(front->tiles);
  // A missing block still yields a tile layer, so code using the layer finds `tiles` set; it just
  // has no collision grid.
  EXPECT_TRUE(front->tiles->noTiles);
  EXPECT_EQ(front->tiles->numCols, 10);
  EXPECT_EQ(front->tiles->numRows, 5);
  EXPECT_FALSE(front->tiles->grid);
  EXPECT_EQ(front->getChildAt(0), front->tiles.get());
  EXPECT_EQ(front->getChildAt(1), front->actorContainer.get());
  EXPECT_EQ(front->getChildAt(2), front->overlay.get());
}

TEST_F(SceneLoadSuite, TheWorkedTileFileExample) {
  SceneSpec spec;
  spec.id = 4;
  spec.width = 96;
  spec.height = 64;
  spec.layers = {SceneSpec::interactive(2, "Only", 0)};
  ScnWriter scn;
  // Each run is autotile value, tileset, tile and length. The scene is 96 / 32 = 3 columns by 64 /
  // 32 = 2 rows, so a run of 4 fills row 0 and goes on into (1, 0), and the run of 2 leaves the
  // last two cells empty.
  scn.addRuns(2, {{0, TILES, 1, 4}, {0, -1, -1, 2}});
  auto s = load(spec, &scn);
  TileLayer& t = *dynamic_cast<Layer&>(*s->layers->at(2)).tiles;
  for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}}) {
    EXPECT_EQ(t.getTileAt(r, c), tiles->tiles[1].get());
    EXPECT_TRUE(t.grid->getTile(c, r));
  }
  EXPECT_EQ(t.getTileAt(1, 1), nullptr);
  EXPECT_EQ(t.getTileAt(1, 2), nullptr);
  EXPECT_FALSE(t.grid->getTile(1, 1));
}

TEST_F(SceneLoadSuite, RunsThatNameNothingOrOverflowLeaveCellsEmpty) {
  SceneSpec spec;
  spec.id = 5;
  spec.width = 96;
  spec.height = 64;
  spec.layers = {SceneSpec::interactive(2, "Only", 0)};
  ScnWriter scn;
  // The first three runs use up one cell each, row 0. Length 0 and the negative length use none,
  // so the background run falls on cell 3, which is (1, 0), and the last run starts at cell 4. It
  // fills (1, 1) and (1, 2), and the rest of its 32767 cells are dropped.
  scn.addRuns(2, {{0, -1, 1, 1},                                   // no tileset
                  {0, TILES, -1, 1},                               // no tile
                  {0, TILES, 4, 1},                                // tile index = tile count
                  {0, 32767, 32767, 0},                            // run length 0: no cell
                  {-5, FixtureGame::Ids::HILLS_BACKGROUND, 0, 1},  // a background, not a tileset
                  {-5, TILES, 0, -3},                              // negative run: no cell
                  {-5, TILES, 0, 32767}});                         // far more cells than the layer has
  auto s = load(spec, &scn);
  TileLayer& t = *dynamic_cast<Layer&>(*s->layers->at(2)).tiles;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(t.getTileAt(0, c), nullptr) << c;
  EXPECT_EQ(t.getTileAt(1, 0), nullptr) << "the wrong kind of resource gives an empty cell";
  EXPECT_TRUE(loggedSomething("not a tileset"));
  EXPECT_EQ(t.getTileAt(1, 1), tiles->tiles[0].get());
  EXPECT_EQ(t.getTileAt(1, 2), tiles->tiles[0].get());
  EXPECT_EQ(t.autotileData[1][1], 4);
  EXPECT_EQ(t.autotileData[1][0], 0) << "an empty cell keeps 0 whatever the record says";
}

TEST_F(SceneLoadSuite, PlacementsBehavioursJointsAndAtlases) {
  SceneSpec spec;
  spec.id = 6;
  spec.layers = {SceneSpec::interactive(0, "Main", 0)};
  SceneSpec::Placement hero;
  hero.aid = 1;
  hero.x = 40;
  hero.y = 50;
  // A zero in one axis makes the whole scale fall back to 1, so the valid scaleY of 2 is lost too.
  // The coin, copied from this record with scaleX 0.5, keeps its 2.
  hero.scaleX = 0;
  hero.scaleY = 2;
  hero.angle = -45.7;
  // This differs from the group of the hero's type, so the check on `h` can tell which of the two
  // the loader uses. For the coin both are 5.
  hero.groupID = 5;
  hero.typeID = FixtureGame::Ids::HERO_TYPE;
  SceneSpec::Placement coin = hero;
  coin.aid = 2;
  coin.scaleX = 0.5;
  coin.angle = 359.9;
  coin.typeID = FixtureGame::Ids::COIN_TYPE;
  // Behaviour values are attached to a placement when it is customised; the hero is not and keeps
  // none.
  coin.customized = true;
  coin.behaviors = {100};
  SceneSpec::Placement missing = hero;
  missing.aid = 3;
  missing.typeID = 9999;
  SceneSpec::Placement wrongKind = hero;
  wrongKind.aid = 4;
  wrongKind.typeID = FixtureGame::Ids::HILLS_BACKGROUND;
  spec.actors = {hero, coin, missing, wrongKind};
  spec.behaviors = {100, 12};
  spec.eventSnippetID = 12;
  // After the id come the two actor ids and then the flags for connected collision, limit and
  // motor. The numbers that follow depend on the kind: damping and frequency for a stick; limits,
  // motor strength and speed for a hinge; the same plus the axis for a sliding joint.
  spec.joints = {{SceneSpec::JointKind::Stick, 7, 1, 2, true, false, false, 0.25, 4},
                 {SceneSpec::JointKind::Hinge, 8, 1, 2, false, true, true, -1, 1, 50, 2},
                 {SceneSpec::JointKind::Sliding, 9, 2, 1, false, true, false, -3, 3, 10, 1, 0, 1}};
  spec.atlasMembers = {FixtureGame::Ids::MAIN_ATLAS, FixtureGame::Ids::EXTRA_ATLAS, 77};
  auto s = load(spec, nullptr);

  ASSERT_EQ(s->actors->size(), 2u) << "a missing type and a resource of another kind are left out";
  const ActorInstance& h = *s->actors->at(1);
  EXPECT_EQ(h.scaleX, 1);
  EXPECT_EQ(h.scaleY, 1) << "a zero scale in one axis resets both";
  // Angles become whole degrees by cutting the fraction towards zero: -45.7 gives -45, not -46,
  // and 359.9 gives 359 and does not wrap round to 0.
  EXPECT_EQ(h.angle, -45);
  EXPECT_EQ(h.groupID, 0) << "the type's group, not the record's";
  EXPECT_EQ(h.x, 40);
  EXPECT_EQ(h.actorType->ID, FixtureGame::Ids::HERO_TYPE);
  EXPECT_FALSE(h.behaviorValues);
  const ActorInstance& c = *s->actors->at(2);
  EXPECT_EQ(c.scaleX, 0.5);
  EXPECT_EQ(c.scaleY, 2);
  EXPECT_EQ(c.angle, 359);
  EXPECT_EQ(c.groupID, 5);
  ASSERT_TRUE(c.behaviorValues);
  // Values are keyed by the behaviour id as text, both here and in the scene's own map below.
  EXPECT_TRUE(c.behaviorValues->contains("100"));
  EXPECT_TRUE(loggedSomething("is not an actor type"));

  ASSERT_TRUE(s->behaviorValues);
  EXPECT_TRUE(s->behaviorValues->contains("100"));
  ASSERT_TRUE(s->behaviorValues->contains("12"));
  EXPECT_EQ((*s->behaviorValues->find("12"))->behaviorID, 12);
  EXPECT_TRUE((*s->behaviorValues->find("12"))->values.empty());

  ASSERT_EQ(s->joints->size(), 3u);
  auto* stick = dynamic_cast<physics::KpDistanceJointDef*>(s->joints->at(7).get());
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->dampingRatio, 0.25);
  EXPECT_EQ(stick->frequencyHz, 4);
  EXPECT_TRUE(stick->collideConnected);
  EXPECT_EQ(stick->actor1, 1);
  auto* hinge = dynamic_cast<physics::KpRevoluteJointDef*>(s->joints->at(8).get());
  ASSERT_NE(hinge, nullptr);
  EXPECT_TRUE(hinge->enableLimit && hinge->enableMotor);
  EXPECT_EQ(hinge->lowerAngle, -1);
  EXPECT_EQ(hinge->maxMotorTorque, 50);
  EXPECT_EQ(hinge->motorSpeed, 2);
  auto* slide = dynamic_cast<physics::KpLineJointDef*>(s->joints->at(9).get());
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->upperTranslation, 3);
  EXPECT_EQ(slide->maxMotorForce, 10);
  EXPECT_EQ(slide->localAxisA.x, 0);
  EXPECT_EQ(slide->localAxisA.y, 1);
  // The record lists actor 2 first for this joint, and that order has to be kept.
  EXPECT_EQ(slide->actor1, 2);

  // Of the three listed members only EXTRA_ATLAS is kept.
  EXPECT_EQ(s->atlases, (std::vector<int32_t>{FixtureGame::Ids::EXTRA_ATLAS}));
  EXPECT_FALSE(s->retainsAtlases);

  // unload() drops the loaded contents but keeps the ID and the atlas list, so the same Scene
  // object can be loaded again from its files.
  s->unload();
  EXPECT_EQ(s->getID(), 6);
  EXPECT_FALSE(s->actors);
  EXPECT_FALSE(s->layers);
  EXPECT_FALSE(s->joints);
  EXPECT_FALSE(s->behaviorValues);
  EXPECT_FALSE(s->animatedTiles);
  EXPECT_EQ(s->atlases, (std::vector<int32_t>{FixtureGame::Ids::EXTRA_ATLAS}));
  spec.retainAtlases = true;
  // The record has to be rewritten before load(), because the changed flag reaches the scene
  // through the file. A scene that retains atlases ends with an empty list of its own.
  kettrin::testing::writeScene(game, spec, nullptr);
  s->load();
  EXPECT_TRUE(s->atlases.empty());
  EXPECT_EQ(s->actors->size(), 2u) << "loaded again from the files";
}

TEST_F(SceneLoadSuite, RegionsTerrainRegionsAndWireframes) {
  SceneSpec spec;
  spec.id = 7;
  spec.layers = {SceneSpec::interactive(0, "Main", 0)};
  SceneSpec::Region ell;  // an L: concave, so split into convex pieces
  ell.id = 1;
  ell.name = "Ell";
  ell.x = 10;
  ell.y = 20;
  // The inner corner at (20, 20) makes the outline concave. A polygon shape must be convex, so at
  // least two pieces are needed.
  ell.points = {{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 40}, {0, 40}};
  ell.width = 100;
  ell.height = 40;
  SceneSpec::Region round;
  round.id = 2;
  round.name = "Round";
  round.radius = 25;
  spec.regions = {ell, round};
  SceneSpec::Region ground = round;
  ground.id = 3;
  ground.x = 120;
  ground.y = 40;
  ground.groupID = 4;
  ground.color = 0x112233;
  spec.terrainRegions = {ground};
  spec.wireframes = {{5, 6, {{0, 0}, {30, 0}, {30, 10}, {0, 10}}}};
  auto s = load(spec, nullptr);

  const RegionDef& l = *s->regions->at(1);
  EXPECT_EQ(l.name, "Ell");
  // Region positions stay in pixels, whereas the terrain region further down has its position
  // converted to physics units.
  EXPECT_EQ(l.x, 10);
  EXPECT_EQ(l.y, 20);
  EXPECT_FALSE(l.simpleBounds);
  ASSERT_GE(l.shapes.size(), 2u);
  for (const auto& piece : l.shapes) {
    auto* poly = dynamic_cast<physics::KpPolygonShape*>(piece.get());
    ASSERT_NE(poly, nullptr);
    for (int i = 0; i < poly->m_vertexCount; ++i) {
      // Centred on the region's box, in physics units.
      EXPECT_GE(poly->m_vertices[i].x, -5.0);
      // Ten pixels make one physics unit, so the 100 x 40 box is 10 x 4 and, centred, reaches 5
      // and 2 from the middle. The pieces must share that centre or they would not fit together
      // again.
      EXPECT_LE(poly->m_vertices[i].x, 5.0);
      EXPECT_GE(poly->m_vertices[i].y, -2.0);
      EXPECT_LE(poly->m_vertices[i].y, 2.0);
    }
  }
  const RegionDef& r = *s->regions->at(2);
  ASSERT_EQ(r.shapes.size(), 1u);
  auto* circle = dynamic_cast<physics::KpCircleShape*>(r.shapes[0].get());
  ASSERT_NE(circle, nullptr);
  EXPECT_DOUBLE_EQ(circle->m_radius, 2.5);

  const TerrainDef& t = *s->terrainRegions->at(3);
  // 120 and 40 pixels divided by ten, unlike the pixel position of an ordinary region.
  EXPECT_DOUBLE_EQ(t.x, 12);
  EXPECT_DOUBLE_EQ(t.y, 4);
  EXPECT_EQ(t.groupID, 4);
  EXPECT_EQ(t.fillColor, 0x112233);
  EXPECT_EQ(t.shapes.size(), 1u);

  ASSERT_EQ(s->wireframes->size(), 1u);
  const Wireframe& w = *s->wireframes->at(0);
  // A wireframe mixes both measures: its position stays in pixels while its 30 x 10 size becomes 3
  // x 1 units.
  EXPECT_EQ(w.x, 5);
  EXPECT_EQ(w.y, 6);
  EXPECT_DOUBLE_EQ(w.width, 3);
  EXPECT_DOUBLE_EQ(w.height, 1);
  ASSERT_TRUE(w.shape);
  EXPECT_EQ(w.shape->edges.size(), 4u);

  // Without the physics engine: simple bounds, no wireframes, terrain regions still shaped.
  Engine::NO_PHYSICS = true;
  // The files are unchanged; reloading is needed because the physics switch is read while regions
  // are built.
  s->unload();
  s->load();
  EXPECT_TRUE(s->wireframes->empty());
  EXPECT_TRUE(s->regions->at(1)->shapes.empty());
  EXPECT_EQ(*s->regions->at(1)->simpleBounds, platform::Rectangle(0, 0, 100, 40));
  // A round region has no shape in this mode and is reduced to the square around it, with a side
  // of twice the radius of 25.
  EXPECT_EQ(*s->regions->at(2)->simpleBounds, platform::Rectangle(0, 0, 50, 50));
  EXPECT_EQ(s->terrainRegions->at(3)->shapes.size(), 1u);
}

TEST_F(SceneLoadSuite, DamagedOrMissingFilesStopTheLoadWithAClearError) {
  SceneSpec spec;
  spec.id = 8;
  spec.layers = {SceneSpec::interactive(2, "Only", 0)};
  ScnWriter good;
  good.addLayer(2, groundCells());
  const auto bytes = good.toBytes();

  struct Case {
    const char* what;
    std::function<void(SceneSpec&)> change;
    // An absent value and an empty vector are different cases: the first removes the file, the
    // second writes one of zero bytes.
    std::optional<std::vector<uint8_t>> scn;  // none: no tile file
    const char* message;
  };
  auto cut = bytes;
  cut.resize(bytes.size() - 3);
  auto badLength = bytes;
  // Byte 3 is the low byte of the block's big-endian length. Adding 4 leaves a length that does
  // not divide into whole runs.
  badLength[3] = static_cast<uint8_t>(badLength[3] + 4);
  const std::vector<Case> cases = {
      {"file cut short", [](SceneSpec&) {}, cut, "scene-8.scn"},
      {"block length not a whole number of runs", [](SceneSpec&) {}, badLength, "bad block length"},
      {"more blocks than the file holds", [](SceneSpec& s) { s.depth = 3; }, bytes, "scene-8.scn"},
      {"tile width 0", [](SceneSpec& s) { s.tileWidth = 0; }, bytes, "unusable size"},
      {"negative tile height", [](SceneSpec& s) { s.tileHeight = -32; }, bytes, "unusable size"},
      {"no tile file", [](SceneSpec& s) { s.depth = 1; }, std::nullopt, "tile file"},
      {"empty tile file", [](SceneSpec&) {}, std::vector<uint8_t>{}, "scene-8.scn"},
      {"one-byte tile file", [](SceneSpec&) {}, std::vector<uint8_t>{7}, "scene-8.scn"},
  };
  // All cases use scene 8 and the same two file names, so each has to put both files into the
  // state it needs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, so that one case's change does not carry over into the next.
    SceneSpec s = spec;
    c.change(s);
    const std::string base = "data/scene-8";
    // The record is written directly so that its block count can disagree with the tile file;
    // without an explicit depth it says 1, which matches the single good block.
    game.writeAsset(base + ".mbs", kettrin::testing::sceneRecordFile(s, s.depth.value_or(1)));
    if (c.scn) {
      game.writeAsset(base + ".scn", *c.scn);
    } else {
      // An earlier case has left its tile file behind, and it would otherwise be loaded here.
      game.removeAsset(base + ".scn");
    }
    Scene scene(8, "Eight");
    try {
      scene.load();
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      // The message must name the file or the fault, so an unrelated exception does not pass for
      // the expected one.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }

  game.removeAsset("data/scene-8.mbs");
  Scene none(8, "Eight");
  EXPECT_THROW(none.load(), platform::Error);

  // depth 0 reads nothing of the tile file, whatever it holds.
  SceneSpec zero = spec;
  // With no blocks announced, the three stray bytes are not parsed and the layer falls back to an
  // empty tile layer.
  zero.depth = 0;
  game.writeAsset("data/scene-8.mbs", kettrin::testing::sceneRecordFile(zero, 0));
  game.writeAsset("data/scene-8.scn", {1, 2, 3});
  Scene empty(8, "Eight");
  empty.load();
  EXPECT_TRUE(dynamic_cast<Layer&>(*empty.layers->at(2)).tiles->noTiles);
}
