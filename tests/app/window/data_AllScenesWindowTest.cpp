// The game's whole data set in the real engine, under a window: every scene is loaded, runs for
// five seconds of engine steps and is photographed. Scripts not written yet give the engine's
// "Could not init Behavior" line and are skipped; no other fault may be logged, and no scene
// may come out as a blank screen. The pictures of a few scenes are kept in
// <build>/test-artifacts/ for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "tests/app/window/ProgramRun.h"
#include "app/Universal.h"
#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/assets/Assets.h"
#include "platform/events/Event.h"
#include "platform/runtime/Log.h"

namespace fs = std::filesystem;

namespace {

bool isFault(const std::string& line, bool error) {
  if (line.find("Could not init Behavior: ") != std::string::npos) return false;
  if (error) return true;
  for (const char* word : {"rror", "Warning", "Could not", "Non-Existent", "Invalid", "Unknown", "failed"})
    if (line.find(word) != std::string::npos) return true;
  return false;
}

// A picture counts as shown when some pixel differs from the background colour of most of it.
bool blank(const platform::Screenshot& s) {
  if (s.width == 0 || s.height == 0) return true;
  std::set<uint32_t> colours;
  for (size_t i = 0; i < s.pixels.size(); i += 7) {
    colours.insert(s.pixels[i] & 0xFFFFFF);
    if (colours.size() > 2) return false;
  }
  return true;
}

}  // namespace

TEST(AllScenesWindowTest, EverySceneRunsFiveSecondsWithoutFaultsAndShowsSomething) {
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(assets && fs::exists(fs::path(assets) / "data" / "scenes.mbs")) << "the data set is built by the data target";
  const fs::path artefacts = fs::path(assets).parent_path() / "test-artifacts";
  fs::create_directories(artefacts);

  std::vector<std::string> faults;
  int scene = -1;
  platform::log::setSink([&](const std::string& line, bool error) {
    if (isFault(line, error)) faults.push_back("scene " + std::to_string(scene) + ": " + line);
  });

  // The real start-up, up to the engine's first scene; the loop ends once the engine exists.
  ASSERT_EQ(kettrin::testing::startProgramUntilEngine(), 0);
  kettrin::Engine* engine = kettrin::Engine::engine;
  ASSERT_NE(engine, nullptr);
  platform::Window* window = ApplicationMain::app->window();
  ASSERT_NE(window, nullptr);
  // The shipped configuration is in release mode, which silences ordinary lines: every line
  // counts here.
  platform::log::setEnabled(true);

  std::vector<int32_t> ids;
  auto* model = kettrin::models::GameModel::get();
  if (!model->scenes) model->loadScenes();
  for (const auto& [id, s] : *model->scenes) ids.push_back(id);
  ASSERT_EQ(ids.size(), 42u);

  const std::set<int32_t> kept = {1, 8, 9, 27, 40};
  std::vector<int32_t> blanks;
  for (int32_t id : ids) {
    scene = id;
    engine->cleanup();
    engine->loadScene(id);
    for (int step = 0; step < 500; ++step) engine->update(10);
    // One frame's own work: dead actors out, transforms brought up to date, the drawing.
    platform::Event frame(platform::Event::ENTER_FRAME, false, false);
    engine->onUpdate(frame);
    platform::Screenshot shot = platform::Screenshot::capture(*window);
    if (blank(shot)) blanks.push_back(id);
    if (kept.count(id)) shot.writePng((artefacts / ("scene-" + std::to_string(id) + ".png")).string());
  }
  scene = -1;

  std::string all;
  for (const auto& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
  EXPECT_TRUE(blanks.empty()) << "blank scenes: " << ::testing::PrintToString(blanks);

  // Nothing of this run may reach the next test: the engine, the game model and the registry.
  kettrin::testing::endProgramRun();
}
