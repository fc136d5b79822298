// The game-data registry over the fixture game: opening the files, lookups by ID and by name
// key, lazy builds, missing and unbuildable records, atlases, actor types and scale reloads.
#include <gtest/gtest.h>

#include "engine/behavior/Behavior.h"
#include "engine/io/ActorTypeReader.h"
#include "engine/io/SpriteReader.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/Font.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/actor/Animation.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "engine/models/background/ScrollingBackground.h"
#include "engine/models/scene/Tileset.h"
#include "platform/runtime/Errors.h"
#include "res_Support.h"

using namespace kettrin;
using namespace kettrin::models;
using namespace kettrin::models::actor;
using res_test::ResourceTest;

namespace {

// Exercises the resource registry from opening the data files to reloading pictures for another
// scale. A request by ID through resources, or by name key through resourceMap, builds the object
// at its first use and hands out the same one afterwards. Many checks therefore depend on what the
// test has not asked for yet, and moving a lookup can change their outcome. The registry, the game
// model and the Engine settings are static, so a test that damages files does so before its first
// Data::get().
class DataTest : public ResourceTest {};

// Asking is not neutral: the lookup builds the sprite if nothing has yet, so a check that the hero
// is unbuilt must not use this. The raw pointer relies on the registry keeping the sprite alive.
Sprite* hero() { return dynamic_cast<Sprite*>(Data::get()->resources->get(kettrin::testing::FixtureGame::Ids::HERO_SPRITE).get()); }

}  // namespace

TEST_F(DataTest, OneRegistryUntilReset) {
  Data* first = Data::get();
  EXPECT_EQ(Data::get(), first);
  Data::resetStatics();
  EXPECT_EQ(Data::instance, nullptr);
  // Not compared with first: a new registry may be allocated at the old one's address, so equal
  // pointers would prove nothing.
  EXPECT_NE(Data::get(), nullptr);
  EXPECT_NE(Data::get()->gameMbs, nullptr);
}

TEST_F(DataTest, AMissingOrDamagedFileLeavesNoRegistry) {
  // Removed before the first Data::get(), since an existing registry would be returned without
  // opening any file.
  game.removeAsset("data/game.mbs");
  try {
    Data::get();
    // FAIL() records the failure and returns from the test, so the catch below cannot hide it.
    FAIL() << "no error";
  } catch (const platform::ScriptError& e) {
    EXPECT_STREQ(e.what(), "Data - Could not load game. Check your logs for a possible cause.");
  }
  EXPECT_EQ(Data::instance, nullptr);

  // A file that cannot be read is an error too, and no half-read registry is kept.
  game.writeAsset("data/game.mbs", kettrin::testing::FixtureGame::gameFile());
  auto bytes = kettrin::testing::FixtureGame::resourcesFile();
  // XOR with 0xFF is certain to change the byte while the file keeps its length. The game file is
  // whole again by now, so the error has to come from the resources file.
  bytes[4] ^= 0xFF;
  game.writeAsset("data/resources.mbs", bytes);
  EXPECT_ANY_THROW(Data::get());
  EXPECT_EQ(Data::instance, nullptr);

  game.writeAsset("data/resources.mbs", kettrin::testing::FixtureGame::resourcesFile());
  // The two failures before leave nothing behind that stops a later call from succeeding.
  EXPECT_NE(Data::get(), nullptr);
}

TEST_F(DataTest, ResourcesByIdAndByNameKeyAreTheSameObjects) {
  Data* data = Data::get();
  auto sprite = data->resources->get(Ids::HERO_SPRITE);
  ASSERT_NE(dynamic_cast<Sprite*>(sprite.get()), nullptr);
  // Looked up in the map itself and before the name request, which could file the sprite on its
  // own: building by ID must already have entered it under its name key.
  EXPECT_EQ(data->resourceMap->map.count("Sprite_Hero"), 1u);
  EXPECT_EQ(data->resourceMap->get("Sprite_Hero"), sprite);
  // An actor type of the same name has its own entry.
  auto type = data->resourceMap->get("Hero");
  ASSERT_NE(dynamic_cast<kettrin::models::actor::ActorType*>(type.get()), nullptr);
  EXPECT_EQ(type->ID, Ids::HERO_TYPE);
  // The other direction: built by name first, then found by ID.
  EXPECT_EQ(data->resources->get(Ids::HERO_TYPE), type);
  // Neither coin object has been requested, so the name lookup holds IDs of records that are still
  // unbuilt. The "Sprite_" prefix keeps the sprite from colliding with the type, whose key is the
  // bare name.
  EXPECT_EQ(data->resourceNameLookup.at("Sprite_Coin"), Ids::COIN_SPRITE);
  EXPECT_EQ(data->resourceNameLookup.at("Coin"), Ids::COIN_TYPE);
}

