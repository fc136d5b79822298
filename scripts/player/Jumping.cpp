// Jumping: a press of the jump control on the ground sets an upward velocity; while the
// control stays held in the first steps of the rise the velocity is renewed, and letting go
// early cuts the rise once. A press shortly before landing still counts, the control must be
// let go between two jumps, and sideways drift in the air with no direction held is braked
// in thirds every 150 ms.
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/TimedTask.h"
#include "engine/models/Actor.h"
#include "engine/models/Sound.h"
#include "scripts/GameState.h"

namespace scripts::player {

using kettrin::behavior::ActorScript;
using kettrin::behavior::TimedTask;
using platform::Value;

class Jumping final : public ActorScript {
  KETTRIN_SCRIPT(Jumping, ActorScript)
 public:
  bool _KeyReleased = false;
  bool _CanJump = false;
  std::string _JumpKey;
  double _MaxJumpTime = 0.075;
  std::string _JumpRightAnimation;
  std::string _JumpLeftAnimation;
  bool _PreventJumping = false;
  double _ElapsedJumpTime = 0;
  double _CurrentJumpTime = 0;
  double _oldY = 0;
  double _JumpingSlowdown = 0.75;
  platform::Ref<kettrin::models::Sound> _JumpSound;
  double _JumpForce = 35;
  std::string _AnimationCategory = "Jumping";
  bool _AirSlowdown = false;

  // A press this long before landing still starts the jump, ms.
  static constexpr double LATE_PRESS_MS = 150;
  // From the take-off until the jump counts as rising, ms.
  static constexpr double JUMP_FLAG_MS = 75;
  // The pause between two brakings of the air drift, ms.
  static constexpr double AIR_BRAKE_PAUSE_MS = 150;

  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled)) jumpStep();
    });
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled)) airBrakeStep();
    });
  }
  void forwardMessage(const std::string&) override {}

 private:
  bool value(const char* name) const { return asBoolean(actor->getActorValue(name)); }
  bool rising() const { return actor->getY(true) < _oldY; }

  void jumpStep() {
    const bool held = isKeyDown(_JumpKey);
    if (value(game::value::ON_GROUND)) {
      actor->setActorValue(game::value::IS_JUMPING, Value(false));
      actor->say(game::behavior::ANIMATION_MANAGER, game::msg::CLEAR_ANIM_CAT, {Value(_AnimationCategory)});
      if (_KeyReleased) _CanJump = true;
    }
    if (isKeyPressed(_JumpKey) && !value(game::value::ON_GROUND)) {
      // A press in the air is forgotten unless the actor lands within the delay.
      runLater(
          LATE_PRESS_MS,
          [this, self = handle()](TimedTask&) {
            if (self.alive() && actor->isAlive() && !value(game::value::ON_GROUND)) _KeyReleased = false;
          },
          actor);
    }
    if (!_KeyReleased && !held) {
      _KeyReleased = true;
      if (value(game::value::IS_JUMPING) && rising()) actor->setYVelocity(actor->getYVelocity() * _JumpingSlowdown);
    }
    if (held && _CanJump && _KeyReleased && value(game::value::ON_GROUND)) {
      playSoundOnChannel(getSound(game::sound::JUMP), game::channel::EFFECTS2);
      _ElapsedJumpTime = 0;
      actor->setYVelocity(-_JumpForce);
      _KeyReleased = false;
      _CanJump = false;
      runLater(
          JUMP_FLAG_MS,
          [this, self = handle()](TimedTask&) {
            if (self.alive() && actor->isAlive()) actor->setActorValue(game::value::IS_JUMPING, Value(true));
          },
          actor);
      return;
    }
    if (value(game::value::IS_JUMPING)) {
      _ElapsedJumpTime += 1;
      if (rising()) {
        const bool right = value(game::value::FACING_RIGHT);
        actor->say(game::behavior::ANIMATION_MANAGER, game::msg::LOOP_ANIM,
                   {Value(right ? _JumpRightAnimation : _JumpLeftAnimation), Value(_AnimationCategory)});
        actor->setFriction(0);
      }
      if (_ElapsedJumpTime <= _MaxJumpTime * 1000 / getStepSize() && held && !_KeyReleased && rising()) {
        actor->setYVelocity(-_JumpForce);
      }
    }
    _oldY = actor->getY(true);
  }

  void airBrakeStep() {
    if (value(game::value::ON_GROUND)) return;
    if (isKeyDown(game::control::LEFT) || isKeyDown(game::control::RIGHT)) return;
    const double vx = actor->getXVelocity();
    if (vx == 0 || _AirSlowdown) return;
    _AirSlowdown = true;
    actor->setXVelocity(vx / 3);
    runLater(
        AIR_BRAKE_PAUSE_MS,
        [this, self = handle()](TimedTask&) {
          if (self.alive()) _AirSlowdown = false;
        },
        actor);
  }
};

KETTRIN_REGISTER(Jumping, "scripts.Design_163_163_Jumping", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Key Released?", _KeyReleased);
  KETTRIN_ATTRIBUTE("Can Jump?", _CanJump);
  KETTRIN_ATTRIBUTE("Jump Key", _JumpKey);
  KETTRIN_ATTRIBUTE("Max Jump Time", _MaxJumpTime);
  KETTRIN_ATTRIBUTE("Jump Right Animation", _JumpRightAnimation);
  KETTRIN_ATTRIBUTE("Jump Left Animation", _JumpLeftAnimation);
  KETTRIN_ATTRIBUTE("Prevent Jumping?", _PreventJumping);
  KETTRIN_ATTRIBUTE("Elapsed Jump Time", _ElapsedJumpTime);
  KETTRIN_ATTRIBUTE("Current Jump Time", _CurrentJumpTime);
  KETTRIN_ATTRIBUTE("oldY", _oldY);
  KETTRIN_ATTRIBUTE("Jumping Slowdown", _JumpingSlowdown);
  KETTRIN_ATTRIBUTE("Jump Sound", _JumpSound);
  KETTRIN_ATTRIBUTE("Jump Force", _JumpForce);
  KETTRIN_ATTRIBUTE("Animation Category", _AnimationCategory);
  KETTRIN_ATTRIBUTE("Air Slowdown", _AirSlowdown);
}

}  // namespace scripts::player
