// The real program on a fixture game, with a window: the start-up makes the engine, the first
// scene (red background, physics actors) runs for a while, a switch loads the second (blue
// background, other actors), and nothing of the first scene is left.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/Universal.h"
#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpWorld.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/runtime/Log.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/SceneFixture.h"

namespace {

using kettrin::Engine;
using kettrin::testing::FixtureGame;
using kettrin::testing::SceneSpec;

SceneSpec coloredScene(int32_t id, int32_t color, int32_t typeID, int count) {
  SceneSpec s;
  s.id = id;
  s.width = 568;
  s.height = 320;
  SceneSpec::Layer bg;
  bg.kind = SceneSpec::LayerKind::Color;
  bg.color1 = color;
  s.layers.push_back(bg);
  s.layers.push_back(SceneSpec::interactive(0, "Main", 0));
  for (int i = 0; i < count; ++i) {
    SceneSpec::Placement p;
    p.aid = 10 * (id + 1) + i;
    p.x = 40 + 60 * i;
    p.y = 100;
    p.typeID = typeID;
    s.actors.push_back(p);
  }
  return s;
}

uint32_t rgbAt(platform::Window& window, int x, int y) {
  platform::Screenshot shot = platform::Screenshot::capture(window);
  return shot.pixel(x, y) & 0xFFFFFF;
}

TEST(EngineEndToEndTest, TwoScenesAreShownAndTheFirstLeavesNothingBehind) {
  FixtureGame game;
  writeScene(game, coloredScene(0, 0xFF0000, FixtureGame::Ids::HERO_TYPE, 3));
  writeScene(game, coloredScene(1, 0x0000FF, FixtureGame::Ids::COIN_TYPE, 2));

  std::vector<std::string> lines;
  int frames = 0;
  int engineFrames = 0;
  uint32_t firstColor = 0, secondColor = 0;
  std::set<int32_t> firstIds, secondIds;
  int secondBodies = -1;

  ApplicationMain::makeApplication = [&] {
    auto app = std::make_unique<platform::Application>();
    platform::Application* raw = app.get();
    app->addFrameService([&, raw] {
      ++frames;
      if (frames == 1) {
        // The shipped configuration is in release mode; this run wants the log.
        platform::log::setEnabled(true);
        platform::log::setSink([&lines](const std::string& line, bool) { lines.push_back(line); });
        kettrin::Config::initSceneID = 0;
      }
      if (frames > 900) raw->exit(99);  // the engine never came
      Engine* e = Engine::engine;
      if (e == nullptr) return;
      ++engineFrames;
      if (engineFrames == 150) {
        firstColor = rgbAt(*raw->window(), 20, 20);
        for (auto& [id, a] : *e->allActors) firstIds.insert(id);
        e->switchScene(1);
      }
      if (engineFrames == 300) {
        secondColor = rgbAt(*raw->window(), 20, 20);
        if (e->scene) secondIds.insert(e->scene->ID);
        for (auto& [id, a] : *e->allActors) secondIds.insert(1000 + a->typeID);
        // Every body left belongs to the ground, the camera or a live actor of scene 1.
        secondBodies = 0;
        std::set<const physics::KpActor*> live{static_cast<const physics::KpActor*>(e->camera)};
        for (auto& [id, a] : *e->allActors) live.insert(a);
        for (physics::KpBody* b = e->world ? e->world->getBodyList() : nullptr; b; b = b->getNext()) {
          if (b->getUserData() != nullptr && !live.count(b->getUserData())) ++secondBodies;
        }
        raw->exit(0);
      }
    });
    return app;
  };

  EXPECT_EQ(ApplicationMain::main(), 0);
  EXPECT_GE(engineFrames, 300);
  EXPECT_EQ(firstColor, 0xFF0000u);
  EXPECT_EQ(secondColor, 0x0000FFu);
  EXPECT_EQ(firstIds.size(), 3u);
  // Scene 1 runs with its coins only, and no body of scene 0 is left in the world.
  EXPECT_EQ(secondIds, (std::set<int32_t>{1, 1000 + FixtureGame::Ids::COIN_TYPE}));
  EXPECT_EQ(secondBodies, 0);
  bool switched = false;
  for (const std::string& l : lines) switched = switched || l.find("Switching to scene 1") != std::string::npos;
  EXPECT_TRUE(switched);

  platform::log::setSink(nullptr);
  Engine::resetStatics();
  ApplicationMain::shutdown();
  Universal::createEngine = {};
  kettrin::models::GameModel::resetStatics();
  kettrin::Data::resetStatics();
  kettrin::Config::clear();
  platform::log::setEnabled(true);
}

}  // namespace
