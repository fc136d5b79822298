// A platform the player passes through from below and stands on from above: it shows its
// solid animation (and shape) while the player's feet are at or above its top edge, or while
// something touches its top in the step, and its pass-through animation otherwise. Two class
// names; they differ in which actor is made to collide continuously with terrain.
#include <memory>
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"

namespace scripts::platforms {

namespace one_way {

struct Row {
  const char* className;
  // Continuous collision for the player found at the start, else for the platform.
  bool playerCollidesContinuously;
};

constexpr Row kRows[] = {
    {"scripts.Design_288_288_OneWayPlatform", false},
    {"scripts.Design_290_290_OneWayPlatform2", true},
};

}  // namespace one_way

class OneWayPlatform final : public kettrin::behavior::ActorScript {
 public:
  platform::Ref<kettrin::models::actor::ActorType> _PlayerActorType;
  platform::Ref<kettrin::models::Actor> _PlayerActor;
  double _PlayerFeetPosition = 0;
  std::string _PlatformSolidAnimation;
  std::string _PlatformPassThroughAnimation;
  bool _Colliding = false;
  bool _Collided = false;

  OneWayPlatform(const platform::ClassInfo& cls, const one_way::Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {
    nameMap["Actor"] = "actor";
    nameMap["Player Actor Type"] = "_PlayerActorType";
    nameMap["Player Actor"] = "_PlayerActor";
    nameMap["Player Feet Position"] = "_PlayerFeetPosition";
    nameMap["Platform Solid Animation"] = "_PlatformSolidAnimation";
    nameMap["Platform Pass Through Animation"] = "_PlatformPassThroughAnimation";
    nameMap["Colliding?"] = "_Colliding";
    nameMap["Collided?"] = "_Collided";
  }
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    findPlayer();
    if (!row_.playerCollidesContinuously) makeActorNotPassThroughTerrain(actor);
    else if (_PlayerActor) makeActorNotPassThroughTerrain(_PlayerActor.get());
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if ((wrapper != nullptr && wrapper->enabled) && c->thisFromTop) _Collided = true;
    });
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled)) step();
    });
  }

 private:
  // The last live actor of the player's type; the field keeps its value when there is none.
  void findPlayer() {
    auto list = getActorsOfType(_PlayerActorType.get());
    if (!list) return;
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      if (*it != nullptr && !(*it)->dead && !(*it)->recycled) {
        _PlayerActor = *it;
        return;
      }
    }
  }

  void step() {
    _Colliding = _Collided;
    _Collided = false;
    // The player is replaced whenever it is hurt or respawns: look for the current one.
    if (!_PlayerActor || !_PlayerActor->isAlive()) findPlayer();
    kettrin::models::Actor* player = _PlayerActor.get();
    if (player == nullptr || !player->isAlive()) return;
    const double feet = player->getY(true) + player->getHeight();
    _PlayerFeetPosition = feet;
    const double top = actor->getY(true);
    actor->setAnimation(top >= feet || _Colliding ? _PlatformSolidAnimation : _PlatformPassThroughAnimation);
  }

  const platform::ClassInfo& cls_;
  const one_way::Row& row_;
};

namespace one_way {
void describeRow(platform::ClassBuilder<OneWayPlatform>& c, const Row&) {
  c.field("actor", &OneWayPlatform::actor);
  c.field("_PlayerActorType", &OneWayPlatform::_PlayerActorType);
  c.field("_PlayerActor", &OneWayPlatform::_PlayerActor);
  c.field("_PlayerFeetPosition", &OneWayPlatform::_PlayerFeetPosition);
  c.field("_PlatformSolidAnimation", &OneWayPlatform::_PlatformSolidAnimation);
  c.field("_PlatformPassThroughAnimation", &OneWayPlatform::_PlatformPassThroughAnimation);
  c.field("_Colliding", &OneWayPlatform::_Colliding);
  c.field("_Collided", &OneWayPlatform::_Collided);
  c.method("init", &OneWayPlatform::init);
  c.method("forwardMessage", &OneWayPlatform::forwardMessage);
}
}  // namespace one_way

KETTRIN_FAMILY(OneWayPlatform, kettrin::behavior::ActorScript, one_way::kRows, &one_way::describeRow);

}  // namespace scripts::platforms
