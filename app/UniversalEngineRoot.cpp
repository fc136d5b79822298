#include "app/UniversalEngineRoot.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/Universal.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "mbs/core/MbsError.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/runtime/Log.h"

namespace {

struct Started {
  std::unique_ptr<UniversalEngineRoot> root;
  std::unique_ptr<kettrin::Engine> engine;
};

// Every engine made in this run: a game reload makes a new one, while listeners and scripts of
// the previous run may still point at the old one, so engines live as long as the program.
std::vector<Started>& started() {
  static std::vector<Started> list;
  return list;
}

// The error's text, led by the data file it came from when the text does not name it.
std::string describeStartError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const kettrin::io::mbs::MbsError& e) {
    std::string text = e.what();
    if (!e.file().empty() && text.find(e.file()) == std::string::npos) text = e.file() + ": " + text;
    return text;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

platform::Sprite& UniversalEngineRoot::sprite() { return root_; }

void UniversalEngineRoot::initScreen(bool fullScreen) {
  root_.initScreen(fullScreen);
  publishScreen();
}

double UniversalEngineRoot::logicalWidth() const { return Universal::logicalWidth; }
double UniversalEngineRoot::logicalHeight() const { return Universal::logicalHeight; }
platform::DisplayObject* UniversalEngineRoot::maskLayer() { return root_.maskLayer(); }
platform::Window* UniversalEngineRoot::window() { return Universal::window; }

bool UniversalEngineRoot::screenFitsWindow() {
  if (Universal::window == nullptr) return true;
  int w = 0, h = 0;
  Universal::window->drawableSize(w, h);
  return w == Universal::windowWidth && h == Universal::windowHeight;
}

void UniversalEngineRoot::publishScreen() {
  kettrin::Engine::stage = Universal::engineStatics.stage;
  kettrin::Engine::IMG_BASE = Universal::engineStatics.IMG_BASE;
  kettrin::Engine::SCALE = Universal::engineStatics.SCALE;
}

void UniversalEngineRoot::install() {
  ApplicationMain::setReset("Engine", [] {
    if (kettrin::Engine::engine != nullptr) kettrin::Engine::resetStatics();
  });
  // A host (a test) that installed its own creator keeps it.
  if (Universal::createEngine) return;
  Universal::createEngine = [](Universal& root) {
    publishScreen();
    Started s;
    s.root = std::make_unique<UniversalEngineRoot>(root);
    try {
      s.engine = std::make_unique<kettrin::Engine>(*s.root);
    } catch (...) {
      // A game whose data cannot be loaded has nothing to show: the fault goes to standard
      // error whatever the logging settings, and the program ends with a failure status rather
      // than leaving a black window. The stage's uncaught-error handling still sees the error.
      KLOG_ERROR("The game cannot start: " + describeStartError(std::current_exception()));
      if (ApplicationMain::app) ApplicationMain::app->exit(1);
      throw;
    }
    // A first scene that cannot be loaded was logged by the engine, which then stops stepping
    // for good: the same black window.
    if (s.engine->scene == nullptr) {
      KLOG_ERROR("The game cannot start: its first scene could not be loaded.");
      if (ApplicationMain::app) ApplicationMain::app->exit(1);
    }
    started().push_back(std::move(s));
    // A configuration reload rebuilds the screen through the engine from now on.
    kettrin::Config::reactions.reloadScreen = [] {
      if (kettrin::Engine::engine != nullptr) kettrin::Engine::engine->reloadScreen();
    };
    kettrin::Config::reactions.setStatsVisible = [](bool value) {
      if (kettrin::Engine::engine != nullptr) kettrin::Engine::engine->setStatsVisible(value);
    };
  };
}
