/*
 * Builds the game's data set with the builder tool and checks that the engine's registry and game
 * model give back what the source describes. The build runs once for the suite; each test then
 * points the asset root at the result and reads the source again, so most expected values come
 * from the source itself. The root has to be set before Data::get or GameModel::get is called, and
 * teardown resets both so that no test sees another's data.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/GameModel.h"
#include "engine/models/Resource.h"
#include "platform/assets/Assets.h"
#include "platform/runtime/Value.h"
#include "tools/builder/DataSet.h"
#include "tools/builder/MbsOutput.h"
#include "tools/builder/Source.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGame = BRELLOW_GAME_DIR;

// The game's real data set, built once into the test folder, read by the engine's registry.
class GameDataSet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* base = std::getenv("BRELLOW_TEST_TMP");
    // Falls back to /tmp when the variable is unset; a null pointer must not reach fs::path.
    root_ = fs::path(base ? base : "/tmp") / "data-game-assets";
    auto r = tools::buildDataSet(kGame, root_);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  }
  void SetUp() override {
    platform::Assets::setRoot(root_.string());
    kettrin::Engine::IMG_BASE = "1x";
    std::vector<tools::SourceError> errors;
    source_ = tools::readSource(kGame, errors);
    ASSERT_TRUE(errors.empty());
  }
  void TearDown() override {
    kettrin::models::GameModel::resetStatics();
    kettrin::Data::resetStatics();
    platform::Assets::setRoot("");
  }
  static fs::path root_;
  tools::Source source_;
};
fs::path GameDataSet::root_;

}  // namespace

TEST_F(GameDataSet, EveryResourceAndBehaviourIsBuiltByTheEngine) {
  auto* data = kettrin::Data::get();
  ASSERT_NE(data, nullptr);
  for (int id : tools::resourceIds(source_)) {
    auto r = data->resources->get(id);
    ASSERT_TRUE(r) << "resource " << id;
    // Catches a resource filed under the wrong key, which the null check alone would miss.
    EXPECT_EQ(r->ID, id);
  }
  for (const auto& [id, def] : source_.behaviors) {
    auto b = data->behaviors->get(id);
    ASSERT_TRUE(b) << "behaviour " << id;
    EXPECT_EQ(b->name, def.name);
    EXPECT_EQ(b->classname, def.className);
  }
}

TEST_F(GameDataSet, TheGameModelHasTheGroupsAttributesAndScenes) {
  auto* model = kettrin::models::GameModel::get();
  ASSERT_NE(model, nullptr);
  // The scene count is compared only after this call, which fills the list.
  model->loadScenes();
  ASSERT_TRUE(model->scenes);
  EXPECT_EQ(model->scenes->size(), source_.scenes.size());
  ASSERT_TRUE(model->gameAttributes);
  const platform::Value* health = model->gameAttributes->find("Player Health");
  ASSERT_TRUE(health);
  EXPECT_EQ(platform::asNumber(*health), 7);
  const platform::Value* items = model->gameAttributes->find("Items List");
  // Tests the pointer first, because find is expected to give null for a missing name.
  ASSERT_TRUE(items && items->isList()) << "scripts change the lists in place, so they must be real lists";
  const platform::Value* controls = model->gameAttributes->find("ControlConfig");
  ASSERT_TRUE(controls && controls->isList());
  EXPECT_EQ(controls->list()->size(), 7u);
  EXPECT_FALSE(model->gameAttributes->contains("KeyboardConfig"));
}
