// The shooters' lines of fire, on the game's own sources and on copies that let a shot reach
// the player unseen: every line ends at a wall within a screen's width (568 px) of its shooter,
// and none crosses a statue, a continue or restart point or a door's arrival.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data_GameSource.h"
#include "data_SourceFixture.h"
#include "tools/builder/Checks.h"
#include "tools/builder/DataSet.h"
#include "tools/builder/LinesOfFire.h"
#include "tools/builder/Source.h"

namespace lines_of_fire_test {

namespace fs = std::filesystem;
using tools::Source;
using datatest::faults;
using datatest::gameSource;

tools::SceneDef& sceneOf(Source& s, int id) {
  for (auto& sc : s.scenes)
    if (sc.id == id) return sc;
  throw std::runtime_error("no scene " + std::to_string(id));
}

tools::InstanceDef& placedIn(Source& s, int scene, int typeId) {
  for (auto& a : sceneOf(s, scene).actors)
    if (a.type == typeId) return a;
  throw std::runtime_error("no actor " + std::to_string(typeId) + " in scene " + std::to_string(scene));
}

// The ground layer's cell at a column and row.
tools::Cell& groundCell(Source& s, int scene, int column, int row) {
  tools::SceneDef& sc = sceneOf(s, scene);
  for (auto& t : sc.tileLayers)
    if (t.layer == 1) return t.cells.at(static_cast<size_t>(row * sc.columns() + column));
  throw std::runtime_error("no ground layer in scene " + std::to_string(scene));
}

// Scene 9's stone before its shooter (column 72, row 8) moved to another column of its row.
void moveStone(Source& s, int column) {
  groundCell(s, 9, column, 8) = groundCell(s, 9, 72, 8);
  groundCell(s, 9, 72, 8) = {};
}

// Whether one fault names every expected part.
bool oneFaultNames(const std::vector<tools::SourceError>& errors, const std::vector<const char*>& parts) {
  for (const auto& e : errors) {
    bool all = true;
    for (const char* want : parts) all = all && e.text().find(want) != std::string::npos;
    if (all) return true;
  }
  return false;
}

TEST(DataLinesOfFire, EveryShooterOfTheWorldFiresIntoANearWallAndAtNoSafePlace) {
  EXPECT_EQ(faults(tools::checkLinesOfFire(gameSource())), "");
}

TEST(DataLinesOfFire, EachShotThatCanReachThePlayerUnseenIsRefusedNamingSceneAndActors) {
  struct Case {
    const char* name;
    std::function<void(Source&)> breakIt;
    std::vector<std::vector<const char*>> expected;  // each list in one and the same fault
    std::size_t count;                               // the faults found
  };
  const std::vector<Case> cases = {
      {"scene 9 without the stone before its shooter: the shot crosses the room to its first door",
       [](Source& s) { groundCell(s, 9, 72, 8) = {}; },
       {{"scenes/scene-9.tmj", "scene 9 \"A\"", "actor type 573 \"Shooter Left\" at (2560, 256)",
         "line of fire: its shot flies 2536 px to the left", "farther than a screen's width (568 px)"},
        {"scene 9 \"A\"", "actor type 573", "flies through the arrival (64, 224) of the door", "\"D8b\"", "in scene 8"}},
       2},
      {"the stone moved off to column 62: the shot ends 552 px from where it starts", [](Source& s) { moveStone(s, 62); }, {}, 0},
      {"the stone moved off to column 61: 584 px, beyond a screen's width",
       [](Source& s) { moveStone(s, 61); },
       {{"scene 9 \"A\"", "actor type 573", "its shot flies 584 px to the left"}},
       1},
      {"scene 16's shooter turned back to the left: over the pit to the arrival from scene 17",
       [](Source& s) { placedIn(s, 16, 575).type = 573; },
       {{"scene 16 \"H\"", "actor type 573 \"Shooter Left\" at (1300, 256)", "flies 1276 px to the left"},
        {"scene 16 \"H\"", "flies through the arrival (64, 224) of the door", "\"D17b\"", "in scene 17"}},
       2},
      {"scene 15's shooter moved past the stone: near enough, but firing through statue 3",
       [](Source& s) { placedIn(s, 15, 575).x = 600; },
       {{"scene 15 \"S\"", "actor type 575 \"Shooter Right\" at (600, 256)", "flies through", "\"Statue 3\"",
         "a statue at (720, -4), where the player stands at (720, 224)"},
        {"scene 15 \"S\"", "flies through the continue point (720, 224)"},
        {"scene 15 \"S\"", "flies through the restart point (720, 192), where the player stands at (720, 224)"},
        {"scene 15 \"S\"", "flies through the arrival (1056, 224) of the door", "\"D20a\"", "in scene 20"}},
       4},
      {"a shooter beside an arrival door, firing at it from a few steps",
       [](Source& s) { placedIn(s, 15, 575).type = 573; },
       {{"scene 15 \"S\"", "actor type 573 \"Shooter Left\" at (192, 256)", "flies through the arrival (64, 224)", "\"L2\"",
         "in scene 19"}},
       1},
      {"a shot flying over the head of a player standing at the statue passes",
       [](Source& s) {
         tools::InstanceDef& shooter = placedIn(s, 15, 575);
         shooter.x = 600;
         shooter.y = 180;  // its shot at y 192-200, above the box of a player standing on the floor (232-288)
       },
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Source broken = gameSource();
    c.breakIt(broken);
    const std::vector<tools::SourceError> errors = tools::checkLinesOfFire(broken);
    for (const auto& parts : c.expected)
      EXPECT_TRUE(oneFaultNames(errors, parts)) << "no fault names all of: " << parts.front() << " ...; found:\n" << faults(errors);
    EXPECT_EQ(errors.size(), c.count) << faults(errors);
  }
}

// The builder refuses scene 15 as it stood, its shooter firing the length of the room through
// statue 3, and writes nothing.
TEST(DataLinesOfFire, TheBuilderRefusesScene15WithItsShooterFiringThroughStatue3) {
  const fs::path copy = datatest::tempDir("lines-of-fire");
  fs::copy(BRELLOW_GAME_DIR, copy / "game", fs::copy_options::recursive);
  const fs::path kept = fs::path(BRELLOW_GAME_DIR).parent_path() / "tests" / "tools" / "world" / "scene-15-shooter-over-statue.tmj";
  fs::copy_file(kept, copy / "game" / "scenes" / "scene-15.tmj", fs::copy_options::overwrite_existing);
  const tools::BuildResult r = tools::buildDataSet(copy / "game", copy / "assets");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(fs::exists(copy / "assets" / "data" / "scene-15.mbs")) << "nothing is written";
  std::string all;
  for (const std::string& e : r.errors) all += e + "\n";
  for (const char* want : {"scenes/scene-15.tmj: scene 15 \"S\", actor \"Shooter Right\"",
                           "actor type 575 \"Shooter Right\" at (192, 256): line of fire: its shot flies 922 px to the right",
                           "at (192, 256): line of fire: its shot flies through actor \"Statue 3\"",
                           "flies through the continue point (720, 224)", "flies through the restart point (720, 192)"})
    EXPECT_NE(all.find(want), std::string::npos) << want << "\nin:\n" << all;
  fs::remove_all(copy);
}

}  // namespace lines_of_fire_test
