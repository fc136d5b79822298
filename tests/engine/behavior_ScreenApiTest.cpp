// The scripting interface over scenes, layers, the camera and the mouse.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "engine/models/scene/Layer.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/display/BlendMode.h"
#include "support/BehaviorEngine.h"
#include "support/BehaviorLog.h"

using kettrin::Engine;
using kettrin::Input;
using kettrin::behavior::Script;
using kettrin::models::scene::Layer;
using kettrin::testing::BehaviorLog;
using kettrin::utils::motion::TweenManager;

namespace {

// Camera, scale, mouse and tweens are static state that outlives a test, so TearDown puts them
// back. The tweens are also reset beforehand, in case an earlier test left some running.
class ScreenApi : public ::testing::Test {
 protected:
  void SetUp() override { TweenManager::resetStatics(); }
  void TearDown() override {
    Engine::cameraX = Engine::cameraY = 0;
    Engine::SCALE = 1;
    Input::mouseX = Input::mouseY = 0;
    TweenManager::resetStatics();
  }
  kettrin::testing::BehaviorEngine fixture;
};

TEST_F(ScreenApi, ScenesByName) {
  BehaviorLog log;
  EXPECT_EQ(Script::getIDForScene("Level 1"), 1);
  // 0 is the ID of a real scene, which is why a failed lookup has to answer -1.
  EXPECT_EQ(Script::getIDForScene("Start"), 0);
  // An unknown name is not scene 0.
  EXPECT_EQ(Script::getIDForScene("level 1"), -1);
  EXPECT_TRUE(log.has("No scene named level 1"));
}

TEST_F(ScreenApi, CharactersFromCodes) {
  EXPECT_EQ(Script::charFromCharCode(65).value(), "A");
  // Control codes give an empty string, and so do negative ones; 127 and 159 are treated the same
  // way.
  EXPECT_EQ(Script::charFromCharCode(10).value(), "");
  EXPECT_EQ(Script::charFromCharCode(-3).value(), "");
  EXPECT_EQ(Script::charFromCharCode(127).value(), "");
  EXPECT_EQ(Script::charFromCharCode(159).value(), "");
  // Codes above 127 come back as UTF-8, so 233 takes two bytes.
  EXPECT_EQ(Script::charFromCharCode(233).value(), "\xC3\xA9");
  // Past 255 there is no value at all, which differs from the empty string above.
  EXPECT_FALSE(Script::charFromCharCode(256).has_value());
}

TEST_F(ScreenApi, MouseAndWorldCoordinatesWithTheCameraMoved) {
  for (double scale : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(scale);
    Engine::SCALE = scale;
    // Camera and mouse are held in scaled pixels, while scripts see unscaled ones. At scale 2 the
    // camera is at 200 and the mouse at 40, so the world position is (200 + 40) / 2 = 120, the
    // same as at the other scales.
    Engine::cameraX = 100 * scale;
    Engine::cameraY = 40 * scale;
    Input::mouseX = 20 * scale;
    Input::mouseY = 7 * scale;
    EXPECT_DOUBLE_EQ(Script::getMouseX(), 20);
    EXPECT_DOUBLE_EQ(Script::getMouseWorldX(), 120);
    EXPECT_DOUBLE_EQ(Script::getMouseWorldY(), 47);
    EXPECT_DOUBLE_EQ(Script::getScreenXCenter(), 100 + Engine::screenWidth * 0.5);
  }
}

TEST_F(ScreenApi, LayerVisibilityFadesAndBlends) {
  Layer layer(7, "Front", 0, 1, 1, 1, platform::BlendMode::NORMAL, nullptr);
  Script::hideTileLayer(&layer);
  EXPECT_EQ(Script::getTileLayerOpacity(&layer), 0);
  Script::showTileLayer(&layer);
  EXPECT_EQ(Script::getTileLayerOpacity(&layer), 100);
  // Fades to an opacity of 0.5 over 2 seconds. The 100 steps of 10 ms cover half of that, so the
  // layer is halfway between 100 and 50, at 75.
  Script::fadeTileLayerTo(&layer, 0.5, 2);
  for (int i = 0; i < 100; ++i) TweenManager::update(10);
  EXPECT_NEAR(Script::getTileLayerOpacity(&layer), 75, 1e-9);
  auto* tween = layer.alphaTween.get();
  // A second fade restarts the layer's one tween from where the alpha is.
  Script::fadeTileLayerTo(&layer, 2, 1);
  EXPECT_EQ(layer.alphaTween.get(), tween);
  for (int i = 0; i < 100; ++i) TweenManager::update(10);
  // The target of 2 lies beyond full opacity, yet the reading ends at 100.
  EXPECT_EQ(Script::getTileLayerOpacity(&layer), 100);

  Script::setBlendModeForLayer(&layer, platform::BlendMode::NORMAL + 1);
  EXPECT_EQ(layer.blendMode(), platform::BlendMode::NORMAL + 1);
  // Passing no mode puts the layer back to NORMAL.
  Script::setBlendModeForLayer(&layer, std::nullopt);
  EXPECT_EQ(layer.blendMode(), platform::BlendMode::NORMAL);
}

}  // namespace
