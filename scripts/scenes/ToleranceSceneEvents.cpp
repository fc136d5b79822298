// Play scenes whose actors keep running up to 32 pixels left and right of the screen; every
// scene load sets the margins back to 0.
#include <span>
#include <string>

#include "engine/behavior/SceneScript.h"
#include "engine/behavior/ScriptFamily.h"

namespace scripts::scenes {

namespace tolerance {

struct Row {
  const char* className;
};

constexpr Row kRows[] = {{"scripts.SceneEvents_25"}, {"scripts.SceneEvents_2"}};

class ToleranceSceneEvents final : public kettrin::behavior::SceneScript {
 public:
  ToleranceSceneEvents(const platform::ClassInfo& cls, const Row&, std::span<const platform::Value> args)
      : SceneScript(kettrin::behavior::ScriptArgs{args}), cls_(cls) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override { setOffscreenTolerance(0, 32, 0, 32); }

 private:
  const platform::ClassInfo& cls_;
};

void describeRow(platform::ClassBuilder<ToleranceSceneEvents>& c, const Row&) {
  c.method("init", &ToleranceSceneEvents::init);
  c.method("forwardMessage", &ToleranceSceneEvents::forwardMessage);
}

}  // namespace tolerance

KETTRIN_FAMILY(tolerance::ToleranceSceneEvents, kettrin::behavior::SceneScript, tolerance::kRows,
               &tolerance::describeRow);

}  // namespace scripts::scenes
