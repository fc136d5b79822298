// The atlases of the stand-in world as scene loading switches them: a scene holds the atlases
// for all scenes and those it lists, plus what scripts asked to load and minus what they asked
// to unload; atlases that stay are neither unloaded nor loaded again; and what an unloaded
// atlas held goes with it: its sounds stop their channels and let go of their samples, its
// pictures are disposed (their textures with them), and a picture decoded ahead is let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/GameModel.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/utils/LazyIntMap.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "support/scenario/Scenario.h"

namespace scenes_atlases_test {

using kettrin::Engine;
using kettrin::behavior::Script;
using kettrin::testing::Scenario;

// The atlases of the world (game.json) and a scene of each.
constexpr int32_t kMain = 0, kMenus = 1, kWest = 2, kCaverns = 3, kArena = 6;
constexpr int32_t kOptions = 41;  // menus
constexpr int32_t kRoomD = 11;    // west meadows
constexpr int32_t kRoomE = 14;    // caverns
constexpr int32_t kRoomJ = 7;     // caverns
// The time trial's start sound and the options backdrop's sprite, both of the menus' atlas.
constexpr int32_t kMenuSound = 1053;
constexpr int32_t kBackdropSprite = 11060;

std::set<int32_t> loaded(Engine& e) {
  std::set<int32_t> out;
  for (const auto& [id, same] : *e.loadedAtlases) out.insert(id);
  return out;
}

bool active(int32_t atlas) { return kettrin::models::GameModel::get()->atlases.at(atlas)->active; }

void enter(Scenario& s, int32_t scene) {
  s.engine().switchScene(scene);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == scene; }, 600)) << "scene " << scene;
}

int count(const Scenario& s, const std::string& line) {
  return static_cast<int>(std::count_if(s.log().begin(), s.log().end(),
                                        [&](const std::string& l) { return l.find(line) != std::string::npos; }));
}

TEST(SceneAtlases, AScenesAtlasesAreThoseForAllScenesAndItsOwnAndOnlyTheDifferenceIsTouched) {
  Scenario s({.scene = kRoomD, .player = {{64, 224}}});
  EXPECT_EQ(loaded(s.engine()), (std::set<int32_t>{kMain, kWest}));
  EXPECT_TRUE(active(kWest));
  EXPECT_FALSE(active(kCaverns));

  // Through the locked door to the caverns: the meadows go, the caverns come, Main stays.
  enter(s, kRoomE);
  EXPECT_EQ(loaded(s.engine()), (std::set<int32_t>{kMain, kCaverns}));
  EXPECT_FALSE(active(kWest));
  EXPECT_TRUE(active(kCaverns));
  EXPECT_EQ(count(s, "Unload Atlas: 2"), 1);
  EXPECT_EQ(count(s, "Load Atlas: 3"), 1);
  EXPECT_EQ(count(s, "Atlas: 0"), 0) << "the atlas for all scenes is neither unloaded nor loaded again";

  // A room of the same region touches no atlas.
  const int before = count(s, "Atlas: ");
  enter(s, kRoomJ);
  EXPECT_EQ(loaded(s.engine()), (std::set<int32_t>{kMain, kCaverns}));
  EXPECT_EQ(count(s, "Atlas: "), before);
}

TEST(SceneAtlases, ScriptsAskForAtlasesToLoadAndUnloadWithTheNextScene) {
  Scenario s({.scene = kRoomE, .player = {{64, 224}}});
  // Asked to load: held with the next scene besides its own; the request is then cleared.
  Script::loadAtlas(kArena);
  enter(s, kRoomJ);
  EXPECT_EQ(loaded(s.engine()), (std::set<int32_t>{kMain, kCaverns, kArena}));
  EXPECT_TRUE(s.engine().atlasesToLoad->empty());
  // Not asked again: the next scene drops it, as it does not list it.
  enter(s, kRoomE);
  EXPECT_EQ(loaded(s.engine()), (std::set<int32_t>{kMain, kCaverns}));
  // Asked to unload: not held, even by a scene that lists it; asked both ways: not held either.
  Script::unloadAtlas(kCaverns);
  enter(s, kRoomJ);
  EXPECT_EQ(loaded(s.engine()), (std::set<int32_t>{kMain}));
  EXPECT_FALSE(active(kCaverns));
  Script::loadAtlas(kMenus);
  Script::unloadAtlas(kMenus);
  enter(s, kOptions);
  EXPECT_EQ(loaded(s.engine()), (std::set<int32_t>{kMain}));
  EXPECT_TRUE(s.engine().atlasesToLoad->empty());
  EXPECT_TRUE(s.engine().atlasesToUnload->empty());
  // With no request the scene's own come back.
  enter(s, kRoomJ);
  EXPECT_EQ(loaded(s.engine()), (std::set<int32_t>{kMain, kCaverns}));
}

TEST(SceneAtlases, WhatAnUnloadedAtlasHeldIsReleasedAndComesBackWithIt) {
  Scenario s({.scene = kOptions});
  ASSERT_TRUE(active(kMenus));
  auto* sound = Script::getSound(kMenuSound);
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->src) << "loaded with its atlas";
  Script::playSoundOnChannel(sound, 2);
  Script::playSoundOnChannel(sound, 3);
  Engine& e = s.engine();
  ASSERT_TRUE(e.channels[2]->currentSound && e.channels[3]->currentSound);

  auto* sprite = dynamic_cast<kettrin::models::actor::Sprite*>(kettrin::Data::get()->resources->get(kBackdropSprite).get());
  ASSERT_NE(sprite, nullptr);
  ASSERT_FALSE(sprite->animations.empty());
  kettrin::models::actor::Animation& animation = *sprite->animations.begin()->second;
  ASSERT_TRUE(animation.graphicsLoaded);
  const std::shared_ptr<platform::BitmapData> frame = animation.frames.front();
  ASSERT_FALSE(frame->disposed());
  // A picture of the atlas decoded ahead and not yet handed out.
  const std::string ahead = kettrin::models::actor::Animation::pictureName(kBackdropSprite, animation.animID);
  platform::Assets::preparePicture(ahead);
  platform::Assets::waitForPreparedPictures();

  enter(s, kRoomD);
  ASSERT_FALSE(active(kMenus));
  // Its sound: both channels stopped and free, the samples let go; a play logs and gives nothing.
  EXPECT_EQ(e.channels[2]->currentSound, nullptr);
  EXPECT_EQ(e.channels[3]->currentSound, nullptr);
  EXPECT_EQ(sound->src, nullptr);
  Script::playSoundOnChannel(sound, 2);
  EXPECT_EQ(e.channels[2]->currentSound, nullptr);
  EXPECT_TRUE(s.logged("Trying to play uninitialized sound: ")) << "the sound is not loaded";
  // Its pictures: disposed (pixels and texture), every frame the placeholder again.
  EXPECT_TRUE(frame->disposed());
  EXPECT_FALSE(animation.graphicsLoaded);
  for (const auto& f : animation.frames) EXPECT_EQ(f, kettrin::models::actor::Animation::UNLOADED);
  EXPECT_EQ(platform::Assets::takePreparedPicture(ahead), nullptr) << "the picture decoded ahead is let go";

  // Back in a scene that lists the atlas: loaded again.
  enter(s, kOptions);
  EXPECT_TRUE(active(kMenus));
  EXPECT_NE(sound->src, nullptr);
  EXPECT_TRUE(animation.graphicsLoaded);
  EXPECT_NE(animation.frames.front(), kettrin::models::actor::Animation::UNLOADED);
}

}  // namespace scenes_atlases_test
