// Clears the count of the player's knives in flight when it stands at 1 or more.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

class KnifeCountReset : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(KnifeCountReset, ActorScript)

  void forwardMessage(const std::string&) override {}
  void init() override {
    const platform::Value knives = getGameAttribute(game::attr::KNIFES);
    if (kit::Script::hasValue(knives) && platform::asNumber(knives) >= 1) {
      setGameAttribute(game::attr::KNIFES, platform::Value(0));
    }
  }
};

KETTRIN_REGISTER(KnifeCountReset, "scripts.ActorEvents_494", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
