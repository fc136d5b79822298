// Characters that turn to the player twice a second; some show another look once the player
// owns the soles, and the shell enemy takes a damage when a block lands on its top.
// One class, one row per character.
#include <memory>
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/enemies/EnemyKit.h"

namespace scripts::enemies {

namespace facing {

struct Row {
  const char* className;
  // Shows "RightS"/"LeftS" while "Items List" holds the soles.
  bool solesLook;
  // Takes a damage when a member of the blocks group touches its top.
  bool hurtFromAbove;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_500", false, false},
    {"scripts.ActorEvents_510", true, false},
    {"scripts.ActorEvents_623", true, true},
};

constexpr double kTurnEveryMs = 500;

class FacingCharacter final : public kettrin::behavior::ActorScript {
 public:
  FacingCharacter(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override {
    runPeriodically(kTurnEveryMs, [this](kettrin::behavior::TimedTask&) { turn(); }, actor);
    if (!row_.hurtFromAbove) return;
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if (kit::enabled(*this) && kit::inGroup(c->otherActor, game::group::BLOCKS) && c->thisFromTop) {
        kit::damageSelf(actor);
      }
    });
  }

 private:
  void turn() {
    const bool right = kit::playerRightOfCentre(*actor);
    if (row_.solesLook && kit::owns(game::item::SOLES)) {
      actor->setAnimation(right ? "RightS" : "LeftS");
    } else {
      actor->setAnimation(right ? "Right" : "Left");
    }
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<FacingCharacter>& c, const Row&) {
  c.method("init", &FacingCharacter::init);
  c.method("forwardMessage", &FacingCharacter::forwardMessage);
}

}  // namespace facing

KETTRIN_FAMILY(facing::FacingCharacter, kettrin::behavior::ActorScript, facing::kRows, &facing::describeRow);

}  // namespace scripts::enemies
