// The records screen: places the time-trial prompt (the scene's actor 1) on its row, leads
// back to the title on Esc, and throws a burst of confetti when told to.
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

class RecordsSceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(RecordsSceneEvents, SceneScript)

  // Declared by the scene's data; nothing reads it.
  bool _Started = false;

  static constexpr int32_t kConfettiPieces = 40;

  void forwardMessage(const std::string&) override {}

  void init() override {
    namespace game = scripts::game;
    flow::centreCamera();
    if (kettrin::models::Actor* prompt = getActor(1)) prompt->setY(286);
    addKeyStateListener("Esc", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (!pressed || !flow::enabled(*this) || isTransitioning()) return;
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
      flow::switchFromMenu(game::scene::TITLE);
    });
  }

  // Pieces fall in from above the top of the scene, anywhere across it.
  void _customEvent_Confetti() {
    namespace game = scripts::game;
    playSoundOnChannel(getSound(game::sound::CONFETTI), game::channel::EFFECTS);
    auto* piece = getActorType(game::actortype::CONFETTI_PIECE);
    for (int32_t i = 0; i < kConfettiPieces; ++i) {
      createRecycledActor(piece, randomInt(0, getSceneWidth()), randomInt(-4, -140), FRONT);
    }
  }
};

KETTRIN_REGISTER(RecordsSceneEvents, "scripts.SceneEvents_39", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Started", _Started);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_Confetti);
}
KETTRIN_CREATES(RecordsSceneEvents, game::actortype::CONFETTI_PIECE);

}  // namespace scripts::scenes
