// A door that opens only once its key is owned. Opening it records the door's own open flag
// in "Items List", after which it leads on like an unlocked door, in this and later runs.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/level/DoorKit.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

using kettrin::models::Actor;

class LockedDoor : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(LockedDoor, ActorScript)

  double _PlayerXnextScene = 0;
  double _PlayerYnextscene = 0;
  double _Direction = 0;
  platform::Ref<kettrin::models::Scene> _NextScene;
  double _XOffset = 0;
  double _YOffset = 0;
  std::string _KeyNumber;
  bool _Respawning = false;
  std::string _DoorXOpen;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    if (_DoorXOpen.empty()) KLOG("Locked door: no open flag is named; the door stays locked");
    if (opened()) actor->setAnimation("Open");
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) { arrival_.step(); });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { use(c->otherActor); });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if (kit::enabled(*this) && doors::markRespawn(actor, c->otherActor, _Respawning)) KLOG("Door Save");
    });
  }

 private:
  bool opened() const { return !_DoorXOpen.empty() && kit::owns(_DoorXOpen); }

  void use(Actor* other) {
    if (kit::inGroup(other, game::group::PLAYERS)) arrival_.touched(other);
    if (!kit::enabled(*this) || !doors::mayUse(other) || kit::enginePaused()) return;
    // A player respawned on the door with Down held waits for a fresh Down.
    if (arrival_.holds(other)) return;
    if (opened()) {
      if (!doors::leadsSomewhere(_NextScene, "Locked door")) return;
      doors::goThrough(actor, other, _XOffset);
      doors::leave(*_NextScene, _PlayerXnextScene, _PlayerYnextscene);
      return;
    }
    // Without an open flag the door could never record its opening: it stays locked.
    if (_DoorXOpen.empty() || _KeyNumber.empty() || !kit::owns(_KeyNumber)) return;
    if (!doors::leadsSomewhere(_NextScene, "Locked door")) return;
    kit::recordOnce(_DoorXOpen);
    playSound(getSound(game::sound::OPENING));
    doors::goThrough(actor, other, _XOffset);
    runLater(
        500, [this](kettrin::behavior::TimedTask&) { doors::leave(*_NextScene, _PlayerXnextScene, _PlayerYnextscene); },
        actor);
  }

  doors::Arrival arrival_;
};

KETTRIN_REGISTER(LockedDoor, "scripts.Design_335_335_LockedDoorBehavior", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Player X next Scene", _PlayerXnextScene);
  KETTRIN_ATTRIBUTE("Player Y next scene", _PlayerYnextscene);
  KETTRIN_ATTRIBUTE("Direction", _Direction);
  KETTRIN_SCENE_ATTRIBUTE("Next Scene", _NextScene);
  KETTRIN_ATTRIBUTE("X Offset", _XOffset);
  KETTRIN_ATTRIBUTE("Y Offset", _YOffset);
  KETTRIN_ATTRIBUTE("Key Number", _KeyNumber);
  KETTRIN_ATTRIBUTE("Respawning?", _Respawning);
  KETTRIN_ATTRIBUTE("DoorXOpen", _DoorXOpen);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
