// The ground test: once per step, publishes as "On Ground?" whether any collision of the
// step touched the actor with a vertical contact normal or at its bottom. Collision listeners
// run before update listeners in a step, so the latch set by this step's contacts is
// published in the same step and then cleared for the next.
#include <cmath>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/CollisionPoint.h"
#include "engine/models/actor/Group.h"
#include "scripts/GameState.h"

namespace scripts::player {

using kettrin::behavior::ActorScript;
using kettrin::models::actor::Collision;
using platform::Value;

class OnGround final : public ActorScript {
  KETTRIN_SCRIPT(OnGround, ActorScript)
 public:
  bool _HitGround = false;
  bool _LimitToTiles = false;
  platform::ListPtr _ExcludedGroups;

  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (!(wrapper != nullptr && wrapper->enabled)) return;
      actor->setActorValue(game::value::ON_GROUND, Value(_HitGround));
      _HitGround = false;
    });
    addCollisionListener(actor, [this](const std::shared_ptr<Collision>& c, kettrin::behavior::CollisionList&) {
      if ((wrapper != nullptr && wrapper->enabled) && c && counts(*c)) _HitGround = true;
    });
  }
  void forwardMessage(const std::string&) override {}

 private:
  bool excluded(Collision& c) {
    if (!_ExcludedGroups || _ExcludedGroups->empty()) return false;
    for (const Value& entry : *_ExcludedGroups) {
      // Compared by text form; an entry with no value names no group.
      if (entry.isNull()) continue;
      kettrin::models::actor::Group* group = internalGetGroup(c.otherActor, c.otherShape, &c);
      if (group != nullptr && entry.toString() == group->toString()) return true;
    }
    return false;
  }

  bool counts(Collision& c) {
    if (c.thisCollidedWithSensor) return false;
    if (_LimitToTiles && !c.thisCollidedWithTile) return false;
    if (excluded(c)) return false;
    if (c.points) {
      for (const auto& point : *c.points) {
        if (!point) continue;
        // The normal in whole pixels, halves rounded up; its sign plays no part.
        const double pixels = std::floor(toPixelUnits(point->normalY) + 0.5);
        if (std::abs(pixels) > 0.1) return true;
      }
    }
    return c.thisFromBottom;
  }
};

KETTRIN_REGISTER(OnGround, "scripts.Design_107_107_OnGround", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Hit Ground?", _HitGround);
  KETTRIN_ATTRIBUTE("Limit To Tiles?", _LimitToTiles);
  KETTRIN_ATTRIBUTE("Excluded Groups", _ExcludedGroups);
}

}  // namespace scripts::player
