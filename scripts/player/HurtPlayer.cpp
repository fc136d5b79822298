// The hurt player: takes a heart at once and ends the hurt within 1000 ms, with a normal
// player told to flicker when hearts remain, else with the dying player. Landing on a tile,
// touching a block or a platform ends it early; water without the boots and lava end it in
// their own dying players.
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"
#include "scripts/player/PlayerKit.h"

namespace scripts::player {

namespace hurt_player {
constexpr double kTimeout = 1000;
constexpr double kLandingCheckDelay = 50;
}  // namespace hurt_player

class HurtPlayer : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(HurtPlayer, ActorScript)
 public:
  bool _Cancollide = true;

  void forwardMessage(const std::string&) override {}

  void init() override {
    using kettrin::behavior::CollisionList;
    using kettrin::models::actor::Collision;
    setGameAttribute(game::attr::PLAYER_HEALTH,
                     platform::Value(level::kit::numberAttribute(game::attr::PLAYER_HEALTH) - 1));
    runLater(hurt_player::kTimeout, [this](kettrin::behavior::TimedTask&) {
      if (actor->isAlive()) recover(false);
    }, actor);

    addCollisionListener(actor, [this](std::shared_ptr<Collision> c, CollisionList&) {
      if (!level::kit::enabled(*this) || !_Cancollide) return;
      // The engine reuses its collision records, so the flag is copied now.
      const bool onTile = c->thisCollidedWithTile;
      runLater(hurt_player::kLandingCheckDelay, [this, onTile](kettrin::behavior::TimedTask&) {
        _Cancollide = false;
        if (onTile && actor->isAlive()) recover(true);
      }, actor);
    });
    addCollisionListener(actor, [this](std::shared_ptr<Collision> c, CollisionList&) {
      if (!acts(*c, game::group::WATER)) return;
      _Cancollide = false;
      if (!actor->isAlive()) return;
      if (level::kit::owns(game::item::BOOTS)) {
        recover(false);
        return;
      }
      die(game::actortype::DYING_PLAYER_WATER, 0, BACK);
    });
    addCollisionListener(actor, [this](std::shared_ptr<Collision> c, CollisionList&) { endLikeTimeout(*c, game::group::PLATFORMS); });
    addCollisionListener(actor, [this](std::shared_ptr<Collision> c, CollisionList&) {
      if (!acts(*c, game::group::LAVA)) return;
      _Cancollide = false;
      if (actor->isAlive()) die(game::actortype::DYING_PLAYER_LAVA, -1, MIDDLE);
    });
    addCollisionListener(actor, [this](std::shared_ptr<Collision> c, CollisionList&) { endLikeTimeout(*c, game::group::BLOCKS); });
  }

 private:
  bool acts(const kettrin::models::actor::Collision& c, int32_t group) const {
    return level::kit::enabled(*this) && _Cancollide && level::kit::inGroup(c.otherActor, group);
  }

  void endLikeTimeout(const kettrin::models::actor::Collision& c, int32_t group) {
    if (!acts(c, group)) return;
    _Cancollide = false;
    if (actor->isAlive()) recover(false);
  }

  void die(int32_t type, double dy, int32_t layer) {
    level::kit::createOfType(type, actor->getX(true), actor->getY(true) + dy, layer);
    recycleActor(actor);
  }

  // Back to play while hearts remain, else the dying player; the facing is copied only
  // after a landing.
  void recover(bool copyFacing) {
    const platform::Value health = getGameAttribute(game::attr::PLAYER_HEALTH);
    const bool facingRight = kit::isTrue(actor, game::value::FACING_RIGHT);
    if (health.isNumber() && platform::asNumber(health) > 0) {
      kit::recycleLiveOf(game::actortype::HEARTS_DISPLAYS);
      if (!actor->isAlive()) return;
      kettrin::models::Actor* player =
          level::kit::createOfType(game::actortype::PLAYER, actor->getX(true), actor->getY(true) - 1, MIDDLE);
      if (player != nullptr) {
        static const std::string invincible = game::msg::INVINCIBLE;  // not copied at each recovery
        player->shout(invincible);
        if (copyFacing && !facingRight) player->setActorValue(game::value::FACING_RIGHT, platform::Value(false));
      }
      recycleActor(actor);
      return;
    }
    kettrin::models::Actor* dying =
        level::kit::createOfType(game::actortype::DYING_PLAYER, actor->getX(true), actor->getY(true), MIDDLE);
    if (dying != nullptr && !facingRight) dying->setAnimation("Left");
    recycleActor(actor);
  }
};

KETTRIN_REGISTER(HurtPlayer, "scripts.ActorEvents_506", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Can collide?", _Cancollide);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(HurtPlayer, game::actortype::DYING_PLAYER_WATER, game::actortype::DYING_PLAYER_LAVA, game::actortype::PLAYER, game::actortype::DYING_PLAYER);

}  // namespace scripts::player
