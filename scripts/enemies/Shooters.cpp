// The shooting enemies: a fixed cycle of 1350 ms idle, 1000 ms aiming ("Shoot"), a shot,
// and 1000 ms more before the next cycle, each wait bound to the shooter so that a shooter
// that is gone fires no more. One class, one row per direction.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/enemies/EnemyKit.h"

namespace scripts::enemies {

namespace shooters {

struct Row {
  const char* className;
  // Where the shot leaves, from the shooter's top-left corner.
  int32_t shotXOffset;
  double shotXVelocity;
  // The animation the shot is given; null keeps its type's default.
  const char* shotAnimation;
};

constexpr int32_t kShotYOffset = 12;
constexpr double kIdleMs = 1350;
constexpr double kAimMs = 1000;
constexpr double kAfterShotMs = 1000;

constexpr Row kRows[] = {
    {"scripts.ActorEvents_575", 6, 25, "Right"},
    {"scripts.ActorEvents_573", -8, -25, nullptr},
};

class Shooter final : public kettrin::behavior::ActorScript {
 public:
  Shooter(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override {
    if (actor != nullptr) actor->shout(game::msg::SHOOT);
  }

  void _customEvent_Shoot() {
    runLater(kIdleMs, [this](kettrin::behavior::TimedTask&) { aim(); }, actor);
  }

 private:
  void aim() {
    actor->setAnimation("Shoot");
    runLater(kAimMs, [this](kettrin::behavior::TimedTask&) { fire(); }, actor);
  }

  void fire() {
    if (kettrin::models::Actor* shot = kit::createOfType(game::actortype::ENEMY_PROJECTILE,
                                                          actor->getX() + row_.shotXOffset,
                                                          actor->getY() + kShotYOffset, BACK)) {
      if (row_.shotAnimation != nullptr) shot->setAnimation(row_.shotAnimation);
      shot->setXVelocity(row_.shotXVelocity);
    }
    runLater(kAfterShotMs, [this](kettrin::behavior::TimedTask&) {
      actor->setAnimation("Idle");
      actor->shout(game::msg::SHOOT);
    }, actor);
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<Shooter>& c, const Row&) {
  c.method("init", &Shooter::init);
  c.method("forwardMessage", &Shooter::forwardMessage);
  c.method("_customEvent_Shoot", &Shooter::_customEvent_Shoot);
}

}  // namespace shooters

KETTRIN_FAMILY(shooters::Shooter, kettrin::behavior::ActorScript, shooters::kRows, &shooters::describeRow);
KETTRIN_CREATES_EACH(shooters::kRows, game::actortype::ENEMY_PROJECTILE);

}  // namespace scripts::enemies
