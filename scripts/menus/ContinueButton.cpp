// The title menu's Continue button: on release it continues at the saved statue, or starts a
// new game when there is no save.
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/ActorScript.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class ContinueButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(ContinueButton, ActorScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    addMouseOverActorListener(actor, [this](int32_t code, kettrin::behavior::MouseOverList&) {
      if (code != 5 || !scenes::flow::enabled(*this) || isTransitioning()) return;
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
      scenes::flow::continueOrNewGame();
    });
  }
};

KETTRIN_REGISTER(ContinueButton, "scripts.ActorEvents_977", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
// A run it starts brings the player and the music starter into the first level.
KETTRIN_CREATES(ContinueButton, game::actortype::PLAYER, game::actortype::MUSIC_STARTER);

}  // namespace scripts::menus
