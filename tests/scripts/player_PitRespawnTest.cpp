// The first room's pit, twice: a new player drops into scene 8, walks over the step into the
// pit (x 640-736), is brought back at the landing point recorded by region 0's "Save", and
// does it again. Every time the player comes back where it first landed, stands, and the room
// stays as it is while nobody presses anything. The player comes back in the air, so a jump
// pressed as it reappears follows the jump's rules for a press in the air: held from more
// than 150 ms before the landing it is forgotten, and a jump held through the respawn waits
// for a release. Scene 0's "Save" at its start likewise records the player just arrived.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"
#include "tests/support/playthrough/PlayWatch.h"

using kettrin::models::Actor;
using kettrin::testing::PlayWatch;
using kettrin::testing::Scenario;
using platform::Value;

namespace {

bool pitOnGround(Actor* p) { return p->getActorValue("On Ground?") == Value(true); }

// A scenario whose every step is shown to a watch.
struct WatchedRoom {
  Scenario s{{.scene = 8, .player = {{192, -96}}}};
  PlayWatch watch;
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      s.step();
      watch.observe(s.steps());
    }
  }
  template <class Test>
  bool stepUntil(Test test, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (test()) return true;
      step();
    }
    return test();
  }
  int entriesOf8() const {
    auto it = watch.playEntries().find(8);
    return it == watch.playEntries().end() ? 0 : it->second;
  }
};

// Lands, walks right over the step block and on into the pit, until it has fallen out of the
// room and a respawn has begun.
void intoThePit(WatchedRoom& r, Actor* p) {
  ASSERT_TRUE(r.stepUntil([&] { return pitOnGround(p); }, 200));
  r.step(5);
  // The room's walker would hurt the player on the way.
  for (Actor* walker : r.s.actors(567)) r.s.engine().recycleActor(walker);
  r.s.press("Right");
  bool jumped = false;
  ASSERT_TRUE(r.stepUntil(
      [&] {
        if (!jumped && p->getX() + 44 >= 370) {
          r.s.press("Jump");
          jumped = true;
        }
        if (jumped && p->getY() < 170) r.s.release("Jump");
        return r.s.engine().isTransitioning();
      },
      1000))
      << "x " << p->getX() << " y " << p->getY();
  r.s.release("Right");
  r.s.release("Jump");
  EXPECT_GT(p->getX() + 44, 640);
  EXPECT_LT(p->getX() + 20, 736) << "between the pit's walls";
  EXPECT_GT(p->getY(), 400);
}

TEST(PitRespawn, TwoFallsIntoThePitBringThePlayerBackAtTheLandingPointBothTimes) {
  WatchedRoom r;
  Actor* p = r.s.actor(480);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(r.stepUntil([&] { return pitOnGround(p); }, 200));
  // Region 0 recorded the falling player's corner where it entered the region.
  const Value landX = r.s.attribute("Respawn X"), landY = r.s.attribute("Respawn Y");
  ASSERT_TRUE(landX.isNumber() && landY.isNumber());
  EXPECT_EQ(platform::asNumber(landX), 192);
  const double savedY = platform::asNumber(landY);
  EXPECT_GT(savedY + 64, 160) << "inside region 0 (y 160-288)";
  EXPECT_LT(savedY, 224);

  for (int fall = 1; fall <= 2; ++fall) {
    SCOPED_TRACE("fall " + std::to_string(fall));
    intoThePit(r, p);
    ASSERT_TRUE(r.stepUntil([&] { return r.entriesOf8() == 1 + fall; }, 300));
    p = r.s.actor(480);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->getX(), 192, 0.5) << "back at the landing point";
    EXPECT_NEAR(p->getY(), savedY, 2);
    // The new player is made inside region 0, whose "Save" records it where it stands.
    EXPECT_EQ(platform::asNumber(r.s.attribute("Respawn X")), 192);
    EXPECT_NEAR(platform::asNumber(r.s.attribute("Respawn Y")), savedY, 2);
    ASSERT_TRUE(r.stepUntil([&] { return !r.s.engine().isTransitioning(); }, 300));
  }
  // Nobody presses anything: the player lands and stays, and the room is not entered again.
  ASSERT_TRUE(r.stepUntil([&] { return pitOnGround(p); }, 200));
  r.step(700);
  EXPECT_TRUE(p->isAlive());
  EXPECT_NEAR(p->getY(), 224, 1) << "on the floor";
  EXPECT_EQ(r.entriesOf8(), 3);
  EXPECT_EQ(r.watch.fault(), "");
}

