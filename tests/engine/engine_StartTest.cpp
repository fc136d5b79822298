// Engine start: the display tree, the game-wide state made by begin, the physics switch and
// the static reset.
#include <gtest/gtest.h>

#include "physics/dynamics/KpContactFilter.h"

#include "engine/models/scene/Layer.h"
#include "engine_Support.h"
#include "platform/display/Shape.h"

namespace kettrin {
namespace {

using testing::EngineFixture;
using testing::FixtureGame;

TEST(EngineStartTest, BeginBuildsTheDisplayTreeAndTheGameWideState) {
  EngineFixture f;
  Engine& e = f.start();
  EXPECT_EQ(Engine::engine, &e);
  platform::Sprite& root = f.root.sprite();
  ASSERT_EQ(root.numChildren(), 6);
  EXPECT_EQ(root.getChildAt(0), e.colorLayer.get());
  EXPECT_EQ(root.getChildAt(1), e.master.get());
  EXPECT_EQ(root.getChildAt(2), e.hudLayer.get());
  EXPECT_EQ(root.getChildAt(3), e.transitionLayer.get());
  EXPECT_EQ(root.getChildAt(4), e.debugLayer.get());
  EXPECT_EQ(root.getChildAt(5), e.shaderLayer.get());
  EXPECT_EQ(e.hudLayer->layerName, "__hud__");
  EXPECT_EQ(e.channels.size(), 32u);
  EXPECT_EQ(Engine::screenWidthHalf, 284);
  EXPECT_TRUE(e.sceneInitialized);
  // The first scene loaded the atlas held in every scene, not the other one.
  EXPECT_EQ(e.loadedAtlases->count(FixtureGame::Ids::MAIN_ATLAS), 1u);
  EXPECT_EQ(e.loadedAtlases->count(FixtureGame::Ids::EXTRA_ATLAS), 0u);
  EXPECT_TRUE(e.atlasesToLoad->empty());
  // Game attributes are deep copies of the model's start values: a list changed in play
  // leaves the model's list as it was.
  const platform::MapPtr& model = models::GameModel::get()->gameAttributes;
  ASSERT_TRUE(model);
  int lists = 0;
  for (const auto& [name, value] : *model) {
    if (!value.isList()) continue;
    ++lists;
    const std::size_t before = value.list()->size();
    e.getGameAttribute(name).list()->push_back(platform::Value(1));
    EXPECT_EQ(model->find(name)->list()->size(), before);
    EXPECT_EQ(e.getGameAttribute(name).list()->size(), before + 1);
  }
  EXPECT_GT(lists, 0);
  // The physics contact filter decides by the game model's collision map.
  EXPECT_EQ(physics::KpContactFilter::collisionMap(), &models::GameModel::collisionMap);
}

TEST(EngineStartTest, OnlySimplePhysicsTurnsThePhysicsEngineOff) {
  struct Row {
    int32_t mode;
    bool noPhysics;
  };
  for (Row r : {Row{0, false}, Row{1, true}, Row{2, false}}) {
    EngineFixture f;
    Config::physicsMode = r.mode;
    Engine& e = f.start();
    EXPECT_EQ(Engine::NO_PHYSICS, r.noPhysics) << "mode " << r.mode;
    EXPECT_EQ(static_cast<bool>(e.world), !r.noPhysics) << "mode " << r.mode;
  }
}

TEST(EngineStartTest, ResetStaticsDetachesTheEngineAndRestoresTheStatics) {
  EngineFixture f;
  Engine& e = f.start();
  Engine::SCALE = 2;
  Engine::paused = true;
  Engine::inFocus = false;
  Engine::resetStatics();
  EXPECT_EQ(Engine::engine, nullptr);
  EXPECT_EQ(Engine::stage, nullptr);
  EXPECT_EQ(Engine::SCALE, 1.0);
  EXPECT_EQ(Engine::IMG_BASE, "");
  EXPECT_EQ(Engine::STEP_SIZE, 10);
  EXPECT_FALSE(Engine::paused);
  EXPECT_FALSE(Engine::inFocus);  // kept
  EXPECT_FALSE(e.frameHandlerAttached());
  Engine::inFocus = true;
}

}  // namespace
}  // namespace kettrin
