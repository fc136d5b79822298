// Follow target: steers the actor straight at its target's centre every step, at a fixed
// speed or at one that grows with the distance, and stops it within a margin of the target
// or while it touches the target. The target is the player; when the player actor it follows
// is gone (the player is replaced by a new actor on every hurt), the live one is found again.
#include <cmath>
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"

namespace scripts::followers {

using kettrin::models::Actor;

class FollowTarget final : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(FollowTarget, ActorScript)
 public:
  platform::Ref<Actor> _TargetActor;
  double _DistanceX = 0;
  double _DistanceY = 0;
  double _Distance = 0;
  double _Direction = 0;
  double _Speed = 30;
  double _Margin = 0;
  bool _Easing = true;
  double _MinimumEasingSpeed = 5;
  double _ScreenDiagonal = 0;
  bool _StopwhenColliding = true;
  bool _Collided = false;

  // Degrees per radian, as the direction is worked out.
  static constexpr double DEGREES = 57.29577951308402;

  void init() override {
    const double w = getScreenWidth();
    const double h = getScreenHeight();
    _ScreenDiagonal = std::sqrt(w * w + h * h);
    if (Actor* player = livePlayer()) _TargetActor = player;
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled)) step();
    });
    addCollisionListener(actor, [this](const std::shared_ptr<kettrin::models::actor::Collision>& c,
                                       kettrin::behavior::CollisionList&) {
      if ((wrapper != nullptr && wrapper->enabled) && c && c->otherActor != nullptr && c->otherActor == _TargetActor.get()) _Collided = true;
    });
  }
  void forwardMessage(const std::string&) override {}

 private:
  // The last player actor of the list that is neither dead nor recycled, or null.
  static Actor* livePlayer() {
    Actor* found = nullptr;
    auto players = getActorsOfType(getActorType(game::actortype::PLAYER));
    for (Actor* a : *players) {
      if (a != nullptr && !a->dead && !a->recycled) found = a;
    }
    return found;
  }

  void step() {
    Actor* target = _TargetActor.get();
    if (target == nullptr || !target->isAlive()) {
      target = livePlayer();
      if (target == nullptr || !target->isAlive()) return;
      _TargetActor = target;
      _Collided = false;
    }
    _DistanceX = target->getXCenter() - actor->getXCenter();
    _DistanceY = target->getYCenter() - actor->getYCenter();
    _Distance = std::sqrt(_DistanceX * _DistanceX + _DistanceY * _DistanceY);
    _Direction = std::atan2(_DistanceY, _DistanceX) * DEGREES;
    if (!(_Distance > _Margin) || (_StopwhenColliding && _Collided)) {
      actor->setVelocity(0, 0);
    } else {
      const double speed =
          _Easing ? (_Distance - _Margin) / _ScreenDiagonal * _Speed + _MinimumEasingSpeed : _Speed;
      actor->setVelocity(_Direction, speed);
    }
    _Collided = false;
  }
};

KETTRIN_REGISTER(FollowTarget, "scripts.Design_481_481_FollowTarget", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Target Actor", _TargetActor);
  KETTRIN_ATTRIBUTE("Distance X", _DistanceX);
  KETTRIN_ATTRIBUTE("Distance Y", _DistanceY);
  KETTRIN_ATTRIBUTE("Distance", _Distance);
  KETTRIN_ATTRIBUTE("Direction", _Direction);
  KETTRIN_ATTRIBUTE("Speed", _Speed);
  KETTRIN_ATTRIBUTE("Margin", _Margin);
  KETTRIN_ATTRIBUTE("Easing", _Easing);
  KETTRIN_ATTRIBUTE("Minimum Easing Speed", _MinimumEasingSpeed);
  KETTRIN_ATTRIBUTE("Screen Diagonal", _ScreenDiagonal);
  KETTRIN_ATTRIBUTE("Stop when Colliding", _StopwhenColliding);
  KETTRIN_ATTRIBUTE("Collided", _Collided);
}

}  // namespace scripts::followers
