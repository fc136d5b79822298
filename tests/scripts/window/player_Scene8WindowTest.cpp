// The player in the stand-in world's first room under a real window: it stands, walks and
// jumps with its own animations, and is photographed in each pose. The pictures are kept in
// <build>/test-artifacts/ for people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ApplicationMain.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/events/Event.h"
#include "tests/app/window/ProgramRun.h"

namespace fs = std::filesystem;
using kettrin::Engine;
using kettrin::behavior::Script;
using kettrin::models::Actor;

namespace {

// The player's body colour in the stand-in world's pictures.
constexpr uint32_t kPlayerColour = 0x3070E0;

bool near(uint32_t pixel, uint32_t colour) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 24)
      return false;
  }
  return true;
}

// How many pixels of the player's colour lie inside its frame on the screen.
int playerPixels(const platform::Screenshot& shot, Actor* p) {
  const double scale = shot.width / 568.0;
  const double left = (p->getX() - Engine::cameraX / Engine::SCALE) * scale;
  const double top = (p->getY() - Engine::cameraY / Engine::SCALE) * scale;
  int count = 0;
  for (int y = static_cast<int>(top); y < static_cast<int>(top + 64 * scale); ++y)
    for (int x = static_cast<int>(left); x < static_cast<int>(left + 64 * scale); ++x)
      if (near(shot.pixel(x, y) & 0xFFFFFF, kPlayerColour)) ++count;
  return count;
}

}  // namespace

TEST(PlayerWindowTest, StandsWalksAndJumpsWithItsAnimationsInScene8) {
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(assets && fs::exists(fs::path(assets) / "data" / "scenes.mbs")) << "the data set is built by the data target";
  const fs::path artefacts = fs::path(assets).parent_path() / "test-artifacts";
  fs::create_directories(artefacts);

  // The real start-up, up to the engine's first scene.
  ASSERT_EQ(kettrin::testing::startProgramUntilEngine(), 0);
  Engine* engine = Engine::engine;
  ASSERT_NE(engine, nullptr);
  platform::Window* window = ApplicationMain::app->window();
  ASSERT_NE(window, nullptr);

  // Scene 8 entered with a player, as a new game brings it.
  Script::createActorInNextScene(Script::getActorType(480), 192, -96, 1);
  engine->cleanup();
  engine->loadScene(8);
  Actor* player = nullptr;
  for (Actor* a : *Script::getActorsOfType(Script::getActorType(480)))
    if (a != nullptr && a->isAlive()) player = a;
  ASSERT_NE(player, nullptr);

  auto run = [&](int steps) {
    for (int i = 0; i < steps; ++i) engine->update(10);
  };
  auto photograph = [&](const std::string& pose) {
    platform::Event frame(platform::Event::ENTER_FRAME, false, false);
    engine->onUpdate(frame);
    platform::Screenshot shot = platform::Screenshot::capture(*window);
    shot.writePng((artefacts / ("player-" + pose + ".png")).string());
    return shot;
  };

  run(150);
  EXPECT_EQ(player->getActorValue("On Ground?"), platform::Value(true));
  EXPECT_EQ(player->getAnimation(), "Idle Right");
  const platform::Screenshot standing = photograph("standing");
  EXPECT_GT(playerPixels(standing, player), 100) << "the player is in the picture, where it stands";

  kettrin::Input::simulateKeyPress("Right");
  run(40);
  EXPECT_EQ(player->getAnimation(), "Walk Right");
  EXPECT_GT(player->getXVelocity(), 5);
  const platform::Screenshot walking = photograph("walking");
  EXPECT_GT(playerPixels(walking, player), 100);

  kettrin::Input::simulateKeyPress("Jump");
  run(20);
  EXPECT_EQ(player->getAnimation(), "Jump Right");
  EXPECT_LT(player->getY(), 200) << "in the air";
  const platform::Screenshot jumping = photograph("jumping");
  EXPECT_GT(playerPixels(jumping, player), 100);
  kettrin::Input::simulateKeyRelease("Jump");
  kettrin::Input::simulateKeyRelease("Right");

  EXPECT_NE(standing.pixels, walking.pixels);
  EXPECT_NE(walking.pixels, jumping.pixels);

  kettrin::testing::endProgramRun();
}
