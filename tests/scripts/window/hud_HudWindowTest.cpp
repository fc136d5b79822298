// The play screen's HUD and the pause overlay in the real program under a window: a
// one-screen room with its HUD frame and a heart bar, then the same room paused with some
// items held and rooms visited. The pictures are kept in <build>/test-artifacts/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/events/Event.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "tests/app/window/ProgramRun.h"

namespace fs = std::filesystem;
using kettrin::behavior::Script;
namespace game = scripts::game;

namespace {

void hudDrawFrame(kettrin::Engine* engine) {
  platform::Event frame(platform::Event::ENTER_FRAME, false, false);
  engine->onUpdate(frame);
}

void hudRun(kettrin::Engine* engine, int steps) {
  for (int i = 0; i < steps; ++i) {
    engine->update(10);
    if (i % 10 == 0) hudDrawFrame(engine);
  }
  hudDrawFrame(engine);
}

platform::Value hudNames(std::initializer_list<const char*> names) {
  auto list = std::make_shared<std::vector<platform::Value>>();
  for (const char* n : names) list->push_back(platform::Value(std::string(n)));
  return platform::Value(list);
}

std::size_t hudLive(int32_t type) {
  auto list = Script::getActorsOfType(Script::getActorType(type));
  std::size_t n = 0;
  if (list) {
    for (auto* a : *list) n += a != nullptr && a->isAlive() ? 1 : 0;
  }
  return n;
}

}  // namespace

TEST(HudWindowTest, TheHudInPlayAndThePauseOverlayArePhotographed) {
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(assets && fs::exists(fs::path(assets) / "data" / "scenes.mbs")) << "the data set is built by the data target";
  const fs::path artefacts = fs::path(assets).parent_path() / "test-artifacts";
  fs::create_directories(artefacts);

  ASSERT_EQ(kettrin::testing::startProgramUntilEngine(), 0);
  kettrin::Engine* engine = kettrin::Engine::engine;
  ASSERT_NE(engine, nullptr);
  platform::Window* window = ApplicationMain::app->window();
  ASSERT_NE(window, nullptr);

  auto shoot = [&](const std::string& name) {
    platform::Screenshot shot = platform::Screenshot::capture(*window);
    EXPECT_GT(shot.width, 0);
    shot.writePng((artefacts / (name + ".png")).string());
  };

  Script::setGameAttribute(game::attr::ITEMS_LIST,
                           hudNames({game::item::KNIVES, game::item::KEY1, game::item::KEY3, game::item::GLOVE}));
  Script::setGameAttribute(game::attr::LOCATION_LIST, hudNames({"W"}));
  Script::setGameAttribute(game::attr::PLAYER_HEALTH, platform::Value(4));
  engine->cleanup();
  engine->loadScene(36);
  hudRun(engine, 20);
  Script::createRecycledActor(Script::getActorType(game::actortype::HEARTS_5), 4, 4, 0);
  hudRun(engine, 80);
  EXPECT_EQ(hudLive(961), 1u) << "the left corner piece";
  EXPECT_EQ(hudLive(957), 1u) << "the right corner piece";
  shoot("hud-in-play");

  Script::createRecycledActor(Script::getActorType(game::actortype::PAUSE_CONTROLLER), 0, 0, 0);
  engine->pause();
  hudRun(engine, 50);
  EXPECT_TRUE(engine->isPaused());
  EXPECT_EQ(hudLive(701), 2u) << "two keys held";
  EXPECT_EQ(hudLive(game::actortype::MAP_COVER), 1u) << "no map yet";
  shoot("pause-overlay");

  kettrin::testing::endProgramRun();
}
