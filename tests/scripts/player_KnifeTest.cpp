// Throwing knives (in a room without enemies of its own): the throw by facing, ground and held control, the one-knife rule and the
// 750 ms lock, the knife's hits on tiles and enemies, and a throw given back however the
// knife ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace knife_test {

// Actor type ids; kHit is the effect looked for when a knife strikes an enemy, and kWalker is the
// enemy.
constexpr int kPlayer = 480, kKnife = 484, kHit = 508, kWalker = 567;

Value knives() {
  Value list = Value::newList();
  list.list()->push_back(Value("Knives"));
  return list;
}

// Counts throws by their sound over the whole scenario. The total keeps growing, so later checks
// expect 2 and 3, not 1 again.
int throws(const Scenario& s) {
  const auto& all = s.sounds();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [](const auto& p) { return p.soundID == 499 && p.channel == 2; }));
}

TEST(Knife, TheThrowFollowsTheFacingAndTheHeldControl) {
  struct Case {
    const char* what;
    bool right;
    const char* held;  // null: none
    double dx;
    double vx;
    const char* knifeAnimation;
  };
  // A knife starts 40 pixels right of the player's corner when thrown right but only 8 when thrown
  // left, and its speed changes sign with the facing.
  const Case cases[] = {
      {"standing facing right", true, nullptr, 40, 30, "Right"},
      {"running right", true, "Right", 40, 30, "Right"},
      {"running left", false, "Left", 8, -30, "Left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}, {"Items List", knives()}}, .player = {{250, 200}}});
    Actor* p = s.actor(kPlayer);
    ASSERT_NE(p, nullptr);
    s.step(40);
    // A held direction sets the facing through the controls; with none held, the value is written
    // directly.
    if (c.held) s.press(c.held);
    else p->setActorValue("Facing Right?", Value(c.right));
    s.step(3);
    // Read before the step that throws, so the tolerances below leave room for movement within
    // that step.
    const double x = p->getX(true), y = p->getY(true);
    s.press("Shoot");
    s.step(1);
    Actor* k = s.actor(kKnife);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(throws(s), 1);
    EXPECT_EQ(s.attribute("Knifes"), Value(1));
    EXPECT_NEAR(k->getX(), x + c.dx, 4);
    EXPECT_NEAR(k->getY(), y + 38, 2);
    EXPECT_NEAR(k->getXVelocity(), c.vx, 1e-6);
    EXPECT_EQ(k->getAnimation(), c.knifeAnimation);
  }
}

TEST(Knife, OneKnifeInFlightAndALockOfAtLeast750ms) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}, {"Items List", knives()}}, .player = {{250, 200}}});
  s.step(40);
  s.tap("Shoot");
  ASSERT_EQ(throws(s), 1);
  s.tap("Shoot");
  EXPECT_EQ(throws(s), 1) << "a knife is in flight";
  // Clearing the count lifts the one-knife rule while the first knife may still fly, so only the
  // time lock can refuse the next tap.
  s.setAttribute("Knifes", Value(0));
  s.step(60);
  s.tap("Shoot");
  EXPECT_EQ(throws(s), 1) << "still locked at about 650 ms";
  s.setAttribute("Knifes", Value(0));
  // Ten more steps add 100 ms, taking the wait from about 650 ms to just past the 750 ms lock.
  s.step(10);
  s.tap("Shoot");
  EXPECT_EQ(throws(s), 2) << "free again after 750 ms";
  s.setAttribute("Knifes", Value(0));
  // 800 ms lets the second throw's lock run out, so the press below does throw. It is then held
  // for 1000 ms, longer than the lock, without a further throw.
  s.step(80);
  s.press("Shoot");
  s.step(100);
  EXPECT_EQ(throws(s), 3) << "holding throws once";
}

TEST(Knife, WithoutKnivesAtTheStartThereIsNoThrow) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{250, 200}}});
  s.step(40);
  // Given only after 40 steps, the knives have no effect: owning them counts when the player
  // starts.
  s.setAttribute("Items List", knives());
  s.tap("Shoot");
  EXPECT_EQ(throws(s), 0);
  EXPECT_EQ(s.actor(kKnife), nullptr);
}

TEST(Knife, AKnifeFliesToAWallAndGivesTheThrowBack) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}, {"Items List", knives()}}, .player = {{250, 200}}});
  Actor* p = s.actor(kPlayer);
  s.step(40);
  p->setActorValue("Facing Right?", Value(false));
  s.tap("Shoot");
  Actor* k = s.actor(kKnife);
  ASSERT_NE(k, nullptr);
  // Thrown left, the knife must have a smaller x after five steps.
  const double x0 = k->getX();
  s.step(5);
  EXPECT_LT(k->getX(), x0 - 5) << "it flies";
  // Either ending will do, because the throw must come back however the knife is recycled.
  ASSERT_TRUE(s.stepUntil([&] { return !k->isAlive(); }, 300));
  EXPECT_EQ(s.attribute("Knifes"), Value(0)) << "recycled at the wall or off screen, the throw comes back";
}

TEST(Knife, AKnifeDamagesTheEnemyItHits) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}, {"Items List", knives()}}, .player = {{100, 200}}});
  Actor* p = s.actor(kPlayer);
  s.step(40);
  p->setActorValue("Facing Right?", Value(true));
  // 160 pixels to the right of the player, in the path of a knife thrown right.
  Actor* w = s.create(kWalker, 260, 256, 1);
  s.tap("Shoot");
  Actor* k = s.actor(kKnife);
  ASSERT_NE(k, nullptr);
  bool effect = false;
  for (int i = 0; i < 100 && k->isAlive(); ++i) {
    s.step(1);
    // Looked for at every step, since the effect may be gone again by the time the loop ends.
    effect = effect || !s.actors(kHit).empty();
  }
  EXPECT_FALSE(k->isAlive());
  EXPECT_FALSE(w->isAlive()) << "one point of damage kills a walker";
  EXPECT_TRUE(effect || !s.actors(kHit).empty());
  EXPECT_EQ(s.attribute("Knifes"), Value(0));
}

}  // namespace knife_test
