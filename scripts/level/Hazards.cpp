// Lava and water: a touch by a member of the players group costs one heart unless the
// player is invincible at that moment, and in any case replaces the player by its dying
// actor for that hazard. Water spares a player who owns the boots. One class, one row each.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

namespace hazards {

struct Row {
  const char* className;
  int32_t dyingType;
  // Water lets a player with the boots walk through.
  bool sparedByBoots;
};

constexpr Row kRows[] = {
    {"scripts.Design_459_459_LavaBehavior", game::actortype::DYING_PLAYER_LAVA, false},
    {"scripts.Design_361_361_WaterBehavior", game::actortype::DYING_PLAYER_WATER, true},
};

class Hazard final : public kettrin::behavior::ActorScript {
 public:
  Hazard(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {
    nameMap["Actor"] = "actor";
  }
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { touched(c->otherActor); });
  }

 private:
  void touched(kettrin::models::Actor* other) {
    if (!kit::enabled(*this) || !kit::inGroup(other, game::group::PLAYERS)) return;
    kettrin::models::Actor* victim = other;
    if (!victim->isAlive()) return;
    if (row_.sparedByBoots && kit::owns(game::item::BOOTS)) return;
    if (!platform::asBoolean(victim->getActorValue(game::value::INVINCIBLE))) {
      const double health = kit::numberAttribute(game::attr::PLAYER_HEALTH);
      setGameAttribute(game::attr::PLAYER_HEALTH, platform::Value(health - 1));
    }
    if (!victim->isAlive()) return;
    kit::createOfType(row_.dyingType, victim->getX(), victim->getY(), BACK);
    recycleActor(victim);
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<Hazard>& c, const Row&) {
  c.field("actor", &Hazard::actor);
  c.method("init", &Hazard::init);
  c.method("forwardMessage", &Hazard::forwardMessage);
}

}  // namespace hazards

KETTRIN_FAMILY(hazards::Hazard, kettrin::behavior::ActorScript, hazards::kRows, &hazards::describeRow);
KETTRIN_CREATES_EACH(hazards::kRows, row.dyingType);

}  // namespace scripts::level
