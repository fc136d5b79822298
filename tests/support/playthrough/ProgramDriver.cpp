#include "tests/support/playthrough/ProgramDriver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/ApplicationMain.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/Key.h"
#include "engine/behavior/Script.h"
#include "platform/runtime/Log.h"
#include "platform/store/LocalStore.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/display/Stage.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"
#include "tests/app/window/ProgramRun.h"

namespace fs = std::filesystem;

namespace kettrin::testing {
namespace {

// A driven program that ends the process (the title's Quit ends it at once) would otherwise
// end the test as a success: such an end is a failure.
bool gDriven = false;

void refuseQuietExit() {
  if (!gDriven) return;
  std::fputs("The program ended the process while a test was driving it\n", stderr);
  std::_Exit(3);
}

}  // namespace

ProgramDriver::ProgramDriver(Options options) : options_(std::move(options)) {
  // Nothing of an earlier run is still being written.
  platform::LocalStore::finishWrites();
  std::error_code ec;
  if (!options_.dataHome.empty()) {
    fs::remove_all(options_.dataHome, ec);
    fs::create_directories(options_.dataHome);
    ::setenv("XDG_DATA_HOME", options_.dataHome.c_str(), 1);
  }
  // The store lives for the whole process: what an earlier run of this process left in it goes.
  platform::LocalStore& save = platform::LocalStore::open("mySave");
  save.data() = platform::ValueMap();
  if (!options_.save.empty()) {
    for (const auto& [name, value] : options_.save) save.data().set(name, value);
    save.flush();
  }
  if (!options_.pictures.empty()) fs::create_directories(options_.pictures);
  if (options_.drawEvery < 1) options_.drawEvery = 1;

  platform::Random::setSeed(kRouteSeed);
  platform::setTimeSource([this] { return now_; });
  // The program's log as it writes it, kept for the route's watch too.
  platform::log::setSink([this](const std::string& line, bool error) {
    std::fputs((line + "\n").c_str(), error ? stderr : stdout);
    log_.push_back(line);
  });
  // The start-up runs the program's own loop until the engine exists; the clock moves 10 ms
  // a frame from the first frame to the last one the test steps.
  ApplicationMain::makeApplication = [this] {
    auto app = std::make_unique<platform::Application>();
    platform::Application* raw = app.get();
    int frames = 0;
    app->addFrameService([this, raw, frames]() mutable {
      now_ += 10;
      if (Engine::engine != nullptr && !raw->exiting() && steps_ == 0) raw->exit(0);
      if (++frames > 600 && Engine::engine == nullptr) raw->exit(99);
    });
    return app;
  };
  const int code = ApplicationMain::main();
  if (code != 0 || Engine::engine == nullptr || !ApplicationMain::app) {
    endProgramRun();
    platform::setTimeSource(nullptr);
    throw std::runtime_error("the program made no engine (exit code " + std::to_string(code) + ")");
  }
  ApplicationMain::app->resume();
  static const bool hooked = std::atexit(refuseQuietExit) == 0;
  (void)hooked;
  gDriven = true;
}

ProgramDriver::~ProgramDriver() {
  gDriven = false;
  endProgramRun();
  platform::setTimeSource(nullptr);
  ApplicationMain::makeApplication = [] { return std::make_unique<platform::Application>(); };
}

void ProgramDriver::step() {
  ++steps_;
  // A run is the same each time: a save reports in the frame after the one that made it.
  platform::LocalStore::finishWrites();
  ApplicationMain::app->stepFrame(steps_ % options_.drawEvery == 0);
}

void ProgramDriver::key(int32_t keyCode, bool down) { ApplicationMain::app->stage()->handleKey(down, keyCode); }

void ProgramDriver::control(const std::string& name, bool down) {
  for (const auto& [control, keys] : Config::keys) {
    if (control == name && !keys.empty()) {
      key(Key::keyFromName(keys.front()), down);
      return;
    }
  }
  throw std::invalid_argument("no key for the control " + name);
}

void ProgramDriver::press(const std::string& name) { control(name, true); }
void ProgramDriver::release(const std::string& name) { control(name, false); }

Engine& ProgramDriver::engine() { return *Engine::engine; }

platform::Value ProgramDriver::attribute(const std::string& name) { return behavior::Script::getGameAttribute(name); }

platform::Value ProgramDriver::saved(const std::string& name) {
  platform::LocalStore::finishWrites();
  const fs::path file = platform::LocalStore::folder() / "mySave.json";
  std::ifstream in(file);
  if (!in) return platform::Value();
  std::stringstream text;
  text << in.rdbuf();
  const auto values = platform::LocalStore::decode(text.str());
  if (!values) return platform::Value();
  const platform::Value* v = values->find(name);
  return v != nullptr ? *v : platform::Value();
}

void ProgramDriver::picture(const std::string& name) {
  if (options_.pictures.empty() || !ApplicationMain::app->window()) return;
  platform::Screenshot::capture(*ApplicationMain::app->window()).writePng((options_.pictures / (name + ".png")).string());
}

}  // namespace kettrin::testing