TEST_F(DataTest, MissingAndUnreadableRecordsGiveNothing) {
  Data* data = Data::get();
  // Asked twice because a miss is not remembered: each request logs its own line, hence the count
  // of 2.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(data->resources->get(4242), nullptr);
  EXPECT_EQ(log.count("Error: resource with id 4242 doesn't exist."), 2);
  EXPECT_EQ(data->resourceMap->get("Nobody"), nullptr);
  EXPECT_EQ(log.count("Resource with name Nobody doesn't exist."), 1);

  // A custom block is filed in both lookups but no reader builds it, silently.
  const auto before = log.lines.size();
  EXPECT_EQ(data->resourceLookup.count(Ids::CUSTOM_BLOCK), 1u);
  EXPECT_EQ(data->resourceNameLookup.count("Block"), 1u);
  EXPECT_EQ(data->resources->get(Ids::CUSTOM_BLOCK), nullptr);
  EXPECT_EQ(log.lines.size(), before);

  // An unknown behavior gives null without a log line, unlike an unknown resource.
  EXPECT_EQ(data->behaviors->get(999), nullptr);
  EXPECT_EQ(log.lines.size(), before);
}

TEST_F(DataTest, ReadersAcceptExactlyTheirRecordType) {
  io::ActorTypeReader types;
  io::SpriteReader sprites;
  struct Case {
    const char* name;
    bool type, sprite;
  } cases[] = {{"MbsActorType", true, false}, {"MbsSprite", false, true}, {"mbssprite", false, false},
               {"MbsTileset", false, false},  {"MbsTile", false, false},  {"", false, false}};
  // The whole name has to match, case included: "mbssprite" differs from an accepted name only in
  // case and is still refused by both readers.
  for (const auto& c : cases) {
    EXPECT_EQ(types.accepts(c.name), c.type) << c.name;
    EXPECT_EQ(sprites.accepts(c.name), c.sprite) << c.name;
  }
}

TEST_F(DataTest, BehaviorDefinitionsAreBuiltOnceById) {
  Data* data = Data::get();
  auto walking = data->behaviors->get(Ids::WALKING_BEHAVIOR);
  ASSERT_NE(walking, nullptr);
  EXPECT_EQ(walking->name, "Walking");
  EXPECT_EQ(data->behaviors->get(Ids::WALKING_BEHAVIOR), walking);
  EXPECT_EQ(data->behaviors->get(Ids::EVENTS_BEHAVIOR)->name, "ActorEvents_20");
}

