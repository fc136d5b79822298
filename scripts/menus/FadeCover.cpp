// The fade-in cover: fixed on the screen, stretched a hundredfold across, it fades from clear
// to opaque over 3 s so the view is covered when the scene changes.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/utils/motion/Easing.h"

namespace scripts::menus {

class FadeCover : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(FadeCover, ActorScript)

  static constexpr double kStretch = 100;
  static constexpr double kFadeSeconds = 3;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    const auto* linear = kettrin::utils::motion::Easing::linear;
    actor->anchorToScreen();
    actor->growTo(kStretch, 1, 0, linear);
    actor->fadeTo(0, 0, linear);
    actor->fadeTo(1, kFadeSeconds, linear);
  }
};

KETTRIN_REGISTER(FadeCover, "scripts.ActorEvents_625", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::menus
