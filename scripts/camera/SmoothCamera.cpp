// The smooth camera: eases a point towards the actor's centre, closing 1 / (Delay + 1) of the
// gap every step, and centres the view on that point. The point starts at the actor's centre.
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"

namespace scripts::camera {

class SmoothCamera final : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(SmoothCamera, ActorScript)
 public:
  double _auxX = 0;
  double _auxY = 0;
  double _Delay = 15;

  void init() override {
    _auxX = actor->getXCenter();
    _auxY = actor->getYCenter();
    _Delay += 1;
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (!(wrapper != nullptr && wrapper->enabled)) return;
      _auxX += (actor->getXCenter() - _auxX) / _Delay;
      _auxY += (actor->getYCenter() - _auxY) / _Delay;
      engine->moveCamera(_auxX, _auxY);
    });
  }
  void forwardMessage(const std::string&) override {}
};

KETTRIN_REGISTER(SmoothCamera, "scripts.Design_226_226_SmoothCamera", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("auxX", _auxX);
  KETTRIN_ATTRIBUTE("auxY", _auxY);
  KETTRIN_ATTRIBUTE("Delay", _Delay);
}

}  // namespace scripts::camera
