// Backdrop actors that stay simulated wherever they are and put themselves beneath every
// other actor of their layer on each drawn frame. One class, registered once per row.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

namespace layerbottom {

struct Row {
  const char* className;
  bool bottomAtStart;  // also at the bottom before the first drawn frame
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_1056", true},  {"scripts.ActorEvents_1058", false}, {"scripts.ActorEvents_1060", false},
    {"scripts.ActorEvents_1062", false}, {"scripts.ActorEvents_1064", false},
};

class LayerBottomActor final : public kettrin::behavior::ActorScript {
 public:
  LayerBottomActor(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    actor->makeAlwaysSimulate();
    if (row_.bottomAtStart) actor->moveToBottom();
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G&, int32_t, int32_t, kettrin::behavior::DrawingList&) {
      if (scenes::flow::enabled(*this) && actor != nullptr) actor->moveToBottom();
    });
  }

 private:
  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<LayerBottomActor>& c, const Row&) {
  c.method("init", &LayerBottomActor::init);
  c.method("forwardMessage", &LayerBottomActor::forwardMessage);
}

}  // namespace layerbottom

KETTRIN_FAMILY(layerbottom::LayerBottomActor, kettrin::behavior::ActorScript, layerbottom::kRows,
               &layerbottom::describeRow);

}  // namespace scripts::menus
