// The boss's shot: 50 ms after it touches anything it goes back to the pool, once.
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/enemies/EnemyKit.h"

namespace scripts::enemies {

// Answers each touch with a delayed task that recycles the actor, checking that it is alive both
// when the touch comes and when the wait is over.
class BossShot : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(BossShot, ActorScript)

  void forwardMessage(const std::string&) override {}
  void init() override {
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision>,
                                       kettrin::behavior::CollisionList&) {
      if (!kit::enabled(*this) || !actor->isAlive()) return;
      runLater(kGoneAfterMs, [this](kettrin::behavior::TimedTask&) {
        // Touches at 0 and 20 ms start two tasks, due at 50 and 70 ms; this check keeps the later
        // one from recycling the actor again.
        if (actor->isAlive()) recycleActor(actor);
      }, actor);
    });
  }

 private:
  static constexpr double kGoneAfterMs = 50;
};

KETTRIN_REGISTER(BossShot, "scripts.ActorEvents_753", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::enemies
