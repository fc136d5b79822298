// The player on the edge of a ledge: the step block of scene 8 (x 384-448, top at y 224) holds
// the player exactly while its collision box (x 20-44 of its frame) reaches over the block,
// by as little as one pixel; with no pixel over it the player drops to the floor (y 288).
// The physics' polygon skin (0.01 physics units, a tenth of a pixel) adds nothing visible.
#include <gtest/gtest.h>

#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;

namespace {

TEST(Ledge, TheStepBlockHoldsThePlayerExactlyWhileItsBoxReachesOverIt) {
  struct Case {
    double x;  // the player's left edge; its box spans x + 20 to x + 44
    bool held;
  };
  const Case cases[] = {
      {447 - 20, true},  // one pixel of the box over the block's right edge
      {448 - 20, false},
      {385 - 44, true},  // one pixel over its left edge
      {384 - 44, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Scenario s({.scene = 8, .player = {{c.x, 159}}});
    Actor* p = s.actor(480);
    ASSERT_NE(p, nullptr);
    s.step(100);
    EXPECT_DOUBLE_EQ(p->getX(), c.x) << "stands still, not pushed off";
    EXPECT_NEAR(p->getY(), c.held ? 224 - 64 : 288 - 64, 0.5);
  }
}

}  // namespace
