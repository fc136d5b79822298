// The shooters' projectile: 50 ms after it touches anything it takes one damage from its own
// health manager and goes back to the pool. Later touches of the same life find it gone.
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/enemies/EnemyKit.h"

namespace scripts::enemies {

class EnemyShot : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(EnemyShot, ActorScript)

  void forwardMessage(const std::string&) override {}
  void init() override {
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision>,
                                       kettrin::behavior::CollisionList&) {
      if (!kit::enabled(*this)) return;
      runLater(kHitDelayMs, [this](kettrin::behavior::TimedTask&) { hit(); }, actor);
    });
  }

 private:
  static constexpr double kHitDelayMs = 50;

  void hit() {
    kit::damageSelf(actor);
    if (actor->isAlive()) recycleActor(actor);
  }
};

KETTRIN_REGISTER(EnemyShot, "scripts.ActorEvents_727", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::enemies
