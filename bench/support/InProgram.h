#pragma once
// A benchmark inside the real program: its own application and window with vsync off. Once the
// engine exists, `body` runs inside that frame's services, so each frame it steps is a whole
// frame of its own; then the program ends. The program's exit code, or 1 when no engine came
// within 600 frames (named after the benchmark on stderr).
#include <cstdio>
#include <functional>
#include <memory>

#include "app/ApplicationMain.h"
#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "platform/app/Application.h"

namespace bench {

inline int runInProgram(const char* name, const std::function<void(platform::Application&, kettrin::Engine&)>& body) {
  int status = 0;
  bool running = false;
  int waited = 0;
  ApplicationMain::makeApplication = [&] {
    auto app = std::make_unique<platform::Application>();
    platform::WindowAttributes attributes = ApplicationMain::windowAttributes();
    attributes.context.vsync = false;
    app->createWindow(attributes);
    platform::Application* raw = app.get();
    // The application calls a copy of each service: the state lives out here.
    app->addFrameService([&, raw] {
      if (running) return;
      if (kettrin::Engine::engine == nullptr) {
        if (++waited > 600) {
          std::fprintf(stderr, "%s: no engine within 600 frames\n", name);
          status = 1;
          raw->exit(1);
        }
        return;
      }
      running = true;
      auto* model = kettrin::models::GameModel::get();
      if (!model->scenes) model->loadScenes();
      body(*raw, *kettrin::Engine::engine);
      raw->exit(0);
    });
    return app;
  };
  const int code = ApplicationMain::processEntry(&ApplicationMain::main);
  return code != 0 && status == 0 ? code : status;
}

}  // namespace bench
