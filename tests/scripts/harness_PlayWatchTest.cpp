// The watch of the soak over a play scene that has lost its player: a respawn point left in
// the first room's pit reloads the room for good with the player below the level, and one
// left over the lava of scene 14 reloads it again and again with the player briefly in play;
// a player standing in a room for a long time is no fault.
#include <gtest/gtest.h>

#include <string>

#include "engine/behavior/Script.h"
#include "support/scenario/Scenario.h"
#include "tests/support/playthrough/PlayWatch.h"

using kettrin::behavior::Script;
using kettrin::testing::PlayWatch;
using kettrin::testing::Scenario;
using platform::Value;

namespace {

struct WatchRun {
  bool quietAsked = false;
  std::string fault;
};

// Steps a scenario with no input until the watch finds a fault, at most `limit` steps.
WatchRun watchIdle(Scenario& s, int limit, PlayWatch::Limits limits = {}) {
  PlayWatch watch(limits);
  WatchRun run;
  for (int i = 0; i < limit && watch.fault().empty(); ++i) {
    s.step();
    watch.observe(s.steps());
    run.quietAsked = run.quietAsked || watch.wantsQuiet();
  }
  run.fault = watch.fault();
  return run;
}

// Scene 8 with its respawn point moved into the pit (the room's region 0 records the player
// where it stands, so the point is moved after that), and a respawn asked for.
void respawnIntoThePit(Scenario& s) {
  s.step(5);
  s.setAttribute("Respawn X", Value(712));
  s.setAttribute("Respawn Y", Value(719));
  Script::shoutToScene("_customEvent_Respawn");
}

TEST(PlayWatch, ARespawnPointInThePitIsAFaultOfTheRoomNamed) {
  {
    Scenario s({.scene = 8, .player = {{192, 160}}});
    respawnIntoThePit(s);
    const WatchRun run = watchIdle(s, 2500);
    EXPECT_TRUE(run.quietAsked);
    EXPECT_NE(run.fault.find("scene 8 entered"), std::string::npos) << run.fault;
    EXPECT_NE(run.fault.find("without input (at step "), std::string::npos) << run.fault;
  }
  // Without the count of entries, the missing player alone: 2000 steps after the last one in
  // play.
  Scenario s({.scene = 8, .player = {{192, 160}}});
  respawnIntoThePit(s);
  const WatchRun run = watchIdle(s, 2500, {.playerBack = 2000, .suspect = 1000});
  EXPECT_FALSE(run.quietAsked);
  EXPECT_NE(run.fault.find("scene 8: no player in play since step "), std::string::npos) << run.fault;
}

TEST(PlayWatch, ARoomReloadedAgainAndAgainWithoutInputIsAFault) {
  // Scene 14's lava lies in the floor gap at x 640-736; a player made over it falls in at once.
  // Seven hearts: enough lives for the loop to show before the game is over.
  Scenario s({.scene = 14, .attributes = {{"Life Fruits Collected", Value(4)}, {"Player Health", Value(7)}},
              .player = {{64, 224}}});
  s.step(5);
  s.setAttribute("Respawn X", Value(656));
  s.setAttribute("Respawn Y", Value(160));
  Script::shoutToScene("_customEvent_Respawn");
  const WatchRun run = watchIdle(s, 2500);
  EXPECT_NE(run.fault.find("scene 14 entered"), std::string::npos) << run.fault;
  EXPECT_NE(run.fault.find("without input"), std::string::npos) << run.fault;
}

TEST(PlayWatch, APlayerStandingInARoomIsNoFault) {
  Scenario s({.scene = 8, .player = {{192, 160}}});
  const WatchRun run = watchIdle(s, 2500);
  EXPECT_EQ(run.fault, "");
  EXPECT_FALSE(run.quietAsked);
}

}  // namespace
