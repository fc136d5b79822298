// Walking: while one move control is held, pushes the actor along x up to its top speed,
// turns it that way and, on the ground, asks the animation manager for the walk (or, against
// a block, the push) animation; with neither or both held it asks for the idle animation.
// A contact with a pushable block on the ground, with the control towards it held, shows the
// push animation until 100 ms after the last such contact.
#include <cmath>
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/TimedTask.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"

namespace scripts::player {

using kettrin::behavior::ActorScript;
using kettrin::models::actor::Collision;
using platform::Value;

class Walking final : public ActorScript {
  KETTRIN_SCRIPT(Walking, ActorScript)
 public:
  std::string _MoveRightKey;
  std::string _MoveLeftKey;
  double _Acceleration = 85;
  double _MaxWalkingSpeed = 20;
  bool _LimitSpeed = false;
  std::string _WalkRightAnimation;
  std::string _WalkLeftAnimation;
  std::string _IdleRightAnimation;
  std::string _IdleLeftAnimation;
  bool _PreventWalking = false;
  platform::ListPtr _DisableStatuses;
  std::string _AnimationCategory = "Walking";
  std::string _PushLeft;
  std::string _PushRight;
  bool _PushingBlock = false;

  // How long the push animation outlasts the last contact with a block, ms.
  static constexpr double PUSH_RESET_MS = 100;

  void init() override {
    actor->setActorValue(game::value::FACING_RIGHT, Value(true));
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled)) step();
    });
    addCollisionListener(actor, [this](const std::shared_ptr<Collision>& c, kettrin::behavior::CollisionList&) {
      if ((wrapper != nullptr && wrapper->enabled) && c) touched(*c);
    });
  }
  void forwardMessage(const std::string&) override {}

  void _customBlock_WalkAccel(double value) { _Acceleration = value; }
  double _customBlock_GetWalkAccel() const { return _Acceleration; }
  void _customBlock_MaxWalkSpeed(double value) { _MaxWalkingSpeed = value; }
  double _customBlock_GetMaxWalkSpeed() const { return _MaxWalkingSpeed; }
  void _customBlock_PreventWalk(bool value) { _PreventWalking = value; }
  void _customBlock_LimitSpeed(bool value) { _LimitSpeed = value; }

  // Whether the actor moves at its top speed towards the side it faces; with "Limit Speed?"
  // the speed is also set back to exactly the top speed.
  bool _customBlock_AtMaxWalkingSpeed() {
    const double vx = actor->getXVelocity();
    if (facingRight()) {
      if (vx < _MaxWalkingSpeed) return false;
      if (_LimitSpeed) actor->setXVelocity(_MaxWalkingSpeed);
      return true;
    }
    if (vx > -_MaxWalkingSpeed) return false;
    if (_LimitSpeed) actor->setXVelocity(-_MaxWalkingSpeed);
    return true;
  }

  // Brakes an actor faster than the top speed by the factor.
  void _customBlock_SlowToMax(double factor) {
    const double vx = actor->getXVelocity();
    if (std::abs(vx) > _MaxWalkingSpeed) actor->setXVelocity(vx * factor);
  }

 private:
  bool facingRight() const { return asBoolean(actor->getActorValue(game::value::FACING_RIGHT)); }
  bool onGround() const { return asBoolean(actor->getActorValue(game::value::ON_GROUND)); }

  void request(const std::string& animation) {
    actor->say(game::behavior::ANIMATION_MANAGER, game::msg::LOOP_ANIM, {Value(animation), Value(_AnimationCategory)});
  }
  void requestIdle() { request(facingRight() ? _IdleRightAnimation : _IdleLeftAnimation); }

  void step() {
    if (_DisableStatuses) {
      for (const Value& status : *_DisableStatuses) {
        const std::string name = status.isText() ? status.text() : status.toString();
        if (asBoolean(actor->getActorValue(name))) return;
      }
    }
    if (_PreventWalking) return;
    const bool right = isKeyDown(_MoveRightKey);
    const bool left = isKeyDown(_MoveLeftKey);
    if (right != left) {
      actor->setActorValue(game::value::FACING_RIGHT, Value(right));
      if (onGround()) {
        if (right) request(_PushingBlock ? _PushRight : _WalkRightAnimation);
        else request(_PushingBlock ? _PushLeft : _WalkLeftAnimation);
      }
      if (_customBlock_AtMaxWalkingSpeed()) return;
      actor->push(right ? 1 : -1, 0, _Acceleration);
      return;
    }
    if (onGround()) requestIdle();
  }

  void touched(Collision& c) {
    if (c.otherActor == nullptr || c.otherActor->getGroup() != getActorGroup(game::group::BLOCKS)) return;
    if (onGround()) {
      if ((c.thisFromLeft && isKeyDown(game::control::LEFT)) || (c.thisFromRight && isKeyDown(game::control::RIGHT))) {
        _PushingBlock = true;
      }
    } else {
      _PushingBlock = false;
    }
    // One reset stands at a time: each contact starts its delay again, so the push
    // animation ends a fixed time after the last contact.
    if (pushReset_ && !pushReset_->done) {
      pushReset_->timer = pushReset_->interval;
      return;
    }
    pushReset_ = runLater(
        PUSH_RESET_MS,
        [this, self = handle()](kettrin::behavior::TimedTask&) {
          if (self.alive()) _PushingBlock = false;
        },
        actor);
  }

  std::shared_ptr<kettrin::behavior::TimedTask> pushReset_;
};

KETTRIN_REGISTER(Walking, "scripts.Design_178_178_Walking", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Move Right Key", _MoveRightKey);
  KETTRIN_ATTRIBUTE("Move Left Key", _MoveLeftKey);
  KETTRIN_ATTRIBUTE("Acceleration", _Acceleration);
  KETTRIN_ATTRIBUTE("Max Walking Speed", _MaxWalkingSpeed);
  KETTRIN_ATTRIBUTE("Limit Speed?", _LimitSpeed);
  KETTRIN_ATTRIBUTE("Walk Right Animation", _WalkRightAnimation);
  KETTRIN_ATTRIBUTE("Walk Left Animation", _WalkLeftAnimation);
  KETTRIN_ATTRIBUTE("Idle Right Animation", _IdleRightAnimation);
  KETTRIN_ATTRIBUTE("Idle Left Animation", _IdleLeftAnimation);
  KETTRIN_ATTRIBUTE("Prevent Walking?", _PreventWalking);
  KETTRIN_ATTRIBUTE("Disable Statuses", _DisableStatuses);
  KETTRIN_ATTRIBUTE("Animation Category", _AnimationCategory);
  KETTRIN_ATTRIBUTE("Push Left", _PushLeft);
  KETTRIN_ATTRIBUTE("Push Right", _PushRight);
  KETTRIN_ATTRIBUTE("Pushing Block?", _PushingBlock);
  KETTRIN_MEMBER(_customBlock_WalkAccel);
  KETTRIN_MEMBER(_customBlock_GetWalkAccel);
  KETTRIN_MEMBER(_customBlock_MaxWalkSpeed);
  KETTRIN_MEMBER(_customBlock_GetMaxWalkSpeed);
  KETTRIN_MEMBER(_customBlock_PreventWalk);
  KETTRIN_MEMBER(_customBlock_LimitSpeed);
  KETTRIN_MEMBER(_customBlock_AtMaxWalkingSpeed);
  KETTRIN_MEMBER(_customBlock_SlowToMax);
}

}  // namespace scripts::player
