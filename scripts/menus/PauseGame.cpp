// The pause behaviour of the player: Esc or Enter makes the pause controller and pauses the
// engine. A pause asked for while a scene change runs is refused before the controller is
// made, since the engine would not pause then and the overlay could not be closed. Resuming
// sends the behaviour a cool-down, so that the key that closes the pause does not open it
// again. The cool-down outlives the player's life: a player made again within it (a hurt
// player back on its feet, the fresh player of a statue, a chest or a door) cools down for
// the rest of it too, or the next press would open the pause at once on the new player.
#include <memory>
#include <string>

#include "engine/models/Actor.h"
#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

namespace pausegame {

// The scene in which the last cool-down runs: the actor table of that scene's load, so a
// scene change ends it; the count tells the end of the latest cool-down from older ones.
struct SceneCooldown {
  std::weak_ptr<const void> scene;
  int count = 0;
};
inline SceneCooldown& sceneCooldown() {
  static SceneCooldown cooldown;
  return cooldown;
}

}  // namespace pausegame

class PauseGame : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(PauseGame, ActorScript)

  bool _CanPause = true;

  static constexpr double kCooldownMs = 200;

  void forwardMessage(const std::string&) override {}

  void init() override {
    addKeyStateListener("Esc", [this](bool pressed, bool, kettrin::behavior::ControlList&) { request(pressed); });
    addKeyStateListener("Enter", [this](bool pressed, bool, kettrin::behavior::ControlList&) { request(pressed); });
    if (sceneCoolingDown()) coolDown();
  }

  void _customEvent_PauseCooldown() {
    coolDown();
    // The same wait for the scene, bound to no actor: it waits while the engine is paused
    // and ends with the scene.
    pausegame::SceneCooldown& scene = pausegame::sceneCooldown();
    if (engine != nullptr) scene.scene = engine->allActors;
    const int count = ++scene.count;
    runLater(kCooldownMs, [count](kettrin::behavior::TimedTask&) {
      if (pausegame::sceneCooldown().count == count) pausegame::sceneCooldown().scene.reset();
    });
  }

 private:
  void coolDown() {
    _CanPause = false;
    runLater(kCooldownMs, [this](kettrin::behavior::TimedTask&) { _CanPause = true; }, actor);
  }

  bool sceneCoolingDown() const {
    const std::shared_ptr<const void> scene = pausegame::sceneCooldown().scene.lock();
    return scene != nullptr && engine != nullptr && scene == engine->allActors;
  }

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
KETTRIN_CREATES(PauseGame, scripts::game::actortype::PAUSE_CONTROLLER);

}  // namespace scripts::menus
