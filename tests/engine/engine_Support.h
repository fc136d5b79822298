#pragma once
// A running engine for tests: the fixture game with two small scenes, a headless stage, a root
// of the logical size 568 x 320 at asset scale 1, a clock the test moves by hand and the log
// captured. Frames are driven through the stage's frame event, as the platform drives them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/models/GameModel.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/HeadlessRoot.h"
#include "tests/support/SceneFixture.h"

namespace kettrin::testing {

// Like the shell's root, the screen set-up gives the root its unzoomed scale again.
class TestRoot : public HeadlessRoot {
 public:
  void initScreen(bool) override {
    sprite().setScaleX(1);
    sprite().setScaleY(1);
  }
};

// Scene 0 "Start": actor layers "Front" (ID 0, order 0) and "Back" (ID 1, order 1), 1000 x 400.
// Scene 1 "Level 1": one actor layer "Main" (ID 0), 640 x 320.
inline SceneSpec startScene() {
  SceneSpec s;
  s.id = 0;
  s.width = 1000;
  s.height = 400;
  s.layers.push_back(SceneSpec::interactive(0, "Front", 0));
  s.layers.push_back(SceneSpec::interactive(1, "Back", 1));
  return s;
}

inline SceneSpec levelScene() {
  SceneSpec s;
  s.id = 1;
  s.width = 640;
  s.height = 320;
  s.layers.push_back(SceneSpec::interactive(0, "Main", 0));
  return s;
}

class EngineFixture {
 public:
  FixtureGame game;
  platform::Stage stage{1136, 640};
  TestRoot root;
  int32_t now = 1000;
  std::vector<std::string> log;
  std::unique_ptr<Engine> engine;

  EngineFixture() {
    platform::setTimeSource([this] { return now; });
    platform::log::setSink([this](const std::string& line, bool) { log.push_back(line); });
    writeScene(game, startScene());
    writeScene(game, levelScene());
    Config::initSceneID = 0;
    Config::physicsMode = 0;
  }

  ~EngineFixture() {
    engine.reset();
    Engine::resetStatics();
    Input::resetStatics();
    models::GameModel::resetStatics();
    Data::resetStatics();
    platform::log::setSink(nullptr);
    platform::setTimeSource(nullptr);
  }

  Engine& start(int32_t sceneID = 0) {
    Config::initSceneID = sceneID;
    Engine::stage = &stage;
    Engine::SCALE = 1.0;
    Engine::IMG_BASE = "1x";
    engine = std::make_unique<Engine>(root);
    return *engine;
  }

  // One frame `ms` after the previous one.
  void frame(int32_t ms) {
    now += ms;
    stage.handleEnterFrame();
  }

  bool logged(const std::string& part) const {
    for (const std::string& line : log) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace kettrin::testing
