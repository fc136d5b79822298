// Wrap-around at the view's top and bottom edges: an actor that leaves the view upward comes
// back at its bottom and one that leaves downward comes back at its top, overlapping the
// edge by "Wrap Y" pixels. Only y is set; the velocity is kept.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"

namespace scripts::player {

class WrapAroundScreenEdge final : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(WrapAroundScreenEdge, ActorScript)
 public:
  double _WrapX = 16;
  double _WrapY = 16;

  void init() override {
    actor->makeAlwaysSimulate();
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled)) step();
    });
  }
  void forwardMessage(const std::string&) override {}

 private:
  void step() {
    const double overlap = _WrapY;
    const double height = getScreenHeight();
    const double top = getScreenY();
    const double actorHeight = actor->getHeight();
    if (overlap > actor->getScreenY() + actorHeight) actor->setY(top + height - overlap);
    if (actor->getScreenY() > height - overlap) actor->setY(top - actorHeight + overlap);
  }
};

KETTRIN_REGISTER(WrapAroundScreenEdge, "scripts.Design_271_271_WrapAroundScreenEdit", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Wrap X", _WrapX);
  KETTRIN_ATTRIBUTE("Wrap Y", _WrapY);
}

}  // namespace scripts::player
