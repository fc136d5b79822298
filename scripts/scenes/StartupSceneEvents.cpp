// The start-up scene, the engine's first: fixes the game size, has the controls set up,
// loads the save and applies its full-screen choice, then goes on to the intro.
#include <string>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/behavior/SceneScript.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

namespace game = scripts::game;
using kettrin::behavior::TimedTask;
using platform::Value;

class StartupSceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(StartupSceneEvents, SceneScript)

  static constexpr int32_t kStageWidth = 568;
  static constexpr int32_t kStageHeight = 320;

  void forwardMessage(const std::string&) override {}

  void init() override {
    flow::centreCamera();
    runLater(500, [](TimedTask&) { loadGame(game::SAVE_NAME, [](bool) { applySave(); }); });
    kettrin::Config::stageWidth = kStageWidth;
    kettrin::Config::stageHeight = kStageHeight;
    if (engine != nullptr) engine->reloadScreen();
    runLater(100, [](TimedTask&) { shoutToScene(std::string(game::msg::CUSTOM_EVENT) + game::msg::SETUP_CONTROLS); });
    runLater(1000, [](TimedTask&) {
      flow::switchTo(game::scene::INTRO, nullptr, createCrossfadeTransition(1));
    });
  }

  // After the save is in: the values nothing reads but that the game keeps, and the saved
  // full-screen choice. Nothing here leaves full screen.
  static void applySave() {
    setGameAttribute(game::attr::IPHONEX_ADJUSTMENT_X, Value(32));
    setGameAttribute(game::attr::IPHONEX_ADJUSTMENT_Y, Value(8));
    const Value fullscreen = getGameAttribute(game::attr::FULLSCREEN);
    if (fullscreen.isBool() && fullscreen.boolValue() && engine != nullptr && !engine->isInFullScreen()) {
      toggleFullScreen();
    }
  }
};

KETTRIN_REGISTER(StartupSceneEvents, "scripts.SceneEvents_4", kettrin::behavior::SceneScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::scenes
