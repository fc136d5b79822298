#pragma once
// A headless Engine on the fixture game, for tests of the scripting interface: the game's
// data is read, the fixture has no scene files, so the first scene load fails (logged) and
// leaves the engine with empty scene tables and listener lists, its 32 sound channels and
// its game attributes.
#include <memory>

#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/EngineRoot.h"
#include "engine/behavior/Script.h"
#include "engine/models/GameModel.h"
#include "platform/display/Sprite.h"
#include "support/FixtureGame.h"
#include "support/HeadlessRoot.h"

namespace kettrin::testing {

class BehaviorEngine {
 public:
  BehaviorEngine() {
    Data::resetStatics();
    models::GameModel::resetStatics();
    engine = std::make_unique<Engine>(root);
  }
  ~BehaviorEngine() {
    engine.reset();
    behavior::Script::resetStatics();
    models::GameModel::resetStatics();
    Data::resetStatics();
  }
  BehaviorEngine(const BehaviorEngine&) = delete;
  BehaviorEngine& operator=(const BehaviorEngine&) = delete;

  FixtureGame game;
  HeadlessRoot root;
  std::unique_ptr<Engine> engine;
};

}  // namespace kettrin::testing
