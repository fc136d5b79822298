// The static scripting interface over the screen: shaking, pausing, margins and sizes.
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Font.h"
#include "engine/utils/LazyIntMap.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::behavior {

// Intensity and seconds go to the engine unchanged. Like the other calls here that need an engine,
// it does nothing without one.
void Script::startShakingScreen(double intensity, double seconds) {
  if (engine != nullptr) engine->shakeScreen(intensity, seconds);
}

void Script::stopShakingScreen() {
  if (engine != nullptr) engine->stopShakingScreen();
}

void Script::pause() {
  if (engine != nullptr) engine->pause();
}

void Script::unpause() {
  if (engine != nullptr) engine->unpause();
}

// Writes the static flag directly, so it works without an engine object and does not go through
// engine->pause().
void Script::pauseAll() { Engine::paused = true; }
void Script::unpauseAll() { Engine::paused = false; }

void Script::toggleFullScreen() {
  if (engine != nullptr) engine->toggleFullScreen();
}

int32_t Script::getScreenWidth() { return Engine::screenWidth; }
int32_t Script::getScreenHeight() { return Engine::screenHeight; }
// The stage may not exist yet, in which case the size is 0. The screen size above comes from
// static fields and needs no such check.
int32_t Script::getStageWidth() { return Engine::stage != nullptr ? Engine::stage->stageWidth() : 0; }
int32_t Script::getStageHeight() { return Engine::stage != nullptr ? Engine::stage->stageHeight() : 0; }

// The order is top, left, bottom, right, which is easy to mix up as the four share a type. Each
// margin is turned into a whole number.
void Script::setOffscreenTolerance(double top, double left, double bottom, double right) {
  Engine::paddingTop = platform::toInt(top);
  Engine::paddingLeft = platform::toInt(left);
  Engine::paddingBottom = platform::toInt(bottom);
  Engine::paddingRight = platform::toInt(right);
}

bool Script::isTransitioning() { return engine != nullptr && engine->isTransitioning(); }
void Script::setTimeScale(double scale) { Engine::timeScale = scale; }
// -1 means that there is no engine to ask, and it applies to the three layer getters alike.
int32_t Script::getTopLayer() { return engine != nullptr ? engine->getTopLayer() : -1; }
int32_t Script::getMiddleLayer() { return engine != nullptr ? engine->getMiddleLayer() : -1; }
int32_t Script::getBottomLayer() { return engine != nullptr ? engine->getBottomLayer() : -1; }

models::Font* Script::getFont(int32_t ID) {
  Data* data = Data::get();
  if (data == nullptr || !data->resources) return nullptr;
  // An ID that belongs to another kind of resource gives null through the cast. The result is a
  // plain pointer that does not keep the font alive.
  return dynamic_cast<models::Font*>(data->resources->get(ID).get());
}

}  // namespace kettrin::behavior
