// The walking enemy: walks at 12 to the side it faces, turns when a contact
// touches it from the side, and goes back to the pool once it has fallen below the scene.
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/enemies/EnemyKit.h"

namespace scripts::enemies {

class Walker : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(Walker, ActorScript)

  bool _FacingRight = false;

  void forwardMessage(const std::string&) override {}
  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (kit::enabled(*this)) walk();
    });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if (!kit::enabled(*this)) return;
      if (c->thisFromLeft) {
        _FacingRight = true;
      } else if (c->thisFromRight) {
        _FacingRight = false;
      }
    });
  }

 private:
  static constexpr double kSpeed = 12;
  // The lowest top-left y a walker keeps: below it, it has fallen out of the scene.
  static constexpr double kLowestY = 288;

  void walk() {
    actor->setXVelocity(_FacingRight ? kSpeed : -kSpeed);
    actor->setAnimation(_FacingRight ? "Right" : "Left");
    if (actor->getY() > kLowestY) recycleActor(actor);
  }
};

KETTRIN_REGISTER(Walker, "scripts.ActorEvents_567", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Facing Right?", _FacingRight);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::enemies
