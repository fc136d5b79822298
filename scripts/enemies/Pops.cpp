// Defeated-enemy pops: hop up once, most of them turned towards the player, and go back to
// the pool at their first contact. One class, one row per pop.
#include <memory>
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/enemies/EnemyKit.h"

namespace scripts::enemies {

namespace pops {

struct Row {
  const char* className;
  // Whether the pop turns towards the player at its start; otherwise its default look stays.
  bool facesPlayer;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_721", true}, {"scripts.ActorEvents_719", true}, {"scripts.ActorEvents_679", true},
    {"scripts.ActorEvents_512", true}, {"scripts.ActorEvents_516", false},
};

class Pop final : public kettrin::behavior::ActorScript {
 public:
  Pop(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override {
    actor->applyImpulse(0, -20, 20);
    if (row_.facesPlayer) actor->setAnimation(kit::playerRightOfEdge(*actor) ? "Right" : "Left");
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision>,
                                       kettrin::behavior::CollisionList&) {
      if (kit::enabled(*this)) recycleActor(actor);
    });
  }

 private:
  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<Pop>& c, const Row&) {
  c.method("init", &Pop::init);
  c.method("forwardMessage", &Pop::forwardMessage);
}

}  // namespace pops

KETTRIN_FAMILY(pops::Pop, kettrin::behavior::ActorScript, pops::kRows, &pops::describeRow);

}  // namespace scripts::enemies
