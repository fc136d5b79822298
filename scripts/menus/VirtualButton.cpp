// A virtual button: holds its control down exactly as long as the mouse button is down over
// its actor. On this platform it takes its actor away as it starts, so it never acts in play.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/utils/motion/Easing.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class VirtualButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(VirtualButton, ActorScript)

  std::string _control;
  bool _pressedDown = false;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor != nullptr) {
      actor->fadeTo(0.5, 1, kettrin::utils::motion::Easing::linear);
      actor->anchorToScreen();
    }
    _pressedDown = false;
    if (actor != nullptr) actor->bringToFront();
    recycleActor(actor);
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (scenes::flow::enabled(*this)) step();
    });
  }

 private:
  void step() {
    if (actor == nullptr) return;
    if (!_pressedDown) {
      if (!actor->isMouseDown()) return;
      simulateKeyPress(_control);
      _pressedDown = true;
    }
    if (actor->isMouseDown()) return;
    simulateKeyRelease(_control);
    _pressedDown = false;
  }
};

KETTRIN_REGISTER(VirtualButton, "scripts.Design_220_220_VirtualButton", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("control", _control);
  KETTRIN_ATTRIBUTE("pressedDown", _pressedDown);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::menus
