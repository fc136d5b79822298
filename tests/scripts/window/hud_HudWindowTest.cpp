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

namespace {

// The logical pixel (x, y) of the 568 x 320 screen in the window's picture, read at the
// middle of the window pixels it covers.
uint32_t screenPixel(const platform::Screenshot& shot, int x, int y) {
  const int sx = shot.width / 568, sy = shot.height / 320;
  return shot.pixel(x * sx + sx / 2, y * sy + sy / 2) & 0xFFFFFF;
}

}  // namespace

// The boss arena in the program: once the boss is let go, its health bar (drawn on the screen
// at (234, 8), 100 x 6 with a one-pixel outline) shows whole, every column of it in the full
// bar's colour, nothing of the one-screen frame over it.
TEST(HudWindowTest, TheBossBarReadsWholeInTheArena) {
  ASSERT_EQ(kettrin::testing::startProgramUntilEngine(), 0);
  kettrin::Engine* engine = kettrin::Engine::engine;
  ASSERT_NE(engine, nullptr);
  platform::Window* window = ApplicationMain::app->window();
  ASSERT_NE(window, nullptr);
  engine->cleanup();
  engine->loadScene(27);
  // The scene's script flies the boss in at 7 s.
  hudRun(engine, 900);
  ASSERT_EQ(hudLive(745), 1u);
  const platform::Screenshot shot = platform::Screenshot::capture(*window);
  ASSERT_GT(shot.width, 0);
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  shot.writePng((fs::path(assets).parent_path() / "test-artifacts" / "boss-bar.png").string());
  constexpr uint32_t kFull = 0x00FF00, kOutline = 0x000000;
  int wrong = 0;
  for (int x = 235; x <= 332; ++x) {
    for (int y = 9; y <= 12; ++y) {
      if (screenPixel(shot, x, y) != kFull && ++wrong <= 5) ADD_FAILURE() << "the bar at (" << x << ", " << y << ") reads " << std::hex << screenPixel(shot, x, y);
    }
  }
  EXPECT_EQ(wrong, 0) << "bar pixels not in the full bar's colour";
  for (int x : {233, 334}) EXPECT_EQ(screenPixel(shot, x, 11), kOutline) << "the outline at x " << x;
  kettrin::testing::endProgramRun();
}

// The pause overlay without the map: the cover over the map area hides every marker of the
// missing items; with the map the markers show.
TEST(HudWindowTest, TheMapCoverHidesTheMarkersUntilTheMapIsOwned) {
  ASSERT_EQ(kettrin::testing::startProgramUntilEngine(), 0);
  kettrin::Engine* engine = kettrin::Engine::engine;
  ASSERT_NE(engine, nullptr);
  platform::Window* window = ApplicationMain::app->window();
  ASSERT_NE(window, nullptr);
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  constexpr uint32_t kMarker = 0xFF2020;
  // The markers of the missing items (all but the Map's, which the second opening owns) and
  // the fixed one, by their centres.
  const std::vector<std::pair<int, int>> markers = {{54, 234},  {218, 218}, {242, 218}, {106, 234}, {274, 282},
                                                    {178, 170}, {178, 266}, {34, 202},  {138, 298}, {282, 170},
                                                    {178, 250}, {34, 186},  {82, 266}};
  for (const bool map : {false, true}) {
    SCOPED_TRACE(map ? "with the map" : "without the map");
    Script::setGameAttribute(game::attr::ITEMS_LIST, map ? hudNames({game::item::MAP}) : hudNames({}));
    Script::setGameAttribute(game::attr::LOCATION_LIST, hudNames({"A"}));
    engine->cleanup();
    engine->loadScene(36);
    hudRun(engine, 20);
    Script::createRecycledActor(Script::getActorType(game::actortype::PAUSE_CONTROLLER), 0, 0, 0);
    engine->pause();
    hudRun(engine, 30);
    const platform::Screenshot shot = platform::Screenshot::capture(*window);
    ASSERT_GT(shot.width, 0);
    shot.writePng((fs::path(assets).parent_path() / "test-artifacts" / (map ? "pause-map.png" : "pause-no-map.png")).string());
    for (const auto& [x, y] : markers) {
      const uint32_t p = screenPixel(shot, x + 6, y + 6);
      if (map) {
        EXPECT_EQ(p, kMarker) << "the marker at (" << x << ", " << y << ") shows";
      } else {
        EXPECT_NE(p, kMarker) << "the marker at (" << x << ", " << y << ") shows through the cover";
      }
    }
    engine->unpause();
  }
  kettrin::testing::endProgramRun();
}
