// The first level: each time a player enters the landing region, the respawn point is
// stored again.
#include <string>

#include "engine/behavior/SceneScript.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

class FirstLevelSceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(FirstLevelSceneEvents, SceneScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    addActorEntersRegionListener(getRegion(0), [this](kettrin::models::Actor* actor, kettrin::behavior::ActorList&) {
      if (flow::enabled(*this) && flow::isPlayer(actor)) shoutToScene(scripts::game::msg::SAVE);
    });
  }
};

KETTRIN_REGISTER(FirstLevelSceneEvents, "scripts.SceneEvents_8", kettrin::behavior::SceneScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::scenes
