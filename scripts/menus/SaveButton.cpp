// The save button: on release it saves the game attributes as "mySave" and, once the save has
// reported back, clicks and returns to the title menu.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class SaveButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(SaveButton, ActorScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    addMouseOverActorListener(actor, [this](int32_t code, kettrin::behavior::MouseOverList&) {
      if (code != 5 || !scenes::flow::enabled(*this) || isTransitioning()) return;
      saveGame(game::SAVE_NAME, [](bool) {
        playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
        scenes::flow::switchFromMenu(game::scene::TITLE);
      });
    });
  }
};

KETTRIN_REGISTER(SaveButton, "scripts.ActorEvents_1042", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::menus
