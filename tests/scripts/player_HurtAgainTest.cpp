// A hurt, a recovery and a flicker that come again in the same room go exactly as the first:
// the actors the engine revives from its pools, their behaviours, values, listeners and timed
// tasks start as fresh ones do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace hurt_again_test {

constexpr int kPlayer = 480, kHurt = 506, kSpikes = 685, kPlainType = 536;

Actor* live(const Scenario& s, int type) {
  for (Actor* a : s.actors(type))
    if (a->isAlive()) return a;
  return nullptr;
}

// What one hurt looks like from the spikes' touch to the end of the player's invincibility.
struct HurtRun {
  Actor* player = nullptr;  // the player that came back
  double healthAfter = 0;
  int stepsToHurt = 0;      // from the spikes put on the player to the hurt player
  int hurtSteps = 0;        // the hurt player's life
  int invincibleSteps = 0;  // the player back, invincible
  std::vector<double> alphas;  // the player's opacity at each step of its invincibility
  bool hurtAgainWhileInvincible = false;
};

HurtRun hurtOnce(Scenario& s, Actor*& spikes) {
  HurtRun run;
  Actor* p = live(s, kPlayer);
  if (p == nullptr) return run;
  // Back at its place with three hearts (the display's capacity without life fruits).
  p->setXY(100, 200);
  s.setAttribute("Player Health", Value(3));
  s.step(30);
  if (spikes == nullptr) {
    spikes = s.create(kSpikes, p->getX(), p->getY(), 0);
  } else {
    spikes->setXY(p->getX(), p->getY());
  }
  while (p->isAlive() && run.stepsToHurt < 50) {
    s.step();
    ++run.stepsToHurt;
  }
  run.healthAfter = platform::asNumber(s.attribute("Player Health"));
  spikes->setXY(600, -600);
  Actor* hurt = live(s, kHurt);
  if (hurt == nullptr) return run;
  while (hurt->isAlive() && run.hurtSteps < 200) {
    s.step();
    ++run.hurtSteps;
  }
  run.player = live(s, kPlayer);
  if (run.player == nullptr) return run;
  // Spikes on the invincible player: no second hurt.
  spikes->setXY(run.player->getX(), run.player->getY());
  while (platform::asBoolean(run.player->getActorValue("Invincible")) && run.invincibleSteps < 300) {
    run.alphas.push_back(run.player->alpha());
    if (run.invincibleSteps == 60) spikes->setXY(600, -600);
    s.step();
    ++run.invincibleSteps;
    run.hurtAgainWhileInvincible = run.hurtAgainWhileInvincible || !run.player->isAlive();
  }
  spikes->setXY(600, -600);
  return run;
}

TEST(HurtAgain, ASecondAndThirdHurtGoAsTheFirst) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{100, 200}}});
  s.step(20);
  Actor* first = live(s, kPlayer);
  ASSERT_NE(first, nullptr);
  Actor* spikes = nullptr;
  std::vector<HurtRun> runs;
  for (int i = 0; i < 3; ++i) runs.push_back(hurtOnce(s, spikes));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    const HurtRun& r = runs[static_cast<std::size_t>(i)];
    ASSERT_NE(r.player, nullptr) << "hearts were left: the player comes back";
    EXPECT_EQ(r.healthAfter, 2) << "one heart a hurt";
    EXPECT_FALSE(r.hurtAgainWhileInvincible);
    // Invincible from its return, 15 links of 100 ms.
    EXPECT_NEAR(r.invincibleSteps, 150, 1);
    ASSERT_FALSE(r.alphas.empty());
    EXPECT_EQ(r.alphas.front(), 0) << "hidden at once";
    EXPECT_EQ(r.player->alpha(), 1) << "visible at the last link";
  }
  EXPECT_EQ(runs[1].player, first) << "the player recycled at the first hurt is the one revived";
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(runs[static_cast<std::size_t>(i)].stepsToHurt, runs[0].stepsToHurt);
    EXPECT_EQ(runs[static_cast<std::size_t>(i)].hurtSteps, runs[0].hurtSteps);
    EXPECT_EQ(runs[static_cast<std::size_t>(i)].invincibleSteps, runs[0].invincibleSteps);
    EXPECT_EQ(runs[static_cast<std::size_t>(i)].alphas, runs[0].alphas) << "the same flicker";
  }
}

// A revived actor: the values of its last life are gone, its behaviours' attributes are the
// data's again, and the timed task of its last life never fires in the new one.
TEST(HurtAgain, ARevivedHurtPlayerStartsAsAFreshOne) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{100, 200}}});
  s.step(20);
  Actor* hurt = s.create(kHurt, 300, -300, 1);
  ASSERT_NE(hurt, nullptr);
  EXPECT_EQ(s.attribute("Player Health"), Value(2));
  hurt->setActorValue("Left Over", Value(7));
  hurt->setActorValue("Facing Right?", Value(false));
  kettrin::behavior::Script* events = s.script(hurt, "ActorEvents_506");
  ASSERT_NE(events, nullptr);
  events->setField("_Cancollide", Value(false));
  s.step(50);
  s.engine().recycleActor(hurt);
  s.step(1);

  Actor* again = s.create(kHurt, 300, -300, 1);
  ASSERT_EQ(again, hurt) << "revived from the pool";
  EXPECT_EQ(s.attribute("Player Health"), Value(1)) << "its start ran again";
  EXPECT_TRUE(again->getActorValue("Left Over").isNull());
  EXPECT_FALSE(again->hasActorValue("Left Over"));
  EXPECT_FALSE(again->hasActorValue("Facing Right?"));
  kettrin::behavior::Script* fresh = s.script(again, "ActorEvents_506");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->getField("_Cancollide"), Value(true)) << "the attribute from the data";
  const std::size_t players = s.actors(kPlayer).size();
  // The first life's timeout would have come 50 steps in; this life's at 1000 ms.
  s.step(99);
  EXPECT_TRUE(again->isAlive());
  s.step(1);
  EXPECT_FALSE(again->isAlive());
  EXPECT_GE(s.actors(kPlayer).size(), players) << "hearts left: back as the player";
  EXPECT_NE(live(s, kPlayer), nullptr);
}

// The flicker told again after its end blinks at the same times.
TEST(HurtAgain, AFlickerToldAgainBlinksAsTheFirst) {
  Scenario s({.scene = 36});
  Actor* a = s.create(kPlainType, 100, 100);
  auto* flicker = s.attach(a, "Flicker On Collision", "scripts.Design_389_389_FlickerOnCollision");
  ASSERT_NE(flicker, nullptr);
  std::vector<std::vector<double>> runs;
  for (int round = 0; round < 3; ++round) {
    a->shout("_customEvent_Flicker");
    std::vector<double> alphas;
    for (int i = 0; i < 110; ++i) {
      s.step();
      alphas.push_back(a->alpha());
    }
    EXPECT_EQ(flicker->getField("_Flickering"), Value(false)) << "over within its flicker time";
    EXPECT_NEAR(a->alpha(), 1, 1e-6);
    runs.push_back(alphas);
    s.step(7);  // the next one starts at another point of the step
  }
  EXPECT_EQ(runs[1], runs[0]);
  EXPECT_EQ(runs[2], runs[0]);
}

}  // namespace hurt_again_test
