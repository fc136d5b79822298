// Lava and water against the player: a heart lost unless invincible, the dying actor at the
// player's corner on the back layer, the boots that spare a player in water, and touches
// that do nothing.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace hazards_test {

// Every test here runs in scene 36 with the room's walkers removed, lets the world run 20 steps,
// then creates a hazard 16 pixels below an actor's current position and gives the touch three
// steps to act. The results are read from the shared "Player Health" attribute, from the liveness
// of the touched actor and from the dying actor that may take its place. Walkers have to go before
// the first step, or their damage would mix with the hazard's.
constexpr int kLava = 518, kWater = 523, kBurnt = 877, kDrowned = 520;

// The room's own walker would hurt the player before the hazard does.
void removeWalkers(Scenario& s) {
  for (Actor* walker : s.actors(567)) s.engine().recycleActor(walker);
}

struct HazardCase {
  const char* what;
  int hazard;
  bool invincible;
  bool boots;
  double healthAfter;
  int dyingType;  // 0: the player lives on
};

// Being invincible saves the heart but not the life: that case keeps health at 3 and still expects
// the burnt actor.
TEST(Hazards, APlayerTouchingLavaOrWater) {
  const HazardCase cases[] = {
      {"lava", kLava, false, false, 2, kBurnt},
      {"lava while invincible", kLava, true, false, 3, kBurnt},
      {"lava spares no boots", kLava, false, true, 2, kBurnt},
      {"water without boots", kWater, false, false, 2, kDrowned},
      {"water with boots", kWater, false, true, 3, 0},
  };
  // Each case builds its own scenario, so neither health nor items carry over from the case
  // before.
  for (const HazardCase& c : cases) {
    SCOPED_TRACE(c.what);
    Value items = Value::newList();
    if (c.boots) items.list()->push_back(Value("Boots"));
    Scenario s({.scene = 36, .attributes = {{"Player Health", Value(3)}, {"Items List", items}}, .player = {{200, 200}}});
    removeWalkers(s);
    Actor* player = s.actor(480);
    ASSERT_NE(player, nullptr);
    s.step(20);
    // The flag is the text "true", not a boolean value.
    if (c.invincible) player->setActorValue("Invincible", Value("true"));
    // Read after the 20 steps, because the player may no longer be at its starting point (200,
    // 200).
    const double x = player->getX(), y = player->getY();
    s.create(c.hazard, x, y + 16, 0);
    s.step(3);
    EXPECT_EQ(s.attribute("Player Health"), Value(c.healthAfter));
    if (c.dyingType == 0) {
      EXPECT_TRUE(player->isAlive());
      continue;
    }
    EXPECT_FALSE(player->isAlive());
    Actor* dying = s.actor(c.dyingType);
    ASSERT_NE(dying, nullptr);
    // The player can still move during the three steps before it is taken, hence the tolerances of
    // 2 and 3 pixels.
    EXPECT_NEAR(dying->getX(), x, 2);
    EXPECT_NEAR(dying->getY(), y, 3);
    EXPECT_EQ(dying->getLayer(), s.engine().getLayerByOrder(2)) << "on the back layer";
  }
}

TEST(Hazards, TouchesByOthersAndDisabledHazardsDoNothing) {
  Scenario s({.scene = 36, .attributes = {{"Player Health", Value(3)}}, .player = {{200, 200}}});
  removeWalkers(s);
  Actor* player = s.actor(480);
  ASSERT_NE(player, nullptr);
  s.step(20);
  Actor* walker = s.create(567, 400, 200, 0);
  s.step(20);
  s.create(kLava, walker->getX(), walker->getY() + 16, 0);
  s.step(3);
  EXPECT_TRUE(walker->isAlive()) << "an enemy is not in the players group";
  Actor* lava = s.create(kLava, player->getX(), player->getY() + 16, 0);
  // Disabled before the next step, so the lava gets no step in which it could act on the player.
  lava->disableBehavior("Lava Behavior");
  s.step(3);
  EXPECT_TRUE(player->isAlive());
  EXPECT_EQ(s.attribute("Player Health"), Value(3));
  EXPECT_EQ(s.actor(kBurnt), nullptr);
}

TEST(Hazards, AMissingHealthBecomesMinusOne) {
  Scenario s({.scene = 36, .player = {{200, 200}}});
  removeWalkers(s);
  s.step(20);
  // Removed only after the scenario is running, so the hazard finds no value at all; it counts as
  // 0, and losing a heart gives 0 - 1 = -1, with no floor at 0.
  s.engine().gameAttributes.remove("Player Health");
  Actor* player = s.actor(480);
  ASSERT_NE(player, nullptr);
  s.create(kLava, player->getX(), player->getY() + 16, 0);
  s.step(3);
  EXPECT_EQ(s.attribute("Player Health"), Value(-1));
}

}  // namespace hazards_test
