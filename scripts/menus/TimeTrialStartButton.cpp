// The Time Trial start button: on release it sets the run back, turns the time-trial mode on
// and starts the first level.
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/menus/ButtonKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class TimeTrialStartButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(TimeTrialStartButton, ActorScript)

  static constexpr int32_t kAdCounterStart = 3;

  void forwardMessage(const std::string&) override {}

  void init() override {
    show("1");
    on(1, [this] { show("1"); });
    on(-1, [this] { show("1"); });
    on(3, [this] { show("2"); });
    on(5, [this] {
      show("1");
      if (isTransitioning()) return;
      playSoundOnChannel(getSound(game::sound::TIME_TRIAL_START), game::channel::EFFECTS);
      // Set before the shared start, which saves the reset run, so the save holds them too.
      setGameAttribute(game::attr::TIME_TRIAL_UNLOCKED, platform::Value(false));
      setGameAttribute(game::attr::AD_COUNTER, platform::Value(kAdCounterStart));
      scenes::flow::startTimeTrial();
    });
  }

 private:
  void show(const char* animation) { buttonkit::show(actor, animation); }

  template <class F>
  void on(int32_t code, F action) {
    buttonkit::on(*this, actor, code, action);
  }
};

KETTRIN_REGISTER(TimeTrialStartButton, "scripts.ActorEvents_932", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
// A run it starts brings the player and the music starter into the first level.
KETTRIN_CREATES(TimeTrialStartButton, game::actortype::PLAYER, game::actortype::MUSIC_STARTER);

}  // namespace scripts::menus
