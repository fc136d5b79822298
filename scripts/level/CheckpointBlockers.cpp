// The two checkpoint blockers: a touch by a member of the blocks group records the
// blocker's flag in "Items List" and removes it. Created again with the flag recorded, a
// blocker moves the slide blocks to its resting place and removes itself at once. One
// class, one row per blocker.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

namespace checkpoint_blockers {

struct Row {
  const char* className;
  const char* flag;
  // Where the slide blocks rest once the flag is recorded.
  double restX, restY;
  bool drawn;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_741", game::item::BLOCK_CHECKPOINT, 416, 256, true},
    {"scripts.ActorEvents_922", game::item::BLOCK_CHECKPOINT2, 704, 256, false},
};

class CheckpointBlocker final : public kettrin::behavior::ActorScript {
 public:
  CheckpointBlocker(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    if (!row_.drawn) actor->disableActorDrawing();
    if (kit::owns(row_.flag)) {
      for (kettrin::models::Actor* block : kit::liveActorsOf(game::actortype::CHECKPOINT_BLOCK)) {
        block->setX(row_.restX);
        block->setY(row_.restY);
      }
      // Gone for good: no listener is left on the parked actor.
      recycleActor(actor);
      return;
    }
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { reached(c->otherActor); });
  }

 private:
  void reached(kettrin::models::Actor* other) {
    if (!kit::enabled(*this) || !kit::inGroup(other, game::group::BLOCKS) || !actor->isAlive()) return;
    kit::recordOnce(row_.flag);
    recycleActor(actor);
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<CheckpointBlocker>& c, const Row&) {
  c.method("init", &CheckpointBlocker::init);
  c.method("forwardMessage", &CheckpointBlocker::forwardMessage);
}

}  // namespace checkpoint_blockers

KETTRIN_FAMILY(checkpoint_blockers::CheckpointBlocker, kettrin::behavior::ActorScript, checkpoint_blockers::kRows,
               &checkpoint_blockers::describeRow);

}  // namespace scripts::level
