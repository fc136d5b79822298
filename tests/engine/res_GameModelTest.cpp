// The game model read from the fixture game: groups, the collision map with and without
// physics, tile collision shapes, atlases, game attributes, scene stubs; damaged group data.
#include <gtest/gtest.h>

#include "engine/io/mbs/Typedefs.h"
#include "engine/models/Resource.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/AutotileFormat.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Errors.h"
#include "res_Support.h"
#include "tools/mbswriter/MbsWriter.h"

using namespace kettrin;
using namespace kettrin::models;
using res_test::ResourceTest;

namespace {

// Builds the game model from the fixture's files, or from small files made by groupsFile, and
// checks what the model derives from them. GameModel::get() reads the game file through Data at
// its first call, so a test that replaces the file or sets Engine::NO_PHYSICS must do so earlier.
// The collision map is static and filled by building a model; trueEntries and GameModel::collides
// read it without taking a model, so one has to be built before them.
class GameModelTest : public ResourceTest {};

// Keeps the model's order, so the comparisons check order as well as content.
std::vector<int32_t> groupIDs(const GameModel& m) {
  std::vector<int32_t> out;
  for (const auto& g : m.groups) out.push_back(g->ID);
  return out;
}

// Scans row by row, so the result is sorted by first and then second ID. A pair of two different
// groups shows up twice: {4, 3} in the file gives {3, 4} and {4, 3} here. An empty map gives an
// empty list.
std::vector<std::pair<int32_t, int32_t>> trueEntries() {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (std::size_t a = 0; a < GameModel::collisionMap.size(); ++a)
    for (std::size_t b = 0; b < GameModel::collisionMap[a].size(); ++b)
      if (GameModel::collisionMap[a][b]) out.emplace_back(static_cast<int32_t>(a), static_cast<int32_t>(b));
  return out;
}

// A game file with the given groups and pairs and nothing else.
std::vector<uint8_t> groupsFile(std::initializer_list<int32_t> groups,
                                std::initializer_list<std::pair<int32_t, int32_t>> pairs) {
  using namespace kettrin::io::mbs;
  auto w = MbsWriter::create(Typedefs::get());
  MbsGame g(w);
  g.allocateNew();
  // The list gets its full length up front and getNextObject then hands out its entries in turn,
  // so the length and the loop must come from the same groups.
  auto& gl = g.createGroups(static_cast<int32_t>(groups.size()));
  for (int32_t id : groups) {
    MbsCollisionGroup& e = gl.getNextObject();
    e.setId(id);
    e.setName("G" + std::to_string(id));
  }
  auto& pl = g.createCgroups(static_cast<int32_t>(pairs.size()));
  for (auto [a, b] : pairs) {
    MbsCollisionPair& p = pl.getNextObject();
    p.setGroup1(a);
    p.setGroup2(b);
  }
  w->setRoot(g);
  return w->toBytes();
}

}  // namespace

TEST_F(GameModelTest, GroupsPairsAndTheCollisionMap) {
  GameModel* m = GameModel::get();
  // Groups of the file come first, in file order, followed by the built-in ones from -2 to 3.
  EXPECT_EQ(groupIDs(*m), (std::vector<int32_t>{4, 5, -2, 0, 1, 2, 3}));
  EXPECT_EQ(m->groups[0]->name, "Enemies");
  EXPECT_EQ(m->groups[2]->name, "Regions");
  EXPECT_EQ(m->groups[6]->name, "Actors");
  // One row and column for each ID from 0 to the highest, 5. The regions group, -2, has no row.
  ASSERT_EQ(GameModel::collisionMap.size(), 6u);
  for (const auto& row : GameModel::collisionMap) EXPECT_EQ(row.size(), 6u);
  using E = std::vector<std::pair<int32_t, int32_t>>;
  // The file lists {4, 3} and {5, 0}; each is entered in both directions.
  EXPECT_EQ(trueEntries(), (E{{0, 5}, {3, 4}, {4, 3}, {5, 0}}));
  EXPECT_EQ(m->groupsCollidesWith, (std::map<int32_t, std::vector<int32_t>>{{0, {5}}, {3, {4}}, {4, {3}}, {5, {0}}}));
  EXPECT_TRUE(GameModel::collides(4, 3));
  EXPECT_FALSE(GameModel::collides(4, 0));
  // The game file is read once per run.
  EXPECT_EQ(Data::get()->gameMbs, nullptr);
}

