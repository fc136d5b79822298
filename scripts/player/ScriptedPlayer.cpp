// The scripted player of the boss arena and the end sequence: grips the ground, publishes
// its position every step and offers the same invincible flicker as the normal player. It
// widens the engine's off-screen margins left and right so that it may stand at the edges.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Log.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"
#include "scripts/player/PlayerKit.h"

namespace scripts::player {

namespace scripted_player {
constexpr double kSideMargin = 64;
}

class ScriptedPlayer final : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(ScriptedPlayer, ActorScript)
 public:
  void forwardMessage(const std::string&) override {}

  void init() override {
    setOffscreenTolerance(0, scripted_player::kSideMargin, 0, scripted_player::kSideMargin);
    KLOG("Scripted player spawned");
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (level::kit::enabled(*this)) kit::grip(actor);
    });
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (level::kit::enabled(*this)) kit::publishPosition(actor);
    });
  }

  void _customEvent_Invincible() { kit::startFlicker(actor); }
};

KETTRIN_REGISTER(ScriptedPlayer, "scripts.ActorEvents_737", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_Invincible);
}

}  // namespace scripts::player
