// The credits: the credits music once from 2 s, the title card at 85 s, and at 90 s
// "Credits" recorded, the game saved and the way back to the title.
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/SceneScript.h"
#include "engine/utils/Utils.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

// Runs the scene as a chain of nested timers: init starts the first, and each one starts the next
// when it fires, so the steps keep their order. The last calls finish, which updates the
// achievements list, saves, and changes scene from the save's callback. The object holds no state
// of its own.
class CreditsSceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(CreditsSceneEvents, SceneScript)

  static constexpr double kMusicMs = 2000;
  static constexpr double kCardMs = 85000;
  static constexpr double kEndMs = 90000;

  void forwardMessage(const std::string&) override {}

  void init() override {
    namespace game = scripts::game;
    flow::centreCamera();
    runLater(kMusicMs, [](kettrin::behavior::TimedTask&) {
      playSoundOnChannel(getSound(game::sound::CREDITS_MUSIC), game::channel::MUSIC);
      setPositionForChannel(game::channel::MUSIC, 0);
      // Delays count from the timer that sets them, so the constants are subtracted: 85000 - 2000
      // = 83000 ms here, then 90000 - 85000 = 5000 ms.
      Script::runLater(kCardMs - kMusicMs, [](kettrin::behavior::TimedTask&) {
        createRecycledActor(getActorType(game::actortype::TITLE_CARD), 0, 0, FRONT);
        Script::runLater(kEndMs - kCardMs, [](kettrin::behavior::TimedTask&) { finish(); });
      });
    });
  }

  static void finish() {
    namespace game = scripts::game;
    if (isTransitioning()) return;
    const platform::Value achievements = getGameAttribute(game::attr::ACHIEVEMENTS_LIST);
    // A repeated viewing adds no second entry; without a list nothing is recorded, but the save
    // still runs.
    if (achievements.isList() && !kettrin::utils::Utils::contains(achievements.list(), platform::Value(game::achievement::CREDITS))) {
      achievements.list()->push_back(platform::Value(game::achievement::CREDITS));
    }
    saveGame(game::SAVE_NAME, [](bool) {
      flow::switchTo(game::scene::RETURN_TO_TITLE, nullptr, createCrossfadeTransition(0));
    });
  }
};

KETTRIN_REGISTER(CreditsSceneEvents, "scripts.SceneEvents_28", kettrin::behavior::SceneScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(CreditsSceneEvents, game::actortype::TITLE_CARD);

}  // namespace scripts::scenes
