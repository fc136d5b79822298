// The push block: with the glove owned, a touch by the player on its left or right side
// pushes it away; without the glove a touch stops it.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

namespace push_block {
constexpr double kPush = 10;
}

class PushBlock : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(PushBlock, ActorScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { touched(*c); });
  }

 private:
  void touched(const kettrin::models::actor::Collision& c) {
    if (!kit::enabled(*this) || !kit::inGroup(c.otherActor, game::group::PLAYERS)) return;
    if (!kit::owns(game::item::GLOVE)) {
      actor->setXVelocity(0);
    } else if (c.thisFromLeft) {
      actor->push(1, 0, push_block::kPush);
    } else if (c.thisFromRight) {
      actor->push(-1, 0, push_block::kPush);
    }
  }
};

KETTRIN_REGISTER(PushBlock, "scripts.ActorEvents_482", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
