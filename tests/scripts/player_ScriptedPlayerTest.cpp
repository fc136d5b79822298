// The scripted player: the engine's off-screen margins at its creation, its grip and
// published position, and the same flicker as the normal player.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::Engine;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace scripted_player_test {

// Both tests create the scripted player by its type number above the floor of scene 37 and step
// the engine while reading its values. The first follows it from creation through the fall to
// standing on the ground; the second shouts the invincible event and samples the flicker at each
// switch.
constexpr int kScripted = 737;

TEST(ScriptedPlayer, SetsTheMarginsGripsAndPublishesItsPosition) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}});
  // Margins of 5 differ from both expected values, 0 and 64, so the values read afterwards must
  // have been set by the actor's creation.
  s.engine().setOffscreenTolerance(5, 5, 5, 5);
  Actor* a = s.create(kScripted, 300, 150, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Engine::paddingTop, 0);
  EXPECT_EQ(Engine::paddingLeft, 64);
  EXPECT_EQ(Engine::paddingBottom, 0);
  EXPECT_EQ(Engine::paddingRight, 64);
  EXPECT_TRUE(s.logged("spawned"));
  s.step(2);
  EXPECT_NEAR(a->getFriction(), 0, 1e-9) << "in the air";
  ASSERT_TRUE(s.stepUntil([&] { return a->getActorValue("On Ground?") == Value(true); }, 200));
  // The grip is checked one step after the ground is first reported, which gives the actor a step
  // to react to the landing.
  s.step(1);
  EXPECT_NEAR(a->getFriction(), 0.3, 1e-9);
  s.step(20);
  EXPECT_EQ(s.attribute("Player X"), Value(a->getX(true) + 32));
  EXPECT_EQ(s.attribute("Player Y"), Value(a->getY(true) + 32));
}

TEST(ScriptedPlayer, FlickersInvincibleFor1500ms) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}});
  Actor* a = s.create(kScripted, 300, 150, 1);
  s.step(3);
  a->shout("_customEvent_Invincible");
  EXPECT_NEAR(a->alpha(), 0, 1e-9);
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE(k);
    // Ten steps make one 100 ms phase, so each sample falls just after a switch: visible after
    // round 1, hidden after round 2. Round 15 ends visible, and it is the first at which
    // Invincible reads false.
    s.step(10);
    EXPECT_NEAR(a->alpha(), k % 2 == 1 ? 1 : 0, 1e-9);
    EXPECT_EQ(a->getActorValue("Invincible"), Value(k < 15));
  }
}

}  // namespace scripted_player_test
