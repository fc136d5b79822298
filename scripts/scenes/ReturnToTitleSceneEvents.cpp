// The way back to the title (the pause menu's Quit, the records' Credits button and the end
// of the credits): ends a pause, stops the level music, reloads the save, so that the
// progress since the last save is dropped, and crossfades into the title with its music.
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/SceneScript.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

class ReturnToTitleSceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(ReturnToTitleSceneEvents, SceneScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    unpause();
    // The run ends here; play goes on from the save that is reloaded.
    flow::runSaved();
    pauseSoundOnChannel(scripts::game::channel::MUSIC);
    runLater(1000, [](kettrin::behavior::TimedTask&) {
      loadGame(scripts::game::SAVE_NAME, [](bool) {
        loopSoundOnChannel(getSound(scripts::game::sound::TITLE_MUSIC), scripts::game::channel::MUSIC);
        setPositionForChannel(scripts::game::channel::MUSIC, 0);
        Script::runLater(100, [](kettrin::behavior::TimedTask&) {
          flow::switchTo(scripts::game::scene::TITLE, nullptr, createCrossfadeTransition(1));
        });
      });
    });
  }
};

KETTRIN_REGISTER(ReturnToTitleSceneEvents, "scripts.SceneEvents_12", kettrin::behavior::SceneScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::scenes
