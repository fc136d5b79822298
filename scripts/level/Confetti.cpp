// A falling confetti piece: a random speed and look, removed once it has fallen below the
// screen.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Numbers.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

// Draws the velocities and the animation number once in init; from then on an update listener
// compares the height on screen and recycles the piece.
class Confetti : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(Confetti, ActorScript)

  double _Animation = 0;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    actor->makeAlwaysSimulate();
    // The range is wholly positive, so the piece starts downwards, towards the removal test below.
    actor->setYVelocity(randomInt(12, 20));
    actor->setXVelocity(randomInt(-10, 10));
    _Animation = randomInt(1, 3);
    // The name needs a whole number: 2 gives "2", while to_string on the double itself would give
    // "2.000000".
    actor->setAnimation(std::to_string(platform::toInt(_Animation)));
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (kit::enabled(*this) && actor->getScreenY() > getScreenHeight()) recycleActor(actor);
    });
  }
};

KETTRIN_REGISTER(Confetti, "scripts.ActorEvents_989", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Animation", _Animation);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
