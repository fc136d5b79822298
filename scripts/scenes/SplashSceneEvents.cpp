// The two splash scenes between start-up and the title: each goes on to the next scene after
// its time with a 1 s crossfade; the intro also starts the title music from its beginning,
// which keeps playing into the title.
#include <span>
#include <string>

#include "engine/behavior/SceneScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

namespace splash {

namespace game = scripts::game;

struct Row {
  const char* className;
  int32_t delayMs;
  int32_t next;
  bool titleMusic;
};

constexpr Row kRows[] = {
    {"scripts.SceneEvents_3", 3000, game::scene::SPLASH, true},
    {"scripts.SceneEvents_5", 1500, game::scene::TITLE, false},
};

class SplashSceneEvents final : public kettrin::behavior::SceneScript {
 public:
  SplashSceneEvents(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : SceneScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override {
    if (row_.titleMusic) {
      loopSoundOnChannel(getSound(game::sound::TITLE_MUSIC), game::channel::MUSIC);
      setPositionForChannel(game::channel::MUSIC, 0);
      setVolumeForChannel(game::MUSIC_VOLUME, game::channel::MUSIC);
    }
    const int32_t next = row_.next;
    runLater(row_.delayMs, [next](kettrin::behavior::TimedTask&) {
      flow::switchTo(next, nullptr, createCrossfadeTransition(1));
    });
    flow::centreCamera();
  }

 private:
  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<SplashSceneEvents>& c, const Row&) {
  c.method("init", &SplashSceneEvents::init);
  c.method("forwardMessage", &SplashSceneEvents::forwardMessage);
}

}  // namespace splash

KETTRIN_FAMILY(splash::SplashSceneEvents, kettrin::behavior::SceneScript, splash::kRows, &splash::describeRow);

}  // namespace scripts::scenes