TEST_F(DataTest, LoadingAndUnloadingAtlases) {
  Data* data = Data::get();
  GameModel* model = GameModel::get();
  // This atlas starts inactive, so the call has both to activate it and to bring in its members.
  data->loadAtlas(Ids::EXTRA_ATLAS);
  EXPECT_EQ(log.count("Load Atlas: 1"), 1);
  EXPECT_TRUE(model->atlases.at(Ids::EXTRA_ATLAS)->active);
  // Members are built on the way; the coin's strip is missing and the member 999 does not exist.
  auto coin = std::dynamic_pointer_cast<Sprite>(data->resources->map.at(Ids::COIN_SPRITE));
  ASSERT_NE(coin, nullptr);
  // The missing picture does not undo the build: the coin stays registered with its graphics
  // unloaded.
  EXPECT_FALSE(coin->animations.at(0)->graphicsLoaded);
  EXPECT_TRUE(log.has("sprite-11-0.png"));
  EXPECT_TRUE(log.has("Error: resource with id 999 doesn't exist."));

  // Again: only the log line.
  const auto before = log.count("sprite-11-0.png");
  // The atlas is active already, so the members are left alone and the missing strip is not looked
  // for a second time.
  data->loadAtlas(Ids::EXTRA_ATLAS);
  EXPECT_EQ(log.count("Load Atlas: 1"), 2);
  EXPECT_EQ(log.count("sprite-11-0.png"), before);
  data->loadAtlas(77);
  EXPECT_EQ(log.count("Load Atlas: 77"), 1);

  // Unloading the all-scenes atlas builds its members to release them.
  EXPECT_EQ(data->resources->map.count(Ids::HERO_SPRITE), 0u);
  // The count above has to come first, because hero() would itself build the sprite.
  data->unloadAtlas(Ids::MAIN_ATLAS);
  EXPECT_EQ(log.count("Unload Atlas: 0"), 1);
  EXPECT_FALSE(model->atlases.at(Ids::MAIN_ATLAS)->active);
  ASSERT_NE(hero(), nullptr);
  // The sprite exists but holds no pictures, as its atlas is now inactive.
  EXPECT_FALSE(hero()->animations.at(Ids::WALK_ANIMATION)->graphicsLoaded);
  data->unloadAtlas(Ids::MAIN_ATLAS);
  EXPECT_EQ(log.count("Unload Atlas: 0"), 2);

  data->loadAtlas(Ids::MAIN_ATLAS);
  // The same sprite object gets its pictures back; loading is not limited to members built for the
  // first time.
  EXPECT_TRUE(hero()->animations.at(Ids::WALK_ANIMATION)->graphicsLoaded);
}

TEST_F(DataTest, AllActorTypesKeepsTheTypesAlreadyHandedOut) {
  Data* data = Data::get();
  // Built before the full list is asked for, so that the list has an existing object to reuse. The
  // local hides the helper hero() in this test.
  auto hero = data->resources->get(Ids::HERO_TYPE);
  auto all = data->getAllActorTypes();
  std::vector<int32_t> ids;
  for (auto* t : all) ids.push_back(t->ID);
  EXPECT_EQ(ids, (std::vector<int32_t>{Ids::HERO_TYPE, Ids::COIN_TYPE, Ids::BROKEN_TYPE}));
  EXPECT_EQ(all[0], hero.get());
  // The vectors hold pointers, so equality means the second call returned the same objects in the
  // same order.
  EXPECT_EQ(data->getAllActorTypes(), all);
}

TEST_F(DataTest, ScaleReloadTouchesBuiltResourcesOfActiveAtlasesOnly) {
  Data* data = Data::get();
  ASSERT_NE(hero(), nullptr);
  auto coin = std::dynamic_pointer_cast<Sprite>(data->resources->get(Ids::COIN_SPRITE));
  // Puts a resource that is not a sprite among the built ones the reload passes over.
  data->resources->get(Ids::HERO_TYPE);
  EXPECT_TRUE(hero()->animations.at(Ids::IDLE_ANIMATION)->graphicsLoaded);
  // No images at 2x: the reload finds none and the hero's frames fall back to the placeholder.
  Engine::IMG_BASE = "2x";
  data->reloadScaledResources();
  EXPECT_FALSE(hero()->animations.at(Ids::IDLE_ANIMATION)->graphicsLoaded);
  EXPECT_EQ(hero()->animations.at(Ids::IDLE_ANIMATION)->frames[0], Animation::UNLOADED);
  EXPECT_TRUE(log.has("graphics/2x/sprite-10-0.png"));
  // The name is cut short on purpose, to match a strip of any animation of sprite 11. Its atlas is
  // inactive, so the built coin is not searched for at 2x.
  EXPECT_FALSE(log.has("graphics/2x/sprite-11"));
}

