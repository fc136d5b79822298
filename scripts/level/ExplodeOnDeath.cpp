// The behaviour "Explode On Death": when its actor is killed or recycled, fragments fly out
// from its centre in random directions and an explosion actor takes its place.
#include <cmath>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "platform/runtime/Numbers.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

// Waits in a when-killed listener set up by init(), and does its work there through burst(). Each
// fragment is created first, then centre() puts it over the dying actor, and the explosion is
// placed the same way at distance 0. Both actor types are optional, and an unset one skips only
// its own half. Position and size are read from the dying actor, so burst() needs it to be still
// there.
class ExplodeOnDeath : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(ExplodeOnDeath, ActorScript)

  double _MaximumSpeed = 10;
  platform::Ref<kettrin::models::actor::ActorType> _FragmentActorType;
  double _NumberofFragments = 5;
  double _MaximumTurningSpeed = 360;
  double _MinimumSpeed = 5;
  double _Offset = 0;
  double _Direction = 0;
  platform::Ref<kettrin::models::actor::ActorType> _ExplosionActorType;

  void forwardMessage(const std::string&) override {}
  void init() override {
    addWhenKilledListener(actor, [this](kettrin::behavior::PlainList&) {
      if (kit::enabled(*this)) burst();
    });
  }

 private:
  static constexpr double kDegrees = 0.01745329251994278;

  // Places a new actor so that its centre lies on the dying actor's centre, moved by the
  // distance in the direction.
  void centre(kettrin::models::Actor* made, double direction, double distance) const {
    // Positions are top-left corners, so half the new actor's width is taken off: centre 100,
    // width 20, direction 0 and distance 30 give x = 100 - 10 + 30 = 120.
    made->setX(actor->getXCenter() - made->getWidth() / 2 + std::cos(direction * kDegrees) * distance);
    made->setY(actor->getYCenter() - made->getHeight() / 2 + std::sin(direction * kDegrees) * distance);
  }

  void burst() {
    if (actor == nullptr) return;
    if (_FragmentActorType) {
      // Fractions are dropped, so 2.9 makes 2 fragments; zero or a negative number makes none.
      const int32_t count = _NumberofFragments > 0 ? platform::toInt(std::floor(_NumberofFragments)) : 0;
      for (int i = 0; i < count; ++i) {
        createRecycledActor(_FragmentActorType.get(), 0, 0, FRONT);
        kettrin::models::Actor* fragment = getLastCreatedActor();
        if (fragment == nullptr) continue;
        // One random direction serves both the offset and the velocity, so the fragment flies
        // straight away from the centre. Any value set for the attribute is overwritten here.
        _Direction = randomInt(0, 360);
        centre(fragment, _Direction, _Offset);
        fragment->setVelocity(_Direction, _MinimumSpeed + randomFloat() * _MaximumSpeed);
        // Maps the random number to either turning sense, then to radians: 0.75 with 360 gives 540
        // - 360 = 180 degrees, about 3.14.
        fragment->setAngularVelocity((randomFloat() * 2 * _MaximumTurningSpeed - _MaximumTurningSpeed) * kDegrees);
      }
    }
    if (_ExplosionActorType) {
      createRecycledActor(_ExplosionActorType.get(), 0, 0, FRONT);
      if (kettrin::models::Actor* explosion = getLastCreatedActor()) centre(explosion, 0, 0);
    }
  }
};

KETTRIN_REGISTER(ExplodeOnDeath, "scripts.Design_234_234_ExplodeOnDeath", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Maximum Speed", _MaximumSpeed);
  KETTRIN_ATTRIBUTE("Fragment Actor Type", _FragmentActorType);
  KETTRIN_ATTRIBUTE("Number of Fragments", _NumberofFragments);
  KETTRIN_ATTRIBUTE("Maximum Turning Speed", _MaximumTurningSpeed);
  KETTRIN_ATTRIBUTE("Minimum Speed", _MinimumSpeed);
  KETTRIN_ATTRIBUTE("Offset", _Offset);
  KETTRIN_ATTRIBUTE("Direction", _Direction);
  KETTRIN_ATTRIBUTE("Explosion Actor Type", _ExplosionActorType);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
