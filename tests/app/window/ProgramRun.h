#pragma once
// The whole program in a test: its real start-up up to the engine, and the end of the run,
// after which nothing of it (the engine, the game model, the registry, the configuration, the
// log sink) may reach the next test.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/Universal.h"
#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "platform/app/Application.h"
#include "platform/runtime/Log.h"

namespace kettrin::testing {

// Runs the program's real start-up and stops its loop as soon as the engine exists: the exit
// code, 0 then, or 99 when no engine is made within 600 frames.
inline int startProgramUntilEngine() {
  ApplicationMain::makeApplication = [] {
    auto app = std::make_unique<platform::Application>();
    platform::Application* raw = app.get();
    int frames = 0;
    app->addFrameService([raw, frames]() mutable {
      if (Engine::engine != nullptr) raw->exit(0);
      if (++frames > 600) raw->exit(99);
    });
    return app;
  };
  return ApplicationMain::main();
}

// One step of a program run, tried once a frame until it says it is done.
struct Stage {
  const char* what;
  std::function<bool()> done;
};

// Runs the program's real start-up and loop through the stages in their order: the exit code,
// 0 once all are done, or 99 after maxFrames frames, with the stage it was stuck at in stuckAt.
inline int runProgramThroughStages(const std::vector<Stage>& stages, std::string& stuckAt, int maxFrames = 3000) {
  int frames = 0;
  std::size_t stage = 0;
  ApplicationMain::makeApplication = [&] {
    auto app = std::make_unique<platform::Application>();
    platform::Application* raw = app.get();
    app->addFrameService([&, raw] {
      if (++frames > maxFrames) {
        if (stage < stages.size()) stuckAt = stages[stage].what;
        raw->exit(99);
        return;
      }
      if (stage < stages.size() && stages[stage].done()) ++stage;
      if (stage == stages.size()) raw->exit(0);
    });
    return app;
  };
  return ApplicationMain::main();
}

inline void endProgramRun() {
  platform::log::setSink(nullptr);
  // What a game reload resets (the input's state among it), then what only a new process has.
  for (const ApplicationMain::ResetStep& step : ApplicationMain::resetWalk()) {
    if (step.reset) step.reset();
  }
  Engine::resetStatics();
  ApplicationMain::shutdown();
  Universal::createEngine = {};
  models::GameModel::resetStatics();
  Data::resetStatics();
  Config::clear();
  platform::log::setEnabled(true);
}

}  // namespace kettrin::testing
