// The hit effect: kept on top of its layer at every step.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

class HitEffect : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(HitEffect, ActorScript)

  void forwardMessage(const std::string&) override {}
  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (kit::enabled(*this)) actor->moveToTop();
    });
  }
};

KETTRIN_REGISTER(HitEffect, "scripts.ActorEvents_508", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
