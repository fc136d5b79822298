// The watch of the soak over a play scene that has lost its player: a respawn point left in
// the first room's pit reloads the room for good with the player below the level, and one
// left over the lava of scene 14 reloads it again and again with the player briefly in play;
// a player standing in a room for a long time is no fault. Its watch over the pause overlay:
// one closed by Esc is no fault; one that stays open after Esc, one built again at once and
// one that opens again within its cool-down are.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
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

// The pause in a level: the overlay opened by Esc with Right held, and Esc pressed on it once
// it takes keys, the watch told of both presses. `beforeEsc` runs right before that press and
// `afterEsc` after each step from it on, before the watch looks (stand-ins for a faulty
// overlay); the watch's fault, if any, within 120 steps.
std::string watchPauseAndEsc(const std::function<void(Scenario&)>& beforeEsc = nullptr,
                             const std::function<void(Scenario&)>& afterEsc = nullptr) {
  Scenario s({.scene = 9, .player = {{192, 200}}});
  PlayWatch watch;
  auto stepWatched = [&](const std::function<void(Scenario&)>& after) {
    s.step();
    if (after) after(s);
    watch.observe(s.steps());
  };
  for (int i = 0; i < 20; ++i) stepWatched(nullptr);
  s.press("Right");
  watch.pressed("Right", s.steps());
  watch.pressed("Esc", s.steps());
  s.press("Esc");
  stepWatched(nullptr);
  s.release("Esc");
  for (int i = 0; i < 30; ++i) stepWatched(nullptr);
  if (s.actor(687) == nullptr || !s.engine().isPaused()) return "(the pause did not open)";
  if (beforeEsc) beforeEsc(s);
  watch.pressed("Esc", s.steps());
  s.press("Esc");
  stepWatched(afterEsc);
  s.release("Esc");
  for (int i = 0; i < 120 && watch.fault().empty(); ++i) stepWatched(afterEsc);
  return watch.fault();
}

// The overlay made anew and the engine paused, as a pause request does.
void openOverlay(Scenario& s) {
  s.create(687, 0, 0);
  s.engine().pause();
}

TEST(PlayWatch, ThePauseOverlayClosedByEscIsNoFault) { EXPECT_EQ(watchPauseAndEsc(), ""); }

TEST(PlayWatch, APauseOverlayThatEscDoesNotCloseIsAFault) {
  struct Case {
    const char* what;
    std::function<void(Scenario&)> beforeEsc, afterEsc;
    const char* fault;
  };
  bool reopened = false;
  int closedFor = 0;
  const Case cases[] = {
      {"Esc taken by nothing",
       [](Scenario& s) {
         for (kettrin::models::Actor* a : s.actors(687))
           if (auto* script = s.script(a, "ActorEvents_687")) script->wrapper->enabled = false;
       },
       nullptr, "the pause overlay is still open 41 steps after Esc was pressed on it"},
      {"built again in the step it closed", nullptr,
       [&reopened](Scenario& s) {
         if (!reopened && s.actor(687) == nullptr) {
           reopened = true;
           openOverlay(s);
         }
       },
       "the pause overlay was built again after Esc was pressed on it"},
      {"opened again 5 steps after it closed", nullptr,
       [&closedFor](Scenario& s) {
         if (closedFor >= 0 && s.actor(687) == nullptr && ++closedFor == 5) {
           closedFor = -1;
           openOverlay(s);
         }
       },
       "steps after it closed, within its cool-down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fault = watchPauseAndEsc(c.beforeEsc, c.afterEsc);
    EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    EXPECT_EQ(fault.rfind("scene 9: ", 0), 0u) << fault;
  }
}

}  // namespace