TEST_F(GameModelTest, WithoutPhysicsEveryGroupPairsWithTheRegions) {
  // Has to be set before the model is built, which is when the extra pairs are added.
  Engine::NO_PHYSICS = true;
  GameModel* m = GameModel::get();
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const auto& p : m->collisionGroups) pairs.emplace_back(p->group1, p->group2);
  using E = std::vector<std::pair<int32_t, int32_t>>;
  // The two pairs of the file stay in front; then each group, in model order, is paired with -2,
  // the regions group itself included.
  EXPECT_EQ(pairs, (E{{4, 3}, {5, 0}, {4, -2}, {5, -2}, {-2, -2}, {0, -2}, {1, -2}, {2, -2}, {3, -2}}));
  // -2 appears twice because each pair is entered from both ends without removing duplicates: {-2,
  // -2} adds -2 to its own list two times, between the 5 and the 0.
  EXPECT_EQ(m->groupsCollidesWith.at(-2), (std::vector<int32_t>{4, 5, -2, -2, 0, 1, 2, 3}));
  EXPECT_EQ(m->groupsCollidesWith.at(4), (std::vector<int32_t>{3, -2}));
  EXPECT_EQ(m->groupsCollidesWith.at(1), (std::vector<int32_t>{-2}));
  // Pairs with the regions group never enter the map.
  EXPECT_EQ(trueEntries(), (E{{0, 5}, {3, 4}, {4, 3}, {5, 0}}));
}

TEST_F(GameModelTest, OutOfRangeGroupsAndPairsAreLoggedAndSkipped) {
  // Group 9000 is out of range, 7 is never defined, and {4, 4} is the one pair whose groups both
  // exist.
  game.writeAsset("data/game.mbs", groupsFile({9000, 4}, {{7, 2}, {4, 4}, {4, 9000}}));
  GameModel* m = GameModel::get();
  EXPECT_EQ(groupIDs(*m), (std::vector<int32_t>{4, -2, 0, 1, 2, 3}));
  EXPECT_TRUE(log.has("9000"));
  // Sized by group 4, the highest one kept: 4 + 1 = 5. The refused 9000 does not enlarge the map.
  ASSERT_EQ(GameModel::collisionMap.size(), 5u);
  // One line each for {7, 2} and {4, 9000}.
  EXPECT_EQ(log.count("names a group that does not exist"), 2);
  using E = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(trueEntries(), (E{{4, 4}}));
  // Pairs refused for the map still enter these lists. {4, 4} adds 4 from both ends and {4, 9000}
  // adds 9000.
  EXPECT_EQ(m->groupsCollidesWith.at(4), (std::vector<int32_t>{4, 4, 9000}));
  EXPECT_EQ(m->groupsCollidesWith.at(7), (std::vector<int32_t>{2}));
  // IDs outside the map answer false instead of indexing it: 7 lies past the last row, 4, and
  // negative IDs lie before the first.
  for (auto [a, b] : E{{7, 2}, {2, 7}, {-2, 0}, {0, -1000}, {9000, 4}, {INT32_MAX, INT32_MIN}})
    EXPECT_FALSE(GameModel::collides(a, b)) << a << "," << b;
}

TEST_F(GameModelTest, NoGroupsGiveTheBuiltInsAndAnEmptyFourByFourMap) {
  game.writeAsset("data/game.mbs", groupsFile({}, {}));
  GameModel* m = GameModel::get();
  EXPECT_EQ(groupIDs(*m), (std::vector<int32_t>{-2, 0, 1, 2, 3}));
  // The highest built-in group is 3, so four rows remain even without groups in the file.
  EXPECT_EQ(GameModel::collisionMap.size(), 4u);
  EXPECT_TRUE(trueEntries().empty());
  EXPECT_TRUE(m->groupsCollidesWith.empty());
  EXPECT_TRUE(m->shapes.empty());
  // With no attributes in the file the map is empty but not null, so callers can use it directly.
  ASSERT_NE(m->gameAttributes, nullptr);
  EXPECT_EQ(m->gameAttributes->size(), 0u);
}

TEST_F(GameModelTest, CollisionShapesAreScaledAndWoundBySignedArea) {
  GameModel* m = GameModel::get();
  ASSERT_EQ(m->shapes.size(), 2u);
  auto vertices = [&](int32_t id) {
    std::vector<std::pair<double, double>> out;
    const auto& s = *m->shapes.at(id);
    for (int32_t i = 0; i < s.getVertexCount(); ++i) out.emplace_back(s.getVertices()[i].x, s.getVertices()[i].y);
    return out;
  };
  using V = std::vector<std::pair<double, double>>;
  // This outline has a positive signed area as listed, so its order is kept.
  EXPECT_EQ(vertices(1), (V{{0, 0}, {31, 0}, {31, 31}, {0, 31}}));
  // The concave outline's first corner turns negatively, but its area is positive: kept as listed.
  EXPECT_EQ(vertices(2), (V{{31, -15.5}, {15.5, 0}, {31, 15.5}, {0, 15.5}, {0, -15.5}}));
}

