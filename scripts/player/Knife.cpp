// The thrown knife: a tile ends its flight; an actor it hits takes one point of damage
// through its health manager and shows a hit effect. However the knife goes (a tile, an
// actor, leaving the screen), it gives the throw back by clearing "Knifes".
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::player {

namespace knife {
constexpr double kEffectAboveCentre = 16;
}

class Knife final : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(Knife, ActorScript)
 public:
  void forwardMessage(const std::string&) override {}

  void init() override {
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if (level::kit::enabled(*this)) hit(*c);
    });
    addWhenKilledListener(actor, [](kettrin::behavior::PlainList&) { giveThrowBack(); });
  }

 private:
  static void giveThrowBack() {
    const platform::Value knives = getGameAttribute(game::attr::KNIFES);
    if (hasValue(knives) && platform::asNumber(knives) >= 1) setGameAttribute(game::attr::KNIFES, platform::Value(0));
  }

  void hit(const kettrin::models::actor::Collision& c) {
    if (!actor->isAlive()) return;
    if (c.thisCollidedWithTile) {
      recycleActor(actor);
      return;
    }
    if (!c.thisCollidedWithActor) return;
    if (kettrin::models::Actor* target = actor->getLastCollidedActor()) {
      target->say(game::behavior::HEALTH_MANAGER, game::msg::DAMAGE, {platform::Value(1)});
    }
    level::kit::createOfType(game::actortype::HIT_EFFECT, actor->getXCenter(),
                             actor->getYCenter() - knife::kEffectAboveCentre, FRONT);
    actor->disableBehavior(game::behavior::EXPLODE_ON_DEATH);
    giveThrowBack();
    recycleActor(actor);
  }
};

KETTRIN_REGISTER(Knife, "scripts.ActorEvents_484", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(Knife, game::actortype::HIT_EFFECT);

}  // namespace scripts::player
