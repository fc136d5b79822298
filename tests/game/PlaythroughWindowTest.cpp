// The whole game played in the real program under a window, from a fresh start with no save,
// by the recorded route of tests/game/route/: the title, every room of the playable path with
// its items, gates and statues, the boss, the credits and the title again. Each section of the
// route checks what it gains and keeps a picture in <build>/test-artifacts/playthrough/, with
// the input as played beside them.
//
// PLAYTHROUGH_TO=<section> ends the run after that section (to work on the route).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/LocalStore.h"
#include "tests/support/playthrough/ProgramDriver.h"
#include "tests/support/playthrough/Route.h"

namespace fs = std::filesystem;
using kettrin::testing::ProgramDriver;
using kettrin::testing::Route;
using kettrin::testing::RoutePlayer;
using kettrin::testing::RouteResult;

TEST(Playthrough, TheWholeGameFromAFreshStartToTheCreditsAndTheTitleAgain) {
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(assets && fs::exists(fs::path(assets) / "data" / "scenes.mbs")) << "the data set is built by the data target";
  const fs::path artefacts = fs::path(assets).parent_path() / "test-artifacts" / "playthrough";
  fs::remove_all(artefacts);
  const char* tmp = std::getenv("BRELLOW_TEST_TMP");
  const fs::path dataHome = fs::path(tmp != nullptr ? tmp : "/tmp") / ("playthrough-data-" + std::to_string(::getpid()));

  const Route route = Route::load(BRELLOW_ROUTE_DIR);
  std::size_t to = route.sections.size();
  if (const char* last = std::getenv("PLAYTHROUGH_TO")) to = route.find(last) + 1;

  RouteResult result;
  {
    ProgramDriver driver({.pictures = artefacts, .drawEvery = 8, .dataHome = dataHome, .save = {}});
    RoutePlayer player(driver);
    result = player.play(route, 0, to);
  }
  std::ofstream input(artefacts / "input.txt");
  for (const std::string& line : result.input) input << line << "\n";
  for (const auto& [section, step] : result.sectionEnds) input << "# section " << section << " ended at step " << step << "\n";
  ASSERT_TRUE(result.ok) << result.failure;
  EXPECT_EQ(result.sectionEnds.size(), to);
  platform::LocalStore::finishWrites();
  fs::remove_all(dataHome);
}
