// Slowdown: brakes the actor's x velocity once per step by a factor chosen by whether it is
// on the ground, a move control is held and it is ducking. While a move control is held on
// the ground it leaves the braking to Walking, which only slows an actor above its top speed.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"

namespace scripts::player {

using kettrin::behavior::ActorScript;
using platform::Value;

class Slowdown final : public ActorScript {
  KETTRIN_SCRIPT(Slowdown, ActorScript)
 public:
  std::string _RightKey;
  std::string _LeftKey;
  double _GroundSlowdown = 0.9;
  double _AirSlowdown = 0.99;
  double _DuckingSlowdown = 0.975;
  double _MovingAirSlowdown = 0.975;
  double _MovingGroundSlowdown = 0.9;

  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled)) step();
    });
  }
  void forwardMessage(const std::string&) override {}

 private:
  bool value(const char* name) const { return asBoolean(actor->getActorValue(name)); }
  void brake(double factor) { actor->setXVelocity(actor->getXVelocity() * factor); }

  void step() {
    if (value(game::value::IS_SLOPE_SLIDING)) return;
    const bool onGround = value(game::value::ON_GROUND);
    if (value(game::value::IS_DUCKING) && onGround) {
      brake(_DuckingSlowdown);
      return;
    }
    const bool moving = isKeyDown(_RightKey) || isKeyDown(_LeftKey) || value(game::value::IS_DUCKING);
    if (moving) {
      if (onGround) actor->say(game::behavior::WALKING, game::msg::SLOW_TO_MAX, {Value(_MovingGroundSlowdown)});
      else brake(_MovingAirSlowdown);
      return;
    }
    brake(onGround ? _GroundSlowdown : _AirSlowdown);
  }
};

KETTRIN_REGISTER(Slowdown, "scripts.Design_108_108_Slowdown", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Right Key", _RightKey);
  KETTRIN_ATTRIBUTE("Left Key", _LeftKey);
  KETTRIN_ATTRIBUTE("Ground Slowdown", _GroundSlowdown);
  KETTRIN_ATTRIBUTE("Air Slowdown", _AirSlowdown);
  KETTRIN_ATTRIBUTE("Ducking Slowdown", _DuckingSlowdown);
  KETTRIN_ATTRIBUTE("Moving Air Slowdown", _MovingAirSlowdown);
  KETTRIN_ATTRIBUTE("Moving Ground Slowdown", _MovingGroundSlowdown);
}

}  // namespace scripts::player