TEST_F(DataTest, EachRecordTypeIsBuiltByItsOwnReader) {
  Data* data = Data::get();
  // ASSERT, because the loops below index readers 0 to 5 and would run past the end of a shorter
  // list.
  ASSERT_EQ(data->readers.size(), 6u);
  const char* names[] = {"MbsBackground", "MbsMusic", "MbsTileset", "MbsActorType", "MbsSprite", "MbsFont"};
  // Reader i accepts name i and no other, nor the name in another case.
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(data->readers[i]->accepts(names[k]), i == k) << i << " " << names[k];
    EXPECT_FALSE(data->readers[i]->accepts("mbstileset"));
    EXPECT_FALSE(data->readers[i]->accepts("MbsTile"));
  }
  struct Case {
    int32_t id;
    bool (*check)(Resource*);
  } cases[] = {
      {Ids::GROUND_TILESET, [](Resource* r) { return dynamic_cast<scene::Tileset*>(r) != nullptr; }},
      {Ids::SKY_BACKGROUND, [](Resource* r) { return dynamic_cast<background::ScrollingBackground*>(r) != nullptr; }},
      {Ids::HILLS_BACKGROUND,
       [](Resource* r) {
         // The first cast alone might let a scrolling background through; the second one rules it
         // out.
         return dynamic_cast<background::ImageBackground*>(r) && !dynamic_cast<background::ScrollingBackground*>(r);
       }},
      {Ids::SCORE_FONT, [](Resource* r) { return dynamic_cast<Font*>(r) != nullptr; }},
      {Ids::HERO_TYPE, [](Resource* r) { return dynamic_cast<kettrin::models::actor::ActorType*>(r) != nullptr; }},
      {Ids::HERO_SPRITE, [](Resource* r) { return dynamic_cast<Sprite*>(r) != nullptr; }},
  };
  for (const auto& c : cases) {
    auto r = data->resources->get(c.id);
    ASSERT_NE(r, nullptr) << c.id;
    EXPECT_TRUE(c.check(r.get())) << c.id;
    // Closes the circle: the key computed from the built object must find that object again, as
    // "Sprite_Hero" does for the hero sprite.
    EXPECT_EQ(data->resourceMap->get(Data::nameKey(*r)), r) << c.id;
  }
}

TEST_F(DataTest, AnActorTypeReadBeforeItsSpriteHasItsSpritesPicturesDecodedAhead) {
  // Sprite 10 (atlas 0, active) has the strips of animations 0 and 1; sprite 11 (atlas 1, not
  // active) none; type 22 names a type as its sprite.
  Data* data = Data::get();
  const std::string idle = Animation::pictureName(Ids::HERO_SPRITE, Ids::IDLE_ANIMATION);
  const std::string walk = Animation::pictureName(Ids::HERO_SPRITE, Ids::WALK_ANIMATION);
  // Both types are read first as the cases that must prepare nothing.
  ASSERT_NE(data->resources->get(Ids::BROKEN_TYPE), nullptr);
  ASSERT_NE(data->resources->get(Ids::COIN_TYPE), nullptr);
  // built() only asks. A lookup here would build the sprite and defeat the test.
  EXPECT_FALSE(data->built(Ids::HERO_SPRITE));
  ASSERT_NE(data->resources->get(Ids::HERO_TYPE), nullptr);
  EXPECT_FALSE(data->built(Ids::HERO_SPRITE)) << "reading a type does not build its sprite";
  // Taking a picture before its decoding has finished could miss it, so the test waits first.
  platform::Assets::waitForPreparedPictures();
  auto strip = platform::Assets::takePreparedPicture(walk);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->getPixel32(0, 0), kettrin::testing::FixtureGame::walkFrameColor(0));
  EXPECT_NE(platform::Assets::takePreparedPicture(idle), nullptr);
  EXPECT_EQ(platform::Assets::takePreparedPicture(Animation::pictureName(Ids::COIN_SPRITE, 0)), nullptr);
  // The sprite built then finds its walk strip without the picture handed out above.
  ASSERT_NE(hero(), nullptr);
  EXPECT_TRUE(hero()->animations.at(Ids::WALK_ANIMATION)->graphicsLoaded);
  // Frames are 16 pixels wide, so frame 1 starts at x 16 of the strip; its colour shows that the
  // strip was cut and not used whole.
  EXPECT_EQ(hero()->animations.at(Ids::WALK_ANIMATION)->frames.at(1)->getPixel32(0, 0),
            kettrin::testing::FixtureGame::walkFrameColor(1));
}
