// The normal player as a game object: the hearts display it puts up, its grip and position,
// the respawn below the level, the stomp with the soles, the hurt that hands over to the
// hurt player, the kill-on-touch window and the invincible flicker.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace player_actor_test {

// Each test builds its own Scenario with the game attributes the player should find, steps the
// engine, and looks actors up by type number. Results are read from actor values, game attributes,
// the record of sounds and the actors now present. A step is 10 ms of game time, so the step
// counts stand for exact times. The contact tests share dropOntoWalker, which sets up the fall and
// leaves the stepping to its caller, so each test can watch every step of the contact.
constexpr int kPlayer = 480, kHurt = 506, kHit = 508, kWalker = 567;
constexpr int kHearts[] = {544, 549, 551, 851, 853};

Value itemsWith(std::initializer_list<const char*> items) {
  Value list = Value::newList();
  for (const char* i : items) list.list()->push_back(Value(i));
  return list;
}

// Returns the type of the one display present, 0 for none, or the negated count when there are
// several. Two displays at once give -2, which matches no type, so a leftover display fails the
// comparison and the value tells how many there were.
int heartsShown(const Scenario& s) {
  int type = 0, count = 0;
  for (int t : kHearts) {
    const auto n = static_cast<int>(s.actors(t).size());
    if (n > 0) type = t;
    count += n;
  }
  return count == 1 ? type : (count == 0 ? 0 : -count);
}

TEST(PlayerActor, TheHeartsDisplayFollowsTheLifeFruits) {
  struct Case {
    Value fruits;
    Value health;
    int shown;  // 0: none
  };
  // One to four fruits each have their own display. A missing, fractional or higher count falls
  // back to 544, and at health 0 no display appears whatever the fruits.
  const Case cases[] = {{Value(4), Value(3), 853}, {Value(3), Value(3), 851}, {Value(2), Value(3), 551},
                        {Value(1), Value(3), 549}, {Value(2.5), Value(3), 544}, {Value(), Value(3), 544},
                        {Value(7), Value(1), 544}, {Value(2), Value(0), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fruits.toString() + " fruits, health " + c.health.toString());
    std::vector<std::pair<std::string, Value>> attributes = {{"Player Health", c.health}};
    // A null count is left out instead of being stored, so that case covers a game in which the
    // attribute was never set.
    if (!c.fruits.isNull()) attributes.push_back({"Life Fruits Collected", c.fruits});
    Scenario s({.scene = 37, .attributes = attributes, .player = {{200, 200}}});
    s.step(2);
    EXPECT_EQ(heartsShown(s), c.shown);
  }
}

TEST(PlayerActor, ANewPlayerReplacesTheHeartsDisplayAndShowsNoneWithoutHealth) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{200, 200}}});
  s.step(2);
  ASSERT_EQ(heartsShown(s), 544);
  s.setAttribute("Life Fruits Collected", Value(1));
  // No step runs between the creation and the check, so the old display must go and the new one
  // come while the player is being created.
  s.create(kPlayer, 100, 200);
  EXPECT_EQ(heartsShown(s), 549) << "the old display is recycled";
  s.setAttribute("Player Health", Value(0));
  s.create(kPlayer, 120, 200);
  EXPECT_EQ(heartsShown(s), 0);
}

TEST(PlayerActor, PublishesItsPositionAndAsksForARespawnOnlyBelowY400) {
  // Scene 8 has a pit at x 640 to 736.
  Scenario s({.scene = 8, .attributes = {{"Player Health", Value(3)}}, .player = {{192, 160}}});
  Actor* p = s.actor(kPlayer);
  ASSERT_NE(p, nullptr);
  s.step(60);
  // The published point lies 32 px right of and below the actor's position; further down, y 400 is
  // published as 432.
  EXPECT_EQ(s.attribute("Player X"), Value(p->getX(true) + 32));
  EXPECT_EQ(s.attribute("Player Y"), Value(p->getY(true) + 32));
  // Above the pit's x range no floor can push the player back up. The y velocity is cleared so
  // that one step leaves y at exactly 400, which the assertion after the step confirms before the
  // limit is judged.
  p->setX(660);
  p->setY(400);
  p->setYVelocity(0);
  s.step(1);
  ASSERT_EQ(p->getY(true), 400);
  EXPECT_EQ(s.attribute("Player Y"), Value(432.0));
  EXPECT_FALSE(kettrin::behavior::Script::isTransitioning()) << "y 400 is not below the level";
  p->setY(401);
  p->setYVelocity(0);
  s.step(1);
  EXPECT_TRUE(kettrin::behavior::Script::isTransitioning()) << "the respawn point reloads the room";
}

TEST(PlayerActor, GripsTheGroundOnlyWhileOnIt) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{200, 200}}});
  Actor* p = s.actor(kPlayer);
  ASSERT_NE(p, nullptr);
  s.step(60);
  EXPECT_EQ(p->getActorValue("On Ground?"), Value(true));
  EXPECT_NEAR(p->getFriction(), 0.3, 1e-9);
  p->setY(60);
  s.step(2);
  EXPECT_NEAR(p->getFriction(), 0, 1e-9) << "in the air";
}

