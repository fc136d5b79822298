// Falling: each step off the ground, the actor falls when it is lower than at the end of the
// previous airborne step and is not sliding down a wall; then "Is Falling?" is set and the
// fall animation of its facing is asked for. On the ground, or when it stops descending, the
// "Falling" category is cleared so that the other animations take over again.
#include <cmath>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"

namespace scripts::player {

using kettrin::behavior::ActorScript;
using platform::Value;

class Falling final : public ActorScript {
  KETTRIN_SCRIPT(Falling, ActorScript)
 public:
  double _OldY = 0;
  bool _CanFall = false;
  std::string _FallRightAnimation;
  std::string _FallLeftAnimation;
  double _GroundY = 0;
  std::string _AnimationCategory = "Falling";

  // A descent ending this close to "Ground Y" does not start a fall, pixels.
  static constexpr double GROUND_TOLERANCE = 3;

  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled)) step();
    });
  }
  void forwardMessage(const std::string&) override {}

  void _customEvent_CheckFalling() {
    const double y = actor->getY(true);
    if (y <= _OldY || value(game::value::IS_WALL_SLIDING)) {
      _CanFall = false;
    } else if (!_CanFall && std::abs(_GroundY - y) > GROUND_TOLERANCE) {
      _CanFall = true;
    }
  }

 private:
  bool value(const char* name) const { return asBoolean(actor->getActorValue(name)); }
  void clearCategory() {
    actor->say(game::behavior::ANIMATION_MANAGER, game::msg::CLEAR_ANIM_CAT, {Value(_AnimationCategory)});
  }

  void step() {
    if (value(game::value::ON_GROUND)) {
      clearCategory();
      return;
    }
    _customEvent_CheckFalling();
    if (_CanFall) {
      actor->setActorValue(game::value::IS_FALLING, Value(true));
      actor->say(game::behavior::ANIMATION_MANAGER, game::msg::LOOP_ANIM,
                 {Value(value(game::value::FACING_RIGHT) ? _FallRightAnimation : _FallLeftAnimation),
                  Value(_AnimationCategory)});
    } else {
      clearCategory();
      actor->setActorValue(game::value::IS_FALLING, Value(false));
    }
    _OldY = actor->getY(true);
  }
};

KETTRIN_REGISTER(Falling, "scripts.Design_114_114_Falling", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Old Y", _OldY);
  KETTRIN_ATTRIBUTE("Can Fall?", _CanFall);
  KETTRIN_ATTRIBUTE("Fall Right Animation", _FallRightAnimation);
  KETTRIN_ATTRIBUTE("Fall Left Animation", _FallLeftAnimation);
  KETTRIN_ATTRIBUTE("Ground Y", _GroundY);
  KETTRIN_ATTRIBUTE("Animation Category", _AnimationCategory);
  KETTRIN_MEMBER(_customEvent_CheckFalling);
}

}  // namespace scripts::player
