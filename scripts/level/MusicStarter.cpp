// An invisible actor that starts the level music from its beginning on the music channel
// 100 ms after its creation and removes itself 100 ms later.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"

namespace scripts::level {

class MusicStarter : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(MusicStarter, ActorScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    actor->disableActorDrawing();
    runLater(
        100,
        [this](kettrin::behavior::TimedTask&) {
          loopSoundOnChannel(getSound(game::sound::LEVEL_MUSIC), game::channel::MUSIC);
          setPositionForChannel(game::channel::MUSIC, 0);
          runLater(100, [this](kettrin::behavior::TimedTask&) { recycleActor(actor); }, actor);
        },
        actor);
  }
};

KETTRIN_REGISTER(MusicStarter, "scripts.ActorEvents_975", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
