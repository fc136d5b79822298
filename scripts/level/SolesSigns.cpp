// The two signs that show whether the soles are owned: "Soles" when they are, else
// "Normal". One class, one row per sign.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

namespace soles_signs {

struct Row {
  const char* className;
};

constexpr Row kRows[] = {{"scripts.ActorEvents_677"}, {"scripts.ActorEvents_514"}};

class SolesSign final : public kettrin::behavior::ActorScript {
 public:
  SolesSign(const platform::ClassInfo& cls, const Row&, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override {
    if (actor != nullptr) actor->setAnimation(kit::owns(game::item::SOLES) ? "Soles" : "Normal");
  }

 private:
  const platform::ClassInfo& cls_;
};

void describeRow(platform::ClassBuilder<SolesSign>& c, const Row&) {
  c.method("init", &SolesSign::init);
  c.method("forwardMessage", &SolesSign::forwardMessage);
}

}  // namespace soles_signs

KETTRIN_FAMILY(soles_signs::SolesSign, kettrin::behavior::ActorScript, soles_signs::kRows, &soles_signs::describeRow);

}  // namespace scripts::level
