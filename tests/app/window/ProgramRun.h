#pragma once
// The end of a test that ran the whole program: nothing of the run (the engine, the game
// model, the registry, the configuration, the log sink) may reach the next test.
#include "app/ApplicationMain.h"
#include "app/Universal.h"
#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "platform/runtime/Log.h"

namespace kettrin::testing {

inline void endProgramRun() {
  platform::log::setSink(nullptr);
  Engine::resetStatics();
  ApplicationMain::shutdown();
  Universal::createEngine = {};
  models::GameModel::resetStatics();
  Data::resetStatics();
  Config::clear();
  platform::log::setEnabled(true);
}

}  // namespace kettrin::testing
