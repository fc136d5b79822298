// The two floor switches: a touch by a member of the blocks group records the switch's flag
// in "Items List", leaves a pressed-switch actor in its place, opens its indicators and
// removes the switch. Created again with the flag recorded, a switch shows itself pressed
// and places the push blocks on itself. One class, one row per switch.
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

namespace floor_switches {

struct Row {
  const char* className;
  const char* flag;
  int32_t indicatorType;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_713", game::item::BUTTON1, game::actortype::SWITCH_INDICATOR_1},
    {"scripts.ActorEvents_918", game::item::BUTTON2, game::actortype::SWITCH_INDICATOR_2},
};

class FloorSwitch final : public kettrin::behavior::ActorScript {
 public:
  FloorSwitch(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    if (kit::owns(row_.flag)) {
      actor->setAnimation("Pressed");
      for (kettrin::models::Actor* block : kit::liveActorsOf(game::actortype::PUSHABLE_BLOCK)) {
        block->setX(actor->getX());
        block->setY(actor->getY());
      }
    }
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { pressed(c->otherActor); });
  }

 private:
  void pressed(kettrin::models::Actor* other) {
    if (!kit::enabled(*this) || !kit::inGroup(other, game::group::BLOCKS) || !actor->isAlive()) return;
    kit::createOfType(game::actortype::PRESSED_SWITCH, actor->getX(), actor->getY(), FRONT);
    kit::recordOnce(row_.flag);
    playSoundOnChannel(getSound(game::sound::OPENING), game::channel::EFFECTS2);
    for (kettrin::models::Actor* indicator : kit::liveActorsOf(row_.indicatorType)) indicator->setAnimation("Open");
    recycleActor(actor);
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<FloorSwitch>& c, const Row&) {
  c.method("init", &FloorSwitch::init);
  c.method("forwardMessage", &FloorSwitch::forwardMessage);
}

}  // namespace floor_switches

KETTRIN_FAMILY(floor_switches::FloorSwitch, kettrin::behavior::ActorScript, floor_switches::kRows,
               &floor_switches::describeRow);
KETTRIN_CREATES_EACH(floor_switches::kRows, row.indicatorType, game::actortype::PRESSED_SWITCH);

}  // namespace scripts::level
