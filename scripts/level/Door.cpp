// An unlocked door, usable 1200 ms after its scene starts: holding Down in it leads to its
// next scene with the standard fade. Its first touch makes it the respawn position. A player
// that arrived on it with Down held takes it only with a fresh Down.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Collision.h"
#include "scripts/level/DoorKit.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

class Door : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(Door, ActorScript)

  double _PlayerXnextScene = 0;
  double _PlayerYnextscene = 0;
  double _Direction = 0;
  platform::Ref<kettrin::models::Scene> _NextScene;
  double _XOffset = 0;
  double _YOffset = 0;
  bool _Respawning = false;
  bool _CanUse = false;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    runLater(1200, [this](kettrin::behavior::TimedTask&) { _CanUse = true; }, actor);
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) { arrival_.step(); });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { use(c->otherActor); });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if (kit::enabled(*this)) doors::markRespawn(actor, c->otherActor, _Respawning);
    });
  }

 private:
  void use(kettrin::models::Actor* other) {
    if (kit::inGroup(other, game::group::PLAYERS)) arrival_.touched(other);
    if (!kit::enabled(*this) || !doors::mayUse(other) || kit::enginePaused() || !_CanUse) return;
    if (arrival_.holds(other)) return;
    if (!doors::leadsSomewhere(_NextScene, "Door")) return;
    doors::goThrough(actor, other, _XOffset);
    doors::leave(*_NextScene, _PlayerXnextScene, _PlayerYnextscene);
  }

  doors::Arrival arrival_;
};

KETTRIN_REGISTER(Door, "scripts.Design_312_312_DoorSwitchBehavior", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Player X next Scene", _PlayerXnextScene);
  KETTRIN_ATTRIBUTE("Player Y next scene", _PlayerYnextscene);
  KETTRIN_ATTRIBUTE("Direction", _Direction);
  KETTRIN_SCENE_ATTRIBUTE("Next Scene", _NextScene);
  KETTRIN_ATTRIBUTE("X Offset", _XOffset);
  KETTRIN_ATTRIBUTE("Y Offset", _YOffset);
  KETTRIN_ATTRIBUTE("Respawning?", _Respawning);
  KETTRIN_ATTRIBUTE("Can Use?", _CanUse);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
