// The scene event scripts of the scenes whose behaviour comes only from what is placed in
// them: one class, registered once per row under the class name of its scene. Each answers
// only "init" and "forwardMessage", both empty, so shouts and says to the scene pass it by.
#include <span>
#include <string>

#include "engine/behavior/SceneScript.h"
#include "engine/behavior/ScriptFamily.h"

namespace scripts::scenes {

namespace {

struct Row {
  const char* className;
};

constexpr Row kRows[] = {
    {"scripts.SceneEvents_7"},  {"scripts.SceneEvents_9"},  {"scripts.SceneEvents_10"}, {"scripts.SceneEvents_11"},
    {"scripts.SceneEvents_14"}, {"scripts.SceneEvents_15"}, {"scripts.SceneEvents_16"}, {"scripts.SceneEvents_17"},
    {"scripts.SceneEvents_18"}, {"scripts.SceneEvents_19"}, {"scripts.SceneEvents_20"}, {"scripts.SceneEvents_21"},
    {"scripts.SceneEvents_22"}, {"scripts.SceneEvents_23"}, {"scripts.SceneEvents_24"}, {"scripts.SceneEvents_26"},
    {"scripts.SceneEvents_30"}, {"scripts.SceneEvents_32"}, {"scripts.SceneEvents_33"}, {"scripts.SceneEvents_34"},
    {"scripts.SceneEvents_36"}, {"scripts.SceneEvents_37"},
};

class EmptySceneEvents final : public kettrin::behavior::SceneScript {
 public:
  EmptySceneEvents(const platform::ClassInfo& cls, const Row&, std::span<const platform::Value> args)
      : SceneScript(kettrin::behavior::ScriptArgs{args}), cls_(cls) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override {}

 private:
  const platform::ClassInfo& cls_;
};

void describeRow(platform::ClassBuilder<EmptySceneEvents>& c, const Row&) {
  c.method("init", &EmptySceneEvents::init);
  c.method("forwardMessage", &EmptySceneEvents::forwardMessage);
}

}  // namespace

KETTRIN_FAMILY(EmptySceneEvents, kettrin::behavior::SceneScript, kRows, &describeRow);

}  // namespace scripts::scenes
