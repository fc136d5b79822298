// The route's watch of the atlases, on the headless harness: the whole route crosses every
// atlas boundary of the path with the atlases the scene-loading rule holds, what each scene
// shows there and the level music playing on through the doors; and each fault it is to find
// is found, naming the scene.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "tests/support/playthrough/AtlasWatch.h"
#include "tests/support/playthrough/Route.h"
#include "tests/support/playthrough/ScenarioDriver.h"

using kettrin::behavior::Script;
using kettrin::testing::AtlasWatch;
using kettrin::testing::Route;
using kettrin::testing::RoutePlayer;
using kettrin::testing::RouteResult;
using kettrin::testing::Scenario;
using kettrin::testing::ScenarioDriver;

namespace {

// Steps the scenario, the watch looking after each step, until it finds a fault or `steps` ran.
void watch(Scenario& s, AtlasWatch& w, int steps) {
  for (int i = 0; i < steps && w.fault().empty(); ++i) {
    s.step();
    w.observe(s.steps());
  }
}

}  // namespace

TEST(AtlasWatchRoute, TheWholeRouteCrossesEveryAtlasBoundaryWithWhatEachSceneShowsLoaded) {
  const Route route = Route::load(BRELLOW_ROUTE_DIR);
  ScenarioDriver driver(route.sections.front(), true);
  RoutePlayer player(driver);
  const RouteResult r = player.play(route, 0, route.sections.size());
  ASSERT_TRUE(r.ok) << r.failure;
  // Menus, the west meadows, the caverns, the lowlands, the highlands, the arena and the
  // credits, and back to the menus: six crossings on the path, every atlas of the world seen.
  EXPECT_GE(player.atlases().crossings(), 6);
  EXPECT_EQ(player.atlases().atlasesSeen(), (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  // The level music plays on through the doors from room 8 to the boss door (22 doors).
  EXPECT_GE(player.atlases().musicCrossings(), 22);
}

TEST(AtlasWatchRoute, FindsAtlasesOutsideTheRuleAPictureNotLoadedAndMusicCutAtADoor) {
  {
    // An actor of the caverns' atlas in a room of the meadows.
    Scenario s({.scene = 8, .player = {{192, 160}}});
    AtlasWatch w(10);
    watch(s, w, 5);
    ASSERT_EQ(w.fault(), "");
    s.create(593, 300, 100);
    watch(s, w, 20);
    EXPECT_NE(w.fault().find("scene 8"), std::string::npos) << w.fault();
    EXPECT_NE(w.fault().find("type 593 shows sprite 10593 of atlas 3, which is not loaded"), std::string::npos) << w.fault();
  }
  {
    // An atlas held that the next scene neither lists nor is for all scenes.
    Scenario s({.scene = 8, .player = {{192, 160}}});
    AtlasWatch w;
    watch(s, w, 5);
    Script::loadAtlas(6);
    s.engine().switchScene(9);
    watch(s, w, 300);
    EXPECT_NE(w.fault().find("scene 9"), std::string::npos) << w.fault();
    EXPECT_NE(w.fault().find("the loaded atlases are {0, 2, 6}, not {0, 2}"), std::string::npos) << w.fault();
  }
  {
    // The level music stopped on the way from one play room to the next.
    Scenario s({.scene = 8, .player = {{192, 160}}});
    AtlasWatch w;
    Script::loopSoundOnChannel(Script::getSound(498), 1);
    watch(s, w, 5);
    ASSERT_EQ(w.fault(), "");
    // The watch saw the music play before the door; the entry finds it stopped.
    s.engine().switchScene(9);
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 9; }, 300));
    Script::stopSoundOnChannel(1);
    watch(s, w, 1);
    EXPECT_NE(w.fault().find("the level music stopped on the way from scene 8"), std::string::npos) << w.fault();
  }
  {
    // A sound played while its atlas is not loaded, as the log tells it.
    AtlasWatch w;
    w.logged("Sound.cpp:52 Sound::play: Trying to play uninitialized sound: Start - 1053");
    EXPECT_NE(w.fault().find("a sound was played while not loaded"), std::string::npos) << w.fault();
  }
}
