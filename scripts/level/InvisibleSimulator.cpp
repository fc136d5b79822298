// An invisible actor that keeps being simulated while off screen.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"

namespace scripts::level {

// Applies two lasting settings to its actor once, at init, and adds no listeners: simulation stays
// on and drawing is turned off. Without an actor it does nothing.
class InvisibleSimulator : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(InvisibleSimulator, ActorScript)

  void forwardMessage(const std::string&) override {}
  void init() override {
    if (actor == nullptr) return;
    actor->makeAlwaysSimulate();
    actor->disableActorDrawing();
  }
};

KETTRIN_REGISTER(InvisibleSimulator, "scripts.ActorEvents_969", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
