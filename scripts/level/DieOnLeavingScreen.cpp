// The behaviour that removes its actor as soon as the actor leaves the screen.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

// Registers one position listener in init and keeps no state of its own; the removal happens
// inside that listener, when an exit is reported.
class DieOnLeavingScreen : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(DieOnLeavingScreen, ActorScript)

  void forwardMessage(const std::string&) override {}
  void init() override {
    if (actor == nullptr) return;
    actor->makeAlwaysSimulate();
    addActorPositionListener(actor, [this](bool, bool exitedScreen, bool, bool, kettrin::behavior::PositionList&) {
      // An exit reported while the behaviour is disabled is dropped: nothing here remembers it for
      // when the behaviour is enabled again.
      if (kit::enabled(*this) && exitedScreen) recycleActor(actor);
    });
  }
};

KETTRIN_REGISTER(DieOnLeavingScreen, "scripts.Design_430_430_DieOnLeavingScreen", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
