// The mended places of the world under a real window, photographed for people to look at (in
// <build>/test-artifacts/): a player standing on the grass at the brink of scene 14's lava,
// scene 11 a second and a fade after a player came in by its door, the extras screen and the
// options screen with a statue saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ApplicationMain.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/events/Event.h"
#include "platform/runtime/Value.h"
#include "tests/app/window/ProgramRun.h"

namespace fs = std::filesystem;
using kettrin::Engine;
using kettrin::behavior::Script;
using kettrin::models::Actor;

TEST(SafePlacesWindowTest, TheLavaBrinkScene11sArrivalExtrasAndTheSavedSlotArePhotographed) {
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(assets && fs::exists(fs::path(assets) / "data" / "scenes.mbs")) << "the data set is built by the data target";
  const fs::path artefacts = fs::path(assets).parent_path() / "test-artifacts";
  fs::create_directories(artefacts);
  ASSERT_EQ(kettrin::testing::startProgramUntilEngine(), 0);
  Engine* engine = Engine::engine;
  ASSERT_NE(engine, nullptr);
  platform::Window* window = ApplicationMain::app->window();
  ASSERT_NE(window, nullptr);

  auto enter = [&](int scene, double x, double y) {
    Script::setGameAttribute("Player Health", platform::Value(3));
    Script::createActorInNextScene(Script::getActorType(480), x, y, 1);
    engine->cleanup();
    engine->loadScene(scene);
    Actor* player = nullptr;
    for (Actor* a : *Script::getActorsOfType(Script::getActorType(480)))
      if (a != nullptr && a->isAlive()) player = a;
    return player;
  };
  auto run = [&](int steps) {
    for (int i = 0; i < steps; ++i) engine->update(10);
  };
  auto photograph = [&](const std::string& name) {
    platform::Event frame(platform::Event::ENTER_FRAME, false, false);
    engine->onUpdate(frame);
    platform::Screenshot::capture(*window).writePng((artefacts / (name + ".png")).string());
  };

  // Half of the player's box over the gap at x 640, its other half on the grass; the room's
  // walker is taken out of the picture.
  Actor* player = enter(14, 608, 224);
  ASSERT_NE(player, nullptr);
  for (Actor* walker : *Script::getActorsOfType(Script::getActorType(567)))
    if (walker != nullptr && walker->isAlive()) Script::recycleActor(walker);
  run(100);
  photograph("world-lava-brink");
  EXPECT_TRUE(player->isAlive()) << "standing on the grass at the lava's edge";

  // In front of D11a, as the door of scene 10 brings a player; the fade and a second later.
  player = enter(11, 64, 224);
  ASSERT_NE(player, nullptr);
  run(140);
  photograph("world-scene-11-arrival");
  EXPECT_TRUE(player->isAlive());
  EXPECT_EQ(platform::asNumber(Script::getGameAttribute("Player Health")), 3);

  // Menu screens without a player.
  Script::setGameAttribute("Saving Statue Number", platform::Value(3));
  for (const auto& [scene, name] : {std::pair{31, "world-extras"}, std::pair{41, "world-options-saved"}}) {
    engine->cleanup();
    engine->loadScene(scene);
    run(100);
    photograph(name);
  }
}
