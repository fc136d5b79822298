// Objects that start falling when they appear: each is given its downward speed once, and
// then moves as its physics make it. One class, one row per object.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"

namespace scripts::enemies {

namespace falling {

struct Row {
  const char* className;
  double startYVelocity;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_565", 14},
    {"scripts.ActorEvents_757", 2.9},
};

class FallingObject final : public kettrin::behavior::ActorScript {
 public:
  FallingObject(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override {
    if (actor != nullptr) actor->setYVelocity(row_.startYVelocity);
  }

 private:
  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<FallingObject>& c, const Row&) {
  c.method("init", &FallingObject::init);
  c.method("forwardMessage", &FallingObject::forwardMessage);
}

}  // namespace falling

KETTRIN_FAMILY(falling::FallingObject, kettrin::behavior::ActorScript, falling::kRows, &falling::describeRow);

}  // namespace scripts::enemies
