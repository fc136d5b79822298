// The camera that follows the player: centres the view on the actor's x (plus an offset) and
// on the middle of the scene's height. In the boss arena it switches itself off for good and
// leaves the camera to the arena's own script.
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"

namespace scripts::camera {

using platform::Value;

class CameraFollowPlayer final : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(CameraFollowPlayer, ActorScript)
 public:
  double _XOffset = 0;
  double _YOffset = 0;

  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled)) step();
    });
  }
  void forwardMessage(const std::string&) override {}

 private:
  static bool inBossRoom() {
    const Value rooms = getGameAttribute(game::attr::LOCATION_LIST);
    if (!rooms.list()) return false;
    for (const Value& room : *rooms.list()) {
      if (platform::sameAs(room, Value(game::BOSS_ROOM_LETTER))) return true;
    }
    return false;
  }

  void step() {
    if (inBossRoom()) {
      disableThisBehavior();
      return;
    }
    engine->moveCamera(actor->getXCenter() + _XOffset, getSceneHeight() * 0.5);
  }
};

KETTRIN_REGISTER(CameraFollowPlayer, "scripts.Design_175_175_CameraFollowPlayer", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("X Offset", _XOffset);
  KETTRIN_ATTRIBUTE("Y Offset", _YOffset);
}

}  // namespace scripts::camera
