// The event script of the boss door: with "Bosskey" owned, holding Down in it plays the
// door's sequence (the music pauses, a title card after a second) and five seconds after
// the touch takes the player, as its cut-scene form, into the boss arena with a crossfade.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/level/DoorKit.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

namespace boss_door {
// Where the cut-scene player stands in the arena.
constexpr double kArenaX = 320;
constexpr double kArenaY = 224;
}  // namespace boss_door

class BossDoor : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(BossDoor, ActorScript)

  double _XOffset = 0;
  double _YOffset = 0;
  platform::Ref<kettrin::models::Scene> _NextScene;
  double _PlayerXnextScene = 0;
  double _PlayerYnextscene = 0;
  double _Direction = 0;
  std::string _DoorXOpen;
  std::string _KeyNumber;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { use(c->otherActor); });
  }

 private:
  void use(kettrin::models::Actor* other) {
    if (!kit::enabled(*this) || !doors::mayUse(other) || !kit::owns(game::item::BOSSKEY)) return;
    kettrin::models::Scene* arena = kit::sceneNumbered(game::scene::BOSS_ARENA, "Boss door");
    if (arena == nullptr) return;
    if (kit::timeTrial()) {
      kit::shoutToScene(game::msg::INTERRUPT_TIMER);
      kit::shoutToScene(game::msg::STOP_DRAWING_TIMER);
    }
    doors::goThrough(actor, other, _XOffset);
    pauseSoundOnChannel(game::channel::MUSIC);
    playSound(getSound(game::sound::OPENING));
    const int32_t arenaID = arena->getID();
    runLater(
        1000,
        [this, arenaID](kettrin::behavior::TimedTask&) {
          kit::createOfType(game::actortype::TITLE_CARD, 0, 0, FRONT);
          runLater(
              4000,
              [arenaID](kettrin::behavior::TimedTask&) {
                kit::queueForNextScene(game::actortype::SCRIPTED_PLAYER, boss_door::kArenaX, boss_door::kArenaY, 1);
                switchScene(arenaID, nullptr, createCrossfadeTransition(2));
              },
              actor);
        },
        actor);
  }
};

KETTRIN_REGISTER(BossDoor, "scripts.ActorEvents_733", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("X Offset", _XOffset);
  KETTRIN_ATTRIBUTE("Y Offset", _YOffset);
  KETTRIN_SCENE_ATTRIBUTE("Next Scene", _NextScene);
  KETTRIN_ATTRIBUTE("Player X next Scene", _PlayerXnextScene);
  KETTRIN_ATTRIBUTE("Player Y next scene", _PlayerYnextscene);
  KETTRIN_ATTRIBUTE("Direction", _Direction);
  KETTRIN_ATTRIBUTE("DoorXOpen", _DoorXOpen);
  KETTRIN_ATTRIBUTE("Key Number", _KeyNumber);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(BossDoor, game::actortype::TITLE_CARD, game::actortype::SCRIPTED_PLAYER);

}  // namespace scripts::level
