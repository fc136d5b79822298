// The player in its normal state: puts the hearts display on screen, grips the ground,
// publishes its position and asks for a respawn below the level, stomps enemies with the
// soles, damages what it touches just after it appears, and is replaced by the hurt player
// when an enemy, a harmful actor or a boss projectile touches it while not invincible.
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

namespace player_actor {

constexpr double kKillOnTouchWindow = 200;
constexpr double kRespawnBelowY = 400;
constexpr double kStompForce = 35;
constexpr double kKnockBackForce = 25;
constexpr double kKnockBackX = 25, kKnockBackY = -30;
constexpr double kStompEffectX = 16, kStompEffectY = 40;
constexpr double kHurtEffectOffset = 32;

// The hearts display for the life fruits collected: only the whole values 1 to 4 pick a
// bigger one.
inline int32_t heartsDisplayFor(const platform::Value& fruits) {
  if (fruits.isNumber()) {
    const double n = platform::asNumber(fruits);
    if (n == 4) return game::actortype::HEARTS_7;
    if (n == 3) return game::actortype::HEARTS_6;
    if (n == 2) return game::actortype::HEARTS_5;
    if (n == 1) return game::actortype::HEARTS_4;
  }
  return game::actortype::HEARTS_3;
}

}  // namespace player_actor

class PlayerActor : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(PlayerActor, ActorScript)
 public:
  bool _KillOnTouch = true;

  void forwardMessage(const std::string&) override {}

  void init() override {
    using kettrin::behavior::CollisionList;
    using kettrin::behavior::UpdateList;
    using kettrin::models::actor::Collision;
    kit::recycleLiveOf(game::actortype::HEARTS_DISPLAYS);
    const platform::Value health = getGameAttribute(game::attr::PLAYER_HEALTH);
    if (health.isNumber() && platform::asNumber(health) > 0) {
      // The name kept as a string: made with every player, it is not copied each time.
      static const std::string fruits = game::attr::LIFE_FRUITS_COLLECTED;
      level::kit::createOfType(player_actor::heartsDisplayFor(getGameAttribute(fruits)), 0, 0, FRONT);
    }
    _KillOnTouch = true;
    // The position is published from the creation on: a region that the new player stands
    // in reports it in the first step before the player's own update, and what it reads
    // then must be this player's place, not the one of the player it replaces.
    kit::publishPosition(actor);
    runLater(player_actor::kKillOnTouchWindow, [this](kettrin::behavior::TimedTask&) { _KillOnTouch = false; }, actor);

    addWhenUpdatedListener(nullptr, [this](double, UpdateList&) {
      if (level::kit::enabled(*this)) kit::grip(actor);
    });
    addCollisionListener(actor, [this](std::shared_ptr<Collision> c, CollisionList&) { enemyContact(*c); });
    addWhenUpdatedListener(nullptr, [this](double, UpdateList&) {
      if (level::kit::enabled(*this)) positionStep();
    });
    addCollisionListener(actor, [this](std::shared_ptr<Collision> c, CollisionList&) {
      if (live() && level::kit::inGroup(c->otherActor, game::group::HARMFUL)) hurt();
    });
    addCollisionListener(actor, [this](std::shared_ptr<Collision> c, CollisionList&) {
      if (live() && _KillOnTouch && level::kit::inGroup(c->otherActor, game::group::STOMPABLE)) {
        c->otherActor->say(game::behavior::HEALTH_MANAGER, game::msg::DAMAGE, {platform::Value(1)});
      }
    });
    addCollisionListener(actor, [this](std::shared_ptr<Collision> c, CollisionList&) {
      if (live() && kit::isOfType(c->otherActor, game::actortype::BOSS_PROJECTILE)) hurt();
    });
  }

  void _customEvent_Invincible() { kit::startFlicker(actor); }

 private:
  // Enabled and still alive: a player recycled by an earlier record of the same step (a
  // hurt, a hazard) does nothing more.
  bool live() const { return level::kit::enabled(*this) && actor->isAlive(); }

  void positionStep() {
    kit::publishPosition(actor);
    if (actor->getY(true) > player_actor::kRespawnBelowY && !isTransitioning()) shoutToScene(game::msg::RESPAWN);
  }

  void enemyContact(const kettrin::models::actor::Collision& c) {
    if (!live() || !level::kit::inGroup(c.otherActor, game::group::STOMPABLE)) return;
    if (c.thisFromBottom && level::kit::owns(game::item::SOLES)) {
      stomp();
      return;
    }
    hurt();
  }

  void stomp() {
    actor->setYVelocity(0);
    actor->applyImpulse(0, -1, player_actor::kStompForce);
    level::kit::createOfType(game::actortype::HIT_EFFECT, actor->getX(true) + player_actor::kStompEffectX,
                             actor->getY(true) + player_actor::kStompEffectY, FRONT);
    if (kettrin::models::Actor* enemy = actor->getLastCollidedActor()) {
      enemy->say(game::behavior::HEALTH_MANAGER, game::msg::DAMAGE, {platform::Value(1)});
    }
    actor->setAnimation(kit::isTrue(actor, game::value::FACING_RIGHT) ? "Fall Right" : "Fall Left");
  }

  void hurt() {
    if (!actor->isAlive() || kit::isTrue(actor, game::value::INVINCIBLE)) return;
    playSoundOnChannel(getSound(game::sound::HURT), game::channel::EFFECTS);
    const bool facingRight = kit::isTrue(actor, game::value::FACING_RIGHT);
    if (!actor->isAlive()) return;
    const double x = actor->getX(true), y = actor->getY(true);
    if (kettrin::models::Actor* hurtPlayer = level::kit::createOfType(game::actortype::HURT_PLAYER, x, y, FRONT)) {
      hurtPlayer->applyImpulse(facingRight ? -player_actor::kKnockBackX : player_actor::kKnockBackX,
                               player_actor::kKnockBackY, player_actor::kKnockBackForce);
      hurtPlayer->setActorValue(game::value::FACING_RIGHT, platform::Value(facingRight));
      hurtPlayer->setAnimation(facingRight ? "Right" : "Left");
    }
    level::kit::createOfType(game::actortype::HIT_EFFECT, x + player_actor::kHurtEffectOffset,
                             y + player_actor::kHurtEffectOffset, FRONT);
    recycleActor(actor);
  }
};

KETTRIN_REGISTER(PlayerActor, "scripts.ActorEvents_480", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Kill On Touch", _KillOnTouch);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_Invincible);
}
KETTRIN_CREATES(PlayerActor, game::actortype::HEARTS_3, game::actortype::HEARTS_4, game::actortype::HEARTS_5, game::actortype::HEARTS_6, game::actortype::HEARTS_7, game::actortype::HIT_EFFECT, game::actortype::HURT_PLAYER);

}  // namespace scripts::player
