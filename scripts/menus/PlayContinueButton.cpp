// The Play/Continue button: its label tells whether there is a save to continue from and
// whether the run is a time trial; on release it continues at the saved statue, or starts a
// new game (which also locks the time trial again) when there is no save.
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/menus/ButtonKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class PlayContinueButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(PlayContinueButton, ActorScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    label("Normal");
    on(1, [this] { label("Normal"); });
    on(3, [this] {
      if (!isTransitioning()) label("Pressed");
    });
    on(-1, [this] { label("Normal"); });
    on(5, [] {
      if (isTransitioning()) return;
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
      if (scenes::flow::savedStatue() == 0) {
        setGameAttribute(game::attr::TIME_TRIAL_UNLOCKED, platform::Value(false));
      }
      scenes::flow::continueOrNewGame();
    });
  }

 private:
  // 1: no save; 2: a saved game; 3: a saved time trial.
  static int labelNumber() {
    const platform::Value statue = getGameAttribute(game::attr::SAVING_STATUE_NUMBER);
    if (statue.isNull() || !(platform::asNumber(statue) > 0)) return 1;
    return scenes::flow::settingOn(game::attr::TIME_TRIAL_MODE_ON) ? 3 : 2;
  }

  void label(const std::string& look) {
    if (actor != nullptr) actor->setAnimation(look + std::to_string(labelNumber()));
  }

  template <class F>
  void on(int32_t code, F action) {
    buttonkit::on(*this, actor, code, action);
  }
};

KETTRIN_REGISTER(PlayContinueButton, "scripts.ActorEvents_671", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
// A run it starts brings the player and the music starter into the first level.
KETTRIN_CREATES(PlayContinueButton, game::actortype::PLAYER, game::actortype::MUSIC_STARTER);

}  // namespace scripts::menus
