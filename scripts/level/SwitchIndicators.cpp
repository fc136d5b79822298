// The indicators of the two floor switches (built as gates): created while their switch's
// flag is recorded, they show themselves unlocked. One class, one row per indicator.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

namespace switch_indicators {

struct Row {
  const char* className;
  const char* flag;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_717", game::item::BUTTON1},
    {"scripts.ActorEvents_920", game::item::BUTTON2},
};

class SwitchIndicator final : public kettrin::behavior::ActorScript {
 public:
  SwitchIndicator(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override {
    if (actor != nullptr && kit::owns(row_.flag)) actor->setAnimation("Unlocked");
  }

 private:
  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<SwitchIndicator>& c, const Row&) {
  c.method("init", &SwitchIndicator::init);
  c.method("forwardMessage", &SwitchIndicator::forwardMessage);
}

}  // namespace switch_indicators

KETTRIN_FAMILY(switch_indicators::SwitchIndicator, kettrin::behavior::ActorScript, switch_indicators::kRows,
               &switch_indicators::describeRow);

}  // namespace scripts::level
