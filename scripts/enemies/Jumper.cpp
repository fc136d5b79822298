// The jumping enemy: jumps straight up every 2300 ms (the first jump at the start is a
// little weaker), stays on its starting x, and shows the jump or idle look turned towards
// the player.
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/enemies/EnemyKit.h"

namespace scripts::enemies {

class Jumper : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(Jumper, ActorScript)

  bool _Jumping = false;
  double _SpawnX = 0;

  void forwardMessage(const std::string&) override {}
  void init() override {
    jump(kFirstJump);
    _SpawnX = actor->getX();
    runPeriodically(kJumpEveryMs, [this](kettrin::behavior::TimedTask&) { jump(kJump); }, actor);
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if (kit::enabled(*this) && c->thisFromBottom) _Jumping = false;
    });
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (kit::enabled(*this)) hold();
    });
  }

 private:
  static constexpr double kFirstJump = 37;
  static constexpr double kJump = 40;
  static constexpr double kJumpEveryMs = 2300;
  // A landing seen in the first steps of a jump clears "Jumping"; it is set again after this.
  static constexpr double kJumpingAgainMs = 100;

  void jump(double magnitude) {
    actor->applyImpulse(0, -120, magnitude);
    _Jumping = true;
    runLater(kJumpingAgainMs, [this](kettrin::behavior::TimedTask&) { _Jumping = true; }, actor);
  }

  void hold() {
    actor->setX(_SpawnX);
    const bool right = kit::playerRightOfCentre(*actor);
    if (right) {
      actor->setAnimation(_Jumping ? "Jump Right" : "Idle Right");
    } else {
      actor->setAnimation(_Jumping ? "Jump Left" : "Idle Left");
    }
  }
};

KETTRIN_REGISTER(Jumper, "scripts.ActorEvents_681", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Jumping", _Jumping);
  KETTRIN_ATTRIBUTE("Spawn X", _SpawnX);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::enemies
