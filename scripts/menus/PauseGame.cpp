// The pause behaviour of the player: Esc or Enter makes the pause controller and pauses the
// engine. A pause asked for while a scene change runs is refused before the controller is
// made, since the engine would not pause then and the overlay could not be closed. Resuming
// sends the behaviour a cool-down, so that the key that closes the pause does not open it
// again.
#include <string>

#include "engine/models/Actor.h"
#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class PauseGame : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(PauseGame, ActorScript)

  bool _CanPause = true;

  static constexpr double kCooldownMs = 200;

  void forwardMessage(const std::string&) override {}

  void init() override {
    addKeyStateListener("Esc", [this](bool pressed, bool, kettrin::behavior::ControlList&) { request(pressed); });
    addKeyStateListener("Enter", [this](bool pressed, bool, kettrin::behavior::ControlList&) { request(pressed); });
  }

  void _customEvent_PauseCooldown() {
    _CanPause = false;
    runLater(kCooldownMs, [this](kettrin::behavior::TimedTask&) { _CanPause = true; }, actor);
  }

 private:
  void request(bool pressed) {
    if (!pressed || !scenes::flow::enabled(*this) || engine == nullptr || engine->isPaused() || !_CanPause) return;
    if (isTransitioning()) return;
    createRecycledActor(getActorType(scripts::game::actortype::PAUSE_CONTROLLER), 0, 0, FRONT);
    engine->pause();
  }
};

KETTRIN_REGISTER(PauseGame, "scripts.Design_350_350_PauseGame", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("CanPause?", _CanPause);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_PauseCooldown);
}

}  // namespace scripts::menus