// The player dropped onto a walker from above.
struct Drop {
  Actor* player;
  Actor* walker;
};
// Lets the player settle for 30 steps, then places it at rest above a new walker. At x 264 its
// feet reach from about 284 to 308 and so overlap the walker, which starts at x 300. Clearing both
// velocities makes the fall begin the same way each time. Nothing is stepped after the placing, so
// callers can still change the player before the contact.
Drop dropOntoWalker(Scenario& s) {
  Actor* p = s.actor(kPlayer);
  s.step(30);
  Actor* w = s.create(kWalker, 300, 256, 1);
  p->setX(284 - 20);
  p->setY(150);
  p->setYVelocity(0);
  p->setXVelocity(0);
  return {p, w};
}

TEST(PlayerActor, LandingOnAnEnemyWithTheSolesStompsIt) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}, {"Items List", itemsWith({"Soles"})}},
              .player = {{200, 200}}});
  Drop d = dropOntoWalker(s);
  ASSERT_NE(d.walker, nullptr);
  double lowestVy = 0;
  bool effect = false;
  // Upward speed is negative, and both the bounce and the hit effect may be over before the loop
  // ends, so they are gathered after every step.
  for (int i = 0; i < 60 && d.walker->isAlive(); ++i) {
    s.step(1);
    lowestVy = std::min(lowestVy, d.player->getYVelocity());
    effect = effect || !s.actors(kHit).empty();
  }
  EXPECT_FALSE(d.walker->isAlive()) << "damage 1 through its health manager";
  EXPECT_TRUE(d.player->isAlive());
  EXPECT_LT(lowestVy, -20) << "the bounce of force 35 from a y velocity of 0";
  EXPECT_TRUE(effect);
  EXPECT_EQ(s.attribute("Player Health"), Value(3));
  EXPECT_FALSE(s.played(496));
  EXPECT_TRUE(s.actors(kHurt).empty());
}

TEST(PlayerActor, AContactWithoutTheSolesHurtsUnlessInvincible) {
  for (const bool invincible : {false, true}) {
    SCOPED_TRACE(invincible ? "invincible" : "vulnerable");
    Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{200, 200}}});
    Drop d = dropOntoWalker(s);
    d.player->setActorValue("Facing Right?", Value(true));
    // The flag is given as the text "true" and not as a boolean; the contact must be ignored with
    // it all the same.
    if (invincible) d.player->setActorValue("Invincible", Value("true"));
    double x = 0, y = 0;
    for (int i = 0; i < 60 && d.player->isAlive(); ++i) {
      // The position is taken before each step because the player is gone after the hurt. The last
      // one kept is where the hurt player should appear, within 3 px for the movement of that
      // step.
      x = d.player->getX(true);
      y = d.player->getY(true);
      s.step(1);
    }
    if (invincible) {
      EXPECT_TRUE(d.player->isAlive());
      EXPECT_FALSE(s.played(496));
      EXPECT_TRUE(s.actors(kHurt).empty());
      continue;
    }
    ASSERT_FALSE(d.player->isAlive());
    Actor* hurt = s.actor(kHurt);
    ASSERT_NE(hurt, nullptr);
    EXPECT_NEAR(hurt->getX(), x, 3);
    EXPECT_NEAR(hurt->getY(), y, 3);
    EXPECT_LT(hurt->getXVelocity(), 0) << "pushed away from the facing";
    EXPECT_LT(hurt->getYVelocity(), 0) << "and up";
    EXPECT_EQ(hurt->getActorValue("Facing Right?"), Value(true));
    EXPECT_EQ(s.attribute("Player Health"), Value(2.0));
    const auto& sounds = s.sounds();
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const auto& p) { return p.soundID == 496 && p.channel == 2; }));
    EXPECT_FALSE(s.actors(kHit).empty());
  }
}

TEST(PlayerActor, TheFlickerHidesAndShowsEvery100msAndEndsAt1500ms) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{200, 200}}});
  Actor* p = s.actor(kPlayer);
  ASSERT_NE(p, nullptr);
  s.step(5);
  p->shout("_customEvent_Invincible");
  EXPECT_EQ(p->getActorValue("Invincible"), Value(true));
  EXPECT_NEAR(p->alpha(), 0, 1e-9);
  // Nine steps must leave the picture as it was and the tenth must switch it, which pins each
  // change to its exact step. The shout hides the player, so round 1 ends visible, round 2 hidden,
  // and round 15, being odd, ends visible just as the invincibility stops.
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE(k);
    s.step(9);
    EXPECT_NEAR(p->alpha(), k % 2 == 1 ? 0 : 1, 1e-9) << "still the phase before";
    EXPECT_EQ(p->getActorValue("Invincible"), Value(true));
    s.step(1);
    EXPECT_NEAR(p->alpha(), k % 2 == 1 ? 1 : 0, 1e-9);
  }
  EXPECT_EQ(p->getActorValue("Invincible"), Value(false));
}

TEST(PlayerActor, AReturningPlayerDamagesTheEnemyItTouchesWithin200ms) {
  Scenario s({.scene = 37, .attributes = {{"Player Health", Value(3)}}, .player = {{100, 200}}});
  s.step(30);
  Actor* w = s.create(kWalker, 300, 256, 1);
  // The second player is created on top of the walker, while the first stays away at x 100 and
  // takes no part in the contact.
  Actor* fresh = s.create(kPlayer, 280, 224, 1);
  fresh->shout("_customEvent_Invincible");
  // Five steps are 50 ms, well inside the window. The unchanged health then shows that the touch
  // hurt only the walker.
  s.step(5);
  EXPECT_FALSE(w->isAlive()) << "kill on touch";
  EXPECT_TRUE(fresh->isAlive()) << "invincible";
  EXPECT_EQ(s.attribute("Player Health"), Value(3));
}

}  // namespace player_actor_test
