// Always Simulate: keeps its actor updated (and its body awake) while it is off screen and,
// when asked, makes it collide continuously so that it cannot pass through terrain between
// two steps. Both are done once, at start.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"

namespace scripts::player {

class AlwaysSimulate final : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(AlwaysSimulate, ActorScript)
 public:
  bool _ContinuousCollision = false;

  void init() override {
    actor->makeAlwaysSimulate(true);
    if (_ContinuousCollision) makeActorNotPassThroughTerrain(actor);
  }
  void forwardMessage(const std::string&) override {}
};

KETTRIN_REGISTER(AlwaysSimulate, "scripts.Design_123_123_AlwaysSimulate", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Continuous Collision?", _ContinuousCollision);
}

}  // namespace scripts::player
