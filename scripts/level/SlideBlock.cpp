// The slide block: with the glove owned, a touch by the player on its left or right side
// sends it away at a fixed speed; without the glove a touch stops it and every step puts it
// back where it was created.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

namespace slide_block {
constexpr double kSpeed = 7;
}

class SlideBlock : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(SlideBlock, ActorScript)

  double _CreationX = 0;
  double _CreationY = 0;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    _CreationX = actor->getX();
    _CreationY = actor->getY();
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { touched(*c); });
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (!kit::enabled(*this) || kit::owns(game::item::GLOVE)) return;
      actor->setX(_CreationX);
      actor->setY(_CreationY);
    });
  }

 private:
  void touched(const kettrin::models::actor::Collision& c) {
    if (!kit::enabled(*this) || !kit::inGroup(c.otherActor, game::group::PLAYERS)) return;
    if (!kit::owns(game::item::GLOVE)) {
      actor->setXVelocity(0);
    } else if (c.thisFromLeft) {
      actor->setXVelocity(slide_block::kSpeed);
    } else if (c.thisFromRight) {
      actor->setXVelocity(-slide_block::kSpeed);
    }
  }
};

KETTRIN_REGISTER(SlideBlock, "scripts.ActorEvents_525", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Creation X", _CreationX);
  KETTRIN_ATTRIBUTE("Creation Y", _CreationY);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
