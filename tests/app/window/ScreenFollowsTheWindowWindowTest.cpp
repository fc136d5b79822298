// The picture follows the size the window really has, in the running program on a 1920 x 1080
// display without a window manager: full screen asked for and refused (the window keeps its
// 1136 x 640), then granted by a stand-in window manager (1920 x 1080), back to a window, and
// a window manager that gives the window 700 x 500. Each time the game is scaled to fit the
// window, centred, and nothing of it is cut off; the logical stage stays 568 x 320. A picture of
// each state is kept in <build>/test-artifacts/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/Universal.h"
#include "engine/Engine.h"
#include "engine/models/Scene.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "support/WindowManagerStandIn.h"
#include "tests/app/window/ProgramRun.h"

namespace fs = std::filesystem;
using kettrin::Engine;

namespace {

struct Seen {
  std::string what;
  int serverWidth = 0, serverHeight = 0;
  int stageWidth = 0, stageHeight = 0;
  double rootX = 0, rootY = 0, scaleX = 0, scaleY = 0;
  int32_t logicalWidth = 0, logicalHeight = 0;
  int bands = 0;
  bool fullScreen = false;
};

int bandsDrawn() {
  int rects = 0;
  for (const auto& c : ApplicationMain::universal->maskLayer()->graphics().commands())
    if (std::holds_alternative<platform::gfx::DrawRect>(c)) ++rects;
  return rects;
}

}  // namespace

TEST(ScreenFollowsTheWindowTest, RefusedGrantedAndOtherWindowSizesAreFittedCentredAndWhole) {
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(assets && fs::exists(fs::path(assets) / "data" / "scenes.mbs")) << "the data set is built by the data target";
  const fs::path artefacts = fs::path(assets).parent_path() / "test-artifacts";
  fs::create_directories(artefacts);

  std::vector<Seen> seen;
  std::string failedAt;
  int frames = 0, settled = 0;
  SDL_Window* sdl = nullptr;
  // Done once the stage has had the given size for ten frames: the engine has had the resize.
  const auto sizeHeld = [&](int w, int h) {
    platform::Stage* st = ApplicationMain::app->stage();
    if (st->stageWidth() != w || st->stageHeight() != h) {
      settled = 0;
      return false;
    }
    return ++settled >= 10;
  };
  const auto record = [&](const char* what, const char* picture) {
    Seen s;
    s.what = what;
    kettrin::testing::serverWindowSize(sdl, s.serverWidth, s.serverHeight);
    platform::Stage* st = ApplicationMain::app->stage();
    s.stageWidth = st->stageWidth();
    s.stageHeight = st->stageHeight();
    Universal* root = ApplicationMain::universal;
    s.rootX = root->x();
    s.rootY = root->y();
    s.scaleX = root->scaleX();
    s.scaleY = root->scaleY();
    s.logicalWidth = Engine::screenWidth;
    s.logicalHeight = Engine::screenHeight;
    s.bands = bandsDrawn();
    s.fullScreen = Engine::engine->isInFullScreen();
    seen.push_back(s);
    platform::Screenshot::capture(*ApplicationMain::app->window()).writePng((artefacts / picture).string());
    settled = 0;
    return true;
  };
  const std::vector<kettrin::testing::Stage> stages = {
      {"the first scene",
       [&] {
         if (!Engine::engine || !Engine::engine->scene) return false;
         sdl = ApplicationMain::app->window()->sdlWindow();
         return sizeHeld(1136, 640);
       }},
      {"the shipped window", [&] { return record("windowed", "screen-windowed.png"); }},
      {"full screen asked for",
       [] {
         Engine::engine->toggleFullScreen();
         return true;
       }},
      {"full screen refused", [&] { return sizeHeld(1136, 640) && record("refused", "screen-full-refused.png"); }},
      {"full screen granted by the window manager",
       [&] { return kettrin::testing::giveWindowGeometry(sdl, 0, 0, 1920, 1080); }},
      {"the screen filled", [&] { return sizeHeld(1920, 1080) && record("granted", "screen-full-granted.png"); }},
      {"back to a window",
       [] {
         Engine::engine->toggleFullScreen();
         return true;
       }},
      {"the window again", [&] { return sizeHeld(1136, 640) && record("windowed again", "screen-windowed-again.png"); }},
      {"a window manager's size", [&] { return kettrin::testing::giveWindowGeometry(sdl, 100, 100, 700, 500); }},
      {"the window manager's size kept",
       [&] { return sizeHeld(700, 500) && ++frames % 60 == 0 && record("700 x 500", "screen-700x500.png"); }},
  };

  const int result = kettrin::testing::runProgramThroughStages(stages, failedAt);
  EXPECT_EQ(result, 0) << "stuck at: " << failedAt;

  // The shipped configuration scales the 568 x 320 game by the smaller of the two ratios of
  // window to game. In full screen it fills the screen: the logical size grows to whole pixels
  // and the two scales follow. In a window whose size was not the one asked for the game is
  // centred, with bands above and below, or left and right.
  const double tiled = 700.0 / 568;
  const Seen expected[] = {
      {"windowed", 1136, 640, 1136, 640, 0, 0, 2, 2, 568, 320, 0, false},
      {"refused", 1136, 640, 1136, 640, 0, 0, 2, 2, 568, 320, 0, true},
      {"granted", 1920, 1080, 1920, 1080, 0, 0, 1920.0 / 568, 1080.0 / 320, 568, 320, 0, true},
      {"windowed again", 1136, 640, 1136, 640, 0, 0, 2, 2, 568, 320, 0, false},
      {"700 x 500", 700, 500, 700, 500, 0, (500 - tiled * 320) * 0.5, tiled, tiled, 568, 320, 4, false},
  };
  ASSERT_EQ(seen.size(), std::size(expected));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const Seen& s = seen[i];
    const Seen& e = expected[i];
    SCOPED_TRACE(e.what);
    EXPECT_EQ(s.what, e.what);
    EXPECT_EQ(s.serverWidth, e.serverWidth);
    EXPECT_EQ(s.serverHeight, e.serverHeight);
    EXPECT_EQ(s.stageWidth, e.stageWidth) << "the stage is the window's drawable";
    EXPECT_EQ(s.stageHeight, e.stageHeight);
    EXPECT_DOUBLE_EQ(s.rootX, e.rootX);
    EXPECT_DOUBLE_EQ(s.rootY, e.rootY);
    EXPECT_DOUBLE_EQ(s.scaleX, e.scaleX);
    EXPECT_DOUBLE_EQ(s.scaleY, e.scaleY);
    EXPECT_EQ(s.logicalWidth, e.logicalWidth);
    EXPECT_EQ(s.logicalHeight, e.logicalHeight);
    EXPECT_EQ(s.bands, e.bands);
    EXPECT_EQ(s.fullScreen, e.fullScreen);
    // Nothing of the game lies outside the window.
    EXPECT_GE(s.rootX, 0);
    EXPECT_GE(s.rootY, 0);
    EXPECT_LE(s.rootX + s.scaleX * s.logicalWidth, s.serverWidth + 1e-9);
    EXPECT_LE(s.rootY + s.scaleY * s.logicalHeight, s.serverHeight + 1e-9);
  }
  kettrin::testing::endProgramRun();
}
