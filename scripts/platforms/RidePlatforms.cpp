// A rider carried by the moving platforms of one group: in every step in which it stands
// on one and holds none of its movement controls, it takes the platform's velocity.
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/Group.h"
#include "physics/dynamics/KpFixture.h"

namespace scripts::platforms {

// Carries its actor by copying a platform's velocity, in two halves that share state. The
// collision listener notes a contact under the actor with a member of the chosen group and keeps
// the platform; the update listener uses up that note in step() and copies the velocity. Both do
// nothing while the wrapper is missing or disabled.
class RidePlatforms final : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(RidePlatforms, ActorScript)
 public:
  bool _OnPlatform = false;
  bool _HitPlatform = false;
  platform::Ref<kettrin::models::actor::Group> _PlatformActorGroup;
  platform::Ref<kettrin::models::Actor> _PlatformActor;
  std::string _LeftKey;
  std::string _RightKey;
  std::string _JumpKey;

  void forwardMessage(const std::string&) override {}

  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled)) step();
    });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if (!(wrapper != nullptr && wrapper->enabled) || !c->thisFromBottom) return;
      kettrin::models::actor::Group* group = internalGetGroup(c->otherActor, c->otherShape, c.get());
      // An unset _PlatformActorGroup is null, so without the null test a contact that yields no
      // group would count as a platform.
      if (group != nullptr && group == _PlatformActorGroup.get()) {
        _HitPlatform = true;
        _PlatformActor = actor->getLastCollidedActor();
      }
    });
  }

 private:
  void step() {
    // Moving the flag and clearing it makes each contact good for one step: a hit before step 1
    // and none before step 2 gives true, then false.
    _OnPlatform = _HitPlatform;
    _HitPlatform = false;
    // Returning here leaves both velocities untouched, so a held jump key keeps its vertical speed
    // from being overwritten.
    if (!_OnPlatform || isKeyDown(_RightKey) || isKeyDown(_LeftKey) || isKeyDown(_JumpKey)) return;
    kettrin::models::Actor* platform = _PlatformActor.get();
    // _PlatformActor is not cleared when contact ends, hence the check before its velocity is
    // read.
    if (platform == nullptr || !platform->isAlive()) return;
    actor->setXVelocity(platform->getXVelocity());
    actor->setYVelocity(platform->getYVelocity());
  }
};

KETTRIN_REGISTER(RidePlatforms, "scripts.Design_247_247_RidePlatformskorvath3", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("On Platform?", _OnPlatform);
  KETTRIN_ATTRIBUTE("Hit Platform?", _HitPlatform);
  KETTRIN_ATTRIBUTE("Platform Actor Group", _PlatformActorGroup);
  KETTRIN_ATTRIBUTE("Platform Actor", _PlatformActor);
  KETTRIN_ATTRIBUTE("Left Key", _LeftKey);
  KETTRIN_ATTRIBUTE("Right Key", _RightKey);
  KETTRIN_ATTRIBUTE("Jump Key", _JumpKey);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::platforms
