#pragma once
// Shared set-up of the resource tests: the fixture game as asset root, a clean registry, game
// model and animation list around every test, asset scale 1x with physics, captured log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FixtureGame.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Animation.h"
#include "platform/runtime/Log.h"

namespace res_test {

struct CapturedLog {
  std::vector<std::string> lines;
  CapturedLog() {
    platform::log::setEnabled(true);
    platform::log::setSink([this](const std::string& line, bool) { lines.push_back(line); });
  }
  ~CapturedLog() { platform::log::setSink({}); }
  // Lines containing `text`.
  int count(const std::string& text) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  bool has(const std::string& text) const { return count(text) > 0; }
};

inline void resetResources() {
  kettrin::Data::resetStatics();
  kettrin::models::GameModel::resetStatics();
  kettrin::models::actor::Animation::resetStatics();
}

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetResources();
    kettrin::Engine::IMG_BASE = "1x";
    kettrin::Engine::SCALE = 1;
    kettrin::Engine::NO_PHYSICS = false;
  }
  void TearDown() override {
    resetResources();
    kettrin::Engine::NO_PHYSICS = false;
  }

  kettrin::testing::FixtureGame game;
  CapturedLog log;
  using Ids = kettrin::testing::FixtureGame::Ids;
};

}  // namespace res_test
