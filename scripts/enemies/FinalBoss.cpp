// The final boss: once released it flies diagonally at its speeds, bounces off the arena's
// tiles and off the players, speeds up a little at every damage, blinks when a hit touches
// it, and every 5 s stands still for 1 s to fire a fan of three shots downwards.
#include <memory>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/enemies/EnemyKit.h"

namespace scripts::enemies {

// Collisions and timers only change flags and speeds here, and move() turns them into velocities
// at each update. Tile and player contacts go through bounce(), which sets the direction flags,
// while _Shooting makes move() hold the boss still. The shot cycle keeps itself going: init sends
// the first shoot message after 14.5 s, and each cycle sends the next one when it ends. Blinking
// is only asked for, by a message to the actor.
class FinalBoss : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(FinalBoss, ActorScript)

  bool _MovingUp = false;
  bool _CanMove = false;
  bool _MovingRight = false;
  bool _Shooting = false;
  double _MoveNumber = 0;
  double _XSpeed = 13.5;
  double _YSpeed = 14.5;

  void forwardMessage(const std::string&) override {}
  void init() override {
    runLater(kFirstCycleMs, [this](kettrin::behavior::TimedTask&) { actor->shout(game::msg::SHOOT); }, actor);
    _MoveNumber = randomInt(1, 2);
    // A draw of 1 starts to the right and 2 to the left; _MovingUp starts false, so the first
    // flight is downwards either way.
    _MovingRight = _MoveNumber == 1;
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if (kit::enabled(*this) && c->thisCollidedWithTile) bounce(*c);
    });
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (kit::enabled(*this)) move();
    });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if (kit::enabled(*this) && kit::inGroup(c->otherActor, game::group::BOSS_HITS)) actor->shout(game::msg::FLICKER);
    });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if (kit::enabled(*this) && kit::inGroup(c->otherActor, game::group::PLAYERS)) bounce(*c);
    });
  }

  // One shot cycle: "Attack" and still, three shots at 500 ms, moving again at 1000 ms, and
  // the next cycle at 5000 ms.
  void _customEvent_Shoot() {
    _Shooting = true;
    actor->setAnimation("Attack");
    runLater(kFireAfterMs, [this](kettrin::behavior::TimedTask&) {
      fire();
      runLater(kStillAfterFireMs, [this](kettrin::behavior::TimedTask&) {
        _Shooting = false;
        // The waits are nested and add up: 500 + 500 + 4000 gives the 5000 ms from one cycle to
        // the next, so changing one of them shifts the whole rhythm.
        runLater(kNextCycleMs, [this](kettrin::behavior::TimedTask&) { actor->shout(game::msg::SHOOT); }, actor);
      }, actor);
    }, actor);
  }

  void _customEvent_CanMove() { _CanMove = true; }

  void _customEvent_Damaged() {
    // Both speeds are sizes without a sign, which move() adds, so this speeds the boss up in every
    // direction. Four damages take 13.5 to 14.5, and there is no upper limit.
    _XSpeed += kSpeedUp;
    _YSpeed += kSpeedUp;
  }

 private:
  static constexpr double kFirstCycleMs = 14500;
  static constexpr double kFireAfterMs = 500;
  static constexpr double kStillAfterFireMs = 500;
  static constexpr double kNextCycleMs = 4000;
  static constexpr double kSpeedUp = 0.25;
  static constexpr double kShotX = 80;
  static constexpr double kShotY = 124;

  // The first side flag that holds turns one direction only.
  void bounce(const kettrin::models::actor::Collision& c) {
    // The direction is set, not flipped, so a contact reported several times in a row cannot turn
    // the boss back into the wall.
    if (c.thisFromRight) {
      _MovingRight = false;
    } else if (c.thisFromLeft) {
      _MovingRight = true;
    } else if (c.thisFromBottom) {
      _MovingUp = true;
    } else if (c.thisFromTop) {
      _MovingUp = false;
    }
  }

  void move() {
    // This holds back movement only; the shot cycle does not look at _CanMove.
    if (!_CanMove) return;
    // Returning before the animation is set below keeps "Attack" showing for the whole pause.
    if (_Shooting) {
      actor->setYVelocity(0);
      actor->setXVelocity(0);
      return;
    }
    actor->setAnimation("Moving");
    // Y grows downwards, so moving up needs the negative speed.
    actor->setYVelocity(_MovingUp ? -_YSpeed : _YSpeed);
    actor->setXVelocity(_MovingRight ? _XSpeed : -_XSpeed);
  }

  kettrin::models::Actor* shot() {
    return kit::createOfType(game::actortype::BOSS_PROJECTILE, actor->getX() + kShotX, actor->getY() + kShotY, FRONT);
  }

  void fire() {
    // All three shots leave the same point at equal speed: 25 straight down, and 15 across with 20
    // down, which also makes 25. Each is checked by itself, so one that could not be created does
    // not stop the others.
    if (kettrin::models::Actor* down = shot()) down->setYVelocity(25);
    if (kettrin::models::Actor* left = shot()) {
      left->setYVelocity(20);
      left->setXVelocity(-15);
    }
    if (kettrin::models::Actor* right = shot()) {
      right->setYVelocity(20);
      right->setXVelocity(15);
    }
  }
};

KETTRIN_REGISTER(FinalBoss, "scripts.ActorEvents_745", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Moving Up", _MovingUp);
  KETTRIN_ATTRIBUTE("Can Move?", _CanMove);
  KETTRIN_ATTRIBUTE("Moving Right", _MovingRight);
  KETTRIN_ATTRIBUTE("Shooting?", _Shooting);
  KETTRIN_ATTRIBUTE("Move Number", _MoveNumber);
  KETTRIN_ATTRIBUTE("X-Speed", _XSpeed);
  KETTRIN_ATTRIBUTE("Y-Speed", _YSpeed);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_Shoot);
  KETTRIN_MEMBER(_customEvent_CanMove);
  KETTRIN_MEMBER(_customEvent_Damaged);
}
KETTRIN_CREATES(FinalBoss, game::actortype::BOSS_PROJECTILE);

}  // namespace scripts::enemies
