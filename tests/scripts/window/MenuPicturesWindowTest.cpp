// The menus and the pause in the real program under a window: the title, the options menu
// and a level paused by Esc are photographed after their scripts have run, and the pictures
// are kept in <build>/test-artifacts/ for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ApplicationMain.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/events/Event.h"
#include "tests/app/window/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// One frame's own work: dead actors out, transforms brought up to date, the drawing.
void drawFrame(kettrin::Engine* engine) {
  platform::Event frame(platform::Event::ENTER_FRAME, false, false);
  engine->onUpdate(frame);
}

void run(kettrin::Engine* engine, int steps) {
  for (int i = 0; i < steps; ++i) {
    engine->update(10);
    if (i % 10 == 0) drawFrame(engine);
  }
  drawFrame(engine);
}

}  // namespace

TEST(MenuPicturesWindowTest, TitleOptionsAndAPausedLevelArePhotographed) {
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

  engine->cleanup();
  engine->loadScene(1);
  run(engine, 100);
  EXPECT_EQ(kettrin::behavior::Script::getActorsOfType(kettrin::behavior::Script::getActorType(977))->size(), 1u);
  shoot("menu-title");

  engine->cleanup();
  engine->loadScene(41);
  run(engine, 100);
  shoot("menu-options");

  engine->cleanup();
  engine->createActorInNextScene(kettrin::behavior::Script::getActorType(480), 192, 200, 1);
  engine->loadScene(8);
  run(engine, 100);
  kettrin::behavior::Script::simulateKeyPress("Esc");
  run(engine, 10);
  kettrin::behavior::Script::simulateKeyRelease("Esc");
  EXPECT_TRUE(engine->isPaused());
  run(engine, 50);
  shoot("menu-paused-level");

  kettrin::testing::endProgramRun();
}