int pitJumps(const Scenario& s) {
  return static_cast<int>(std::count_if(s.sounds().begin(), s.sounds().end(), [](const auto& x) { return x.soundID == 261; }));
}

// After one fall into the pit: steps until the new player is made, which is then returned.
Actor* pitRespawned(WatchedRoom& r, Actor* p) {
  intoThePit(r, p);
  const int entries = r.entriesOf8();
  EXPECT_TRUE(r.stepUntil([&] { return r.entriesOf8() > entries; }, 300));
  return r.s.actor(480);
}

TEST(PitRespawn, AJumpPressedAsThePlayerReappearsCountsOnlyWithin150MsOfItsLanding) {
  // Where the respawned player lands, counted from its appearance.
  int landing = 0;
  {
    WatchedRoom r;
    Actor* p = pitRespawned(r, r.s.actor(480));
    ASSERT_NE(p, nullptr);
    const int made = r.s.steps();
    ASSERT_TRUE(r.stepUntil([&] { return pitOnGround(p); }, 200));
    landing = r.s.steps() - made;
  }
  ASSERT_GT(landing, 25) << "it comes back in the air";
  struct Case {
    int pressAt;  // steps after the player reappeared; the control is held 30 steps
    bool jumps;
  };
  for (Case c : {Case{0, false}, Case{landing - 20, false}, Case{landing - 10, true}, Case{landing + 5, true}}) {
    SCOPED_TRACE(c.pressAt);
    WatchedRoom r;
    Actor* p = pitRespawned(r, r.s.actor(480));
    ASSERT_NE(p, nullptr);
    const int before = pitJumps(r.s);
    r.step(c.pressAt);
    r.s.press("Jump");
    r.step(30);
    r.s.release("Jump");
    r.step(5);
    EXPECT_EQ(pitJumps(r.s) - before, c.jumps ? 1 : 0);
  }
}

TEST(PitRespawn, AJumpHeldThroughTheRespawnWaitsForItsRelease) {
  WatchedRoom r;
  Actor* p = r.s.actor(480);
  intoThePit(r, p);
  r.s.press("Jump");
  const int before = pitJumps(r.s);
  const int entries = r.entriesOf8();
  ASSERT_TRUE(r.stepUntil([&] { return r.entriesOf8() > entries; }, 300));
  p = r.s.actor(480);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(r.stepUntil([&] { return pitOnGround(p); }, 200));
  r.step(30);
  EXPECT_EQ(pitJumps(r.s), before) << "held since before the new player was made";
  r.s.release("Jump");
  r.step(2);
  r.s.press("Jump");
  r.step();
  EXPECT_EQ(pitJumps(r.s), before + 1);
  EXPECT_DOUBLE_EQ(p->getYVelocity(), -35);
}

// Scene 0 stores the respawn point as it starts: the arriving player, made before the scene's
// scripts start, is what it records, not the place the player last had in the room before.
TEST(ArrivalSave, TheStartOfScene0RecordsTheArrivingPlayer) {
  Scenario s({.scene = 0, .attributes = {{"Player X", Value(1000)}, {"Player Y", Value(50)}}, .player = {{128, 192}}});
  EXPECT_EQ(platform::asNumber(s.attribute("Respawn X")), 128);
  EXPECT_EQ(platform::asNumber(s.attribute("Respawn Y")), 192);
}

}  // namespace