TEST_F(GameModelTest, AtlasesAutotileFormatsAndScenes) {
  GameModel* m = GameModel::get();
  ASSERT_EQ(m->atlases.size(), 2u);
  const Atlas& main = *m->atlases.at(Ids::MAIN_ATLAS);
  EXPECT_EQ(main.name, "Main");
  EXPECT_TRUE(main.allScenes);
  EXPECT_TRUE(main.active);
  const Atlas& extra = *m->atlases.at(Ids::EXTRA_ATLAS);
  EXPECT_FALSE(extra.active);
  // Members are kept as listed, including 999, which has no record; that only comes to light when
  // the atlas is loaded.
  EXPECT_EQ(extra.members, (std::vector<int32_t>{Ids::COIN_SPRITE, Ids::COIN_TYPE, 999}));
  EXPECT_EQ(m->autotileFormats.count(1), 1u);

  // Building the model leaves the scenes unread. An empty optional means not loaded yet, which
  // differs from a loaded list without scenes.
  EXPECT_FALSE(m->scenes.has_value());
  m->loadScenes();
  ASSERT_TRUE(m->scenes.has_value());
  ASSERT_EQ(m->scenes->size(), 2u);
  EXPECT_EQ(m->scenes->at(1)->name, "Level 1");
  // The scene list is let go once read, so a second call has nothing to read from and must keep
  // the scenes it finds.
  EXPECT_EQ(Data::get()->sceneListMbs, nullptr);
  // A second call keeps what the first read.
  m->loadScenes();
  EXPECT_EQ(m->scenes->size(), 2u);
  EXPECT_TRUE(log.has("already read"));
}

TEST_F(GameModelTest, GameAttributesOfEveryKindAndDeepCopies) {
  GameModel* m = GameModel::get();
  const auto& a = *m->gameAttributes;
  // Keys come back in a fixed order that is not alphabetical, and the comparison depends on it.
  EXPECT_EQ(a.keys(), (std::vector<std::string>{"Lives", "Speed", "Name", "Muted", "Items", "Options"}));
  EXPECT_TRUE(a.find("Lives")->isInt());
  EXPECT_EQ(a.find("Lives")->intValue(), 3);
  EXPECT_TRUE(a.find("Speed")->isFloat());
  EXPECT_EQ(a.find("Speed")->floatValue(), 1.5);
  EXPECT_EQ(a.find("Name")->text(), "Brellow");
  EXPECT_EQ(a.find("Muted")->boolValue(), false);
  EXPECT_EQ(a.find("Items")->toString(), "[7,key,true]");
  const auto& options = *a.find("Options")->map();
  EXPECT_EQ(options.find("volume")->floatValue(), 0.5);
  // Refers to the model's own inner map, which is read again below after the copy's has changed.
  const auto& keys = *options.find("keys")->map();
  EXPECT_EQ(keys.find("jump")->text(), "up");
  EXPECT_EQ(keys.find("more")->toString(), "[1,two]");

  // Play changes the copy, never the model's start values.
  platform::MapPtr copy = m->copyGameAttributes();
  // The list and the map two levels down are what a shallow copy would share with the model;
  // replacing "Lives" at the top level would pass even then.
  copy->find("Items")->list()->clear();
  copy->find("Options")->map()->find("keys")->map()->set("jump", platform::Value("down"));
  copy->set("Lives", platform::Value(0));
  EXPECT_EQ(a.find("Items")->toString(), "[7,key,true]");
  EXPECT_EQ(keys.find("jump")->text(), "up");
  EXPECT_EQ(a.find("Lives")->intValue(), 3);
}

TEST_F(GameModelTest, ResetDropsTheModelAndTheMap) {
  GameModel* first = GameModel::get();
  EXPECT_EQ(GameModel::get(), first);
  GameModel::resetStatics();
  EXPECT_EQ(GameModel::instance, nullptr);
  // The map is static and would outlive the instance, so the reset has to clear it separately.
  EXPECT_TRUE(GameModel::collisionMap.empty());
  // The first model used up the registry's game file. Without a new registry there would be
  // nothing to build the second model from.
  Data::resetStatics();
  EXPECT_NE(GameModel::get(), nullptr);
  EXPECT_EQ(GameModel::collisionMap.size(), 6u);
}

TEST_F(GameModelTest, ResourceIdentityAndAtlasState) {
  Resource grass(12, "Grass", Ids::MAIN_ATLAS);
  EXPECT_EQ(grass.sID, "12,Grass");
  EXPECT_EQ(grass.toString(), "12,Grass");
  EXPECT_EQ(Resource(-3, "", 0).toString(), "-3,");
  grass.setField("name", platform::Value("Sand"));
  EXPECT_EQ(grass.name, "Sand");
  // sID is put together at construction, so renaming leaves the old text in it.
  EXPECT_EQ(grass.sID, "12,Grass");
  EXPECT_TRUE(grass.isAtlasActive());
  EXPECT_FALSE(Resource(1, "x", Ids::EXTRA_ATLAS).isAtlasActive());
  // An atlas the model does not know counts as inactive and is no error.
  EXPECT_FALSE(Resource(1, "x", 77).isAtlasActive());
  EXPECT_THROW(grass.setField("nothing", platform::Value(1)), platform::ScriptError);
}

// The game file is read once per run: a second model, made by name, is refused with the
// runtime's error and the model built first stays.
TEST_F(GameModelTest, ASecondModelMadeByNameIsTheRuntimesError) {
  GameModel* m = GameModel::get();
  ASSERT_NE(m, nullptr);
  EXPECT_THROW(platform::ClassRegistry::create("com.kettrin.models.GameModel", {}), platform::Error);
  EXPECT_EQ(GameModel::get(), m);
  // The refused attempt must not have altered the model that stays.
  EXPECT_EQ(m->atlases.size(), 2u);
}
