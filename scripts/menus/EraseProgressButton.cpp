// The erase-progress button: on the press it sets the progress back to a new game, saves, and
// once the save has reported back shakes the screen, plays the erase sound and returns to the
// title menu.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "scripts/GameState.h"
#include "scripts/menus/SaveKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class EraseProgressButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(EraseProgressButton, ActorScript)

  static constexpr double kShakeIntensity = 0.003;
  static constexpr double kShakeSeconds = 0.4;

  void forwardMessage(const std::string&) override {}

  void init() override {
    addMouseOverActorListener(actor, [this](int32_t code, kettrin::behavior::MouseOverList&) {
      if (code != 3 || !scenes::flow::enabled(*this) || isTransitioning()) return;
      savekit::eraseProgress();
      saveGame(game::SAVE_NAME, [](bool) {
        startShakingScreen(kShakeIntensity, kShakeSeconds);
        playSound(getSound(game::sound::EXPLOSION));
        scenes::flow::switchFromMenu(game::scene::TITLE);
      });
    });
  }
};

KETTRIN_REGISTER(EraseProgressButton, "scripts.ActorEvents_1049", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::menus
