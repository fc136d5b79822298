#include "app/UniversalEngineRoot.h"

#include <memory>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/Universal.h"
#include "engine/Config.h"
#include "engine/Engine.h"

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
    s.engine = std::make_unique<kettrin::Engine>(*s.root);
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
