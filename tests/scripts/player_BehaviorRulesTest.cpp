// The player's movement behaviours, rule by rule: a player actor in scene 8 with all but the
// behaviours under test switched off, its listeners called directly (or stepped where the
// engine's timing is the point), with the actor values and controls each rule reads.
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/CollisionPoint.h"
#include "engine/models/actor/Group.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "support/scenario/Scenario.h"

using kettrin::Engine;
using kettrin::models::Actor;
using kettrin::models::actor::Collision;
using kettrin::models::actor::CollisionPoint;
using kettrin::testing::Scenario;
using platform::Value;

namespace {

// The behaviours that rig() switches off before it enables those under test. A behaviour of the
// player that is missing from this list stays on in each test and can change the velocities and
// animations they check.
const char* const kRigBehaviors[] = {"On Ground",   "Animation Manager", "Walking",        "Jumping",
                                        "Falling",     "Slowdown",          "Knife Throw",    "Ride Platforms",
                                        "Smooth Camera", "Camera Follow Player", "Always Simulate", "Pause Game",
                                        "Die in Pit", "ActorEvents_480"};

// Each test calls rig() first, since p is null until then. It then sets the actor values and
// script fields a rule reads, triggers the rule through collide(), press() or update(), and reads
// the outcome from the actor or from the script's fields.
class PlayerRules : public ::testing::Test {
 protected:
  Scenario s{{.scene = 8}};
  Actor* p = nullptr;

  // A player high in the air over the floor with only the named behaviours on.
  void rig(std::initializer_list<const char*> on) {
    p = s.create(480, 300, 40, 1);
    ASSERT_NE(p, nullptr);
    // Everything goes off before the named ones come on; the other way round, this loop would
    // switch them off again.
    for (const char* name : kRigBehaviors) p->disableBehavior(name);
    for (const char* name : on) p->enableBehavior(name);
  }
  // Runs just the update listeners with the 10 ms of one step. No physics follows, so positions
  // stay put and velocities and forces remain as the behaviours left them.
  void update() { Engine::invokeListeners2(p->whenUpdatedListeners, 10.0); }
  // A control pressed or released and handed to the input system as a step would take it,
  // without running the step.
  void press(const char* control) {
    s.press(control);
    // An infinite time bound leaves no queued key waiting for a later step, so the next update()
    // already sees the control.
    kettrin::Input::deliverKeys(std::numeric_limits<double>::infinity());
  }
  void release(const char* control) {
    s.release(control);
    kettrin::Input::deliverKeys(std::numeric_limits<double>::infinity());
  }
  // Hands the record straight to the listeners, so a test decides on its normals and flags without
  // bringing two bodies together.
  void collide(const std::shared_ptr<Collision>& c) { Engine::invokeListeners2(p->collisionListeners, c); }
  void set(const char* name, const Value& v) { p->setActorValue(name, v); }
  Value field(const char* behavior, const char* name) { return s.script(p, behavior)->getField(name); }
  void setField(const char* behavior, const char* name, const Value& v) { s.script(p, behavior)->setField(name, v); }
  double vx() const { return p->getXVelocity(); }
  Value category() { return field("Animation Manager", "_CurrentCategory"); }
  void loop(const char* animation, const char* cat) {
    p->say("Animation Manager", "_customBlock_LoopAnim", {Value(animation), Value(cat)});
  }
};

// ---- animation manager ----

TEST_F(PlayerRules, TheAnimationManagerRanksRequestsByCategory) {
  rig({"Animation Manager"});
  struct Case {
    const char* current;
    const char* animation;
    const char* category;
    bool shown;
  };
  // Together the cases give the order "Falling", "Jumping", "Walking", highest first. A request is
  // shown if it ranks at least as high as the current category, and an unknown current category
  // blocks nothing known.
  const Case cases[] = {
      {"Walking", "Jump Right", "Jumping", true},    // above the current one
      {"Jumping", "Walk Right", "Walking", false},   // below it
      {"Falling", "Jump Right", "Jumping", false},   // "Jumping" stands after "Falling"
      {"Walking", "Walk Right", "Walking", true},    // the current category itself
      {"Walking", "Walk Right", "Dancing", false},   // unknown, while the current one is known
      {"Dancing", "Walk Right", "Walking", true},    // the current one is unknown
      {"", "Fall Right", "Falling", true},           // none active
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " <- " + c.category);
    // No case asks for "Idle Left", so finding it afterwards proves that the request was refused.
    p->setAnimation("Idle Left");
    setField("Animation Manager", "_CurrentCategory", Value(c.current));
    loop(c.animation, c.category);
    EXPECT_EQ(p->getAnimation(), c.shown ? c.animation : "Idle Left");
    // A refused request must leave the category alone too, or a later request would be ranked
    // against an animation that is not showing.
    EXPECT_EQ(category(), Value(c.shown ? c.category : c.current));
  }
}

TEST_F(PlayerRules, TheAnimationManagerClearsOnlyItsOwnCategoryAndShowsTheDefaultWhenNoneIsActive) {
  rig({"Animation Manager"});
  setField("Animation Manager", "_CurrentCategory", Value("Falling"));
  // The current category is "Falling", so a request to clear "Jumping" has no effect; a behaviour
  // that ends late cannot clear the category another one has taken since.
  p->say("Animation Manager", "_customBlock_ClearAnimCat", {Value("Jumping")});
  EXPECT_EQ(category(), Value("Falling"));
  EXPECT_EQ(p->say("Animation Manager", "_customBlock_GetCat"), Value("Falling"));
  EXPECT_EQ(p->say("Animation Manager", "_customBlock_CategorySameAs", {Value("Falling")}), Value(true));

  // While a category is active the default animation stays away.
  p->setAnimation("Fall Right");
  update();
  EXPECT_EQ(p->getAnimation(), "Fall Right");
  p->say("Animation Manager", "_customBlock_ClearAnimCat", {Value("Falling")});
  EXPECT_EQ(category(), Value(""));
  set("Facing Right?", Value(false));
  // With the category empty, an update picks the idle animation from "Facing Right?".
  update();
  EXPECT_EQ(p->getAnimation(), "Idle Left");
  set("Facing Right?", Value("true"));
  // The text "true" counts as true here, just like the boolean.
  update();
  EXPECT_EQ(p->getAnimation(), "Idle Right");
}

TEST_F(PlayerRules, AnAnimationPlayedOnceHoldsOffEveryRequestUntilItEnds) {
  rig({"Animation Manager"});
  setField("Animation Manager", "_CurrentCategory", Value("Walking"));
  p->say("Animation Manager", "_customBlock_PlayOnce", {Value("Throw Right")});
  // Dropped and not queued: neither the animation nor the category changes, and the request does
  // not come back after the throw.
  loop("Fall Right", "Ground Pounding");
  EXPECT_EQ(p->getAnimation(), "Throw Right");
  EXPECT_EQ(category(), Value("Walking"));
  // 3 frames of 80 ms; the manager hears requests again in the first step after the end.
  ASSERT_TRUE(s.stepUntil([&] { return !field("Animation Manager", "_PlayingOneTime").boolValue(); }, 40));
  // The animation takes 240 ms, or 24 steps, so the limit of 40 above leaves some room. "Jumping"
  // outranks the "Walking" that is still current and is therefore shown.
  loop("Jump Right", "Jumping");
  EXPECT_EQ(p->getAnimation(), "Jump Right");
}

// ---- ground test ----

std::shared_ptr<Collision> groundRecord(std::initializer_list<double> normalsY, bool fromBottom = false) {
  // Builds a contact record with one point per given normal. An empty list gives an empty vector,
  // not a null one, and otherActor stays unset unless the caller fills it in.
  auto c = std::make_shared<Collision>();
  c->points = std::make_shared<std::vector<std::shared_ptr<CollisionPoint>>>();
  // The third argument stays 0, so the cases differ in the vertical part of the normal alone.
  for (double ny : normalsY) c->points->push_back(std::make_shared<CollisionPoint>(1, 1, 0, ny));
  c->thisFromBottom = fromBottom;
  return c;
}

TEST_F(PlayerRules, TheGroundTestCountsVerticalNormalsAndBottomContacts) {
  rig({"On Ground"});
  struct Case {
    const char* what;
    std::shared_ptr<Collision> c;
    bool grounded;
  };
  auto sensor = groundRecord({1.0}, true);
  // A normal of 1.0 and the bottom flag would each count as ground, so the refusal can come only
  // from the sensor flag.
  sensor->thisCollidedWithSensor = true;
  // The limits differ by sign: 0.05 itself counts while -0.05 does not, and only values below it
  // do. A bottom contact counts whatever its normals, even with no points at all.
  const Case cases[] = {
      {"normal 0.05", groundRecord({0.05}), true},
      {"normal 0.049", groundRecord({0.049}), false},
      {"normal 0.049 from the bottom", groundRecord({0.049}, true), true},
      {"normal -0.05", groundRecord({-0.05}), false},
      {"normal -0.051 (a ceiling)", groundRecord({-0.051}), true},
      {"a wall", groundRecord({0.0}), false},
      {"a later point counts", groundRecord({0.0, 0.3}), true},
      {"no points, from the bottom", groundRecord({}, true), true},
      {"a sensor", sensor, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    collide(c.c);
    // The collision only sets a latch; the actor value changes when the next update publishes it.
    update();
    EXPECT_EQ(p->getActorValue("On Ground?"), Value(c.grounded));
    // The latch is cleared by the step that published it.
    update();
    EXPECT_EQ(p->getActorValue("On Ground?"), Value(false));
  }
}

TEST_F(PlayerRules, TheGroundTestsFiltersByTilesAndByTheTextFormOfGroups) {
  rig({"On Ground"});
  Actor* walker = s.create(567, 600, 40);
  ASSERT_NE(walker, nullptr);
  const std::string groupText = walker->getGroup()->toString();
  // The filter compares this text, so a renamed or renumbered group should stop the test here and
  // not in a puzzling case below.
  ASSERT_EQ(groupText, "[Group 7,Enemies]");
  auto onWalker = [&] {
    // This record is ground by its normal and by the bottom flag, so a result of false has to come
    // from a filter.
    auto c = groundRecord({0.5}, true);
    c->otherActor = walker;
    c->otherShape = walker->body != nullptr ? walker->body->getFixtureList() : nullptr;
    return c;
  };
  struct Case {
    const char* what;
    Value excluded;
    bool limitToTiles;
    bool grounded;
  };
  // An excluded entry matches only as the full text of the group: the bare ID 7 and an entry with
  // no value exclude nothing.
  const Case cases[] = {
      {"nothing excluded", Value(), false, true},
      {"its group's text form", Value::list({Value("[Group 1,Terrain]"), Value(groupText)}), false, false},
      {"only its group's ID", Value::list({Value(7)}), false, true},
      {"an entry with no value", Value::list({Value()}), false, true},
      {"tiles only", Value(), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both filters are set again for each case because all cases share one player and its script.
    setField("On Ground", "_ExcludedGroups", c.excluded);
    setField("On Ground", "_LimitToTiles", Value(c.limitToTiles));
    collide(onWalker());
    // This update also clears the latch, so no contact carries over into the next case.
    update();
    EXPECT_EQ(p->getActorValue("On Ground?"), Value(c.grounded));
  }
}

// ---- walking and slowdown ----

TEST_F(PlayerRules, WalkingPushesOnlyBelowTheTopSpeedAndLimitsIt) {
  // Walking's animations go through the Animation Manager, so it has to be on for "Walk Right" to
  // appear.
  rig({"Animation Manager", "Walking"});
  press("Right");
  set("On Ground?", Value(true));
  struct Case {
    double vx;
    bool limit;
    double force;
    double vxAfter;
  };
  // The top speed is 20 and the push 85. At 19.99 it still pushes, at 20 no longer. With the limit
  // on, 25 is cut to 20, but -30 stays, as it runs against the held direction, and is still
  // pushed.
  const Case cases[] = {
      {20, false, 0, 20}, {19.99, false, 85, 19.99}, {25, false, 0, 25}, {25, true, 0, 20}, {-30, true, 85, -30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vx);
    setField("Walking", "_LimitSpeed", Value(c.limit));
    // No physics step runs here to clear the force, so without this each case would also see the
    // push of the one before.
    p->body->m_force.setZero();
    p->setXVelocity(c.vx);
    update();
    EXPECT_DOUBLE_EQ(p->body->m_force.x, c.force);
    // Nothing turns the force into motion here, so a changed velocity can only be the work of the
    // limit.
    EXPECT_DOUBLE_EQ(vx(), c.vxAfter);
    EXPECT_EQ(p->getActorValue("Facing Right?"), Value(true));
    EXPECT_EQ(p->getAnimation(), "Walk Right");
  }
  EXPECT_EQ(p->say("Walking", "_customBlock_GetMaxWalkSpeed"), Value(20));
}

TEST_F(PlayerRules, WalkingStopsForItsStatusesAndBothControlsHeld) {
  rig({"Animation Manager", "Walking"});
  // An active category keeps the manager's idle default away, so "Fall Left" stays unless Walking
  // itself changes something.
  setField("Animation Manager", "_CurrentCategory", Value("Walking"));
  // The field lists names of actor values; one of them being true is enough to stop the push, the
  // turn and the animation.
  setField("Walking", "_DisableStatuses", Value::list({Value("Is Ducking?")}));
  set("Is Ducking?", Value(true));
  set("Facing Right?", Value(false));
  p->setAnimation("Fall Left");
  press("Right");
  update();
  EXPECT_EQ(p->body->m_force.x, 0);
  EXPECT_EQ(p->getActorValue("Facing Right?"), Value(false));
  EXPECT_EQ(p->getAnimation(), "Fall Left");

  set("Is Ducking?", Value(false));
  // "Right" is still down from above, so both directions are held from here on.
  press("Left");
  set("On Ground?", Value(false));
  update();
  EXPECT_EQ(p->getAnimation(), "Fall Left") << "both held in the air: nothing";
  set("On Ground?", Value(true));
  update();
  EXPECT_EQ(p->body->m_force.x, 0);
  EXPECT_EQ(p->getAnimation(), "Idle Left") << "both held on the ground: idle, facing kept";
}

TEST_F(PlayerRules, PushingABlockShowsThePushAnimationUntil100msAfterTheLastContact) {
  rig({"Animation Manager", "Walking"});
  Actor* block = s.create(482, 100, 40);
  ASSERT_NE(block, nullptr);
  set("On Ground?", Value(true));
  press("Left");
  auto touch = [&](Actor* other) {
    auto c = std::make_shared<Collision>();
    // The contact is on the player's left, the side the held control pushes towards.
    c->otherActor = other;
    c->thisFromLeft = true;
    collide(c);
  };
  // Other actors never count.
  touch(s.create(567, 600, 40));
  EXPECT_EQ(field("Walking", "_PushingBlock"), Value(false));

  // The player's own start-up task (its 200 ms kill-on-touch window) ends first.
  s.step(21);
  set("On Ground?", Value(true));
  // Counted only after that start-up task is gone; if it ended during the loop, its loss would
  // hide the reset task that the contacts add.
  const std::size_t tasksBefore = s.engine().tasks->size();
  // 30 steps are 300 ms, three times the delay, so the flag lasts only if each contact restarts
  // the task.
  for (int i = 0; i < 30; ++i) {
    touch(block);
    s.step();
    set("On Ground?", Value(true));
  }
  EXPECT_EQ(s.engine().tasks->size(), tasksBefore + 1) << "one reset task, restarted by every contact";
  EXPECT_EQ(field("Walking", "_PushingBlock"), Value(true));
  update();
  EXPECT_EQ(p->getAnimation(), "Push Left");
  // One last contact fixes the moment from which the delay is counted.
  touch(block);
  int steps = 0;
  // The bound of 50 makes a flag that never clears fail the check below, where the loop would
  // otherwise run forever.
  while (field("Walking", "_PushingBlock") == Value(true) && steps < 50) {
    s.step();
    set("On Ground?", Value(true));
    ++steps;
  }
  EXPECT_EQ(steps, 10) << "100 ms after the last contact";
  // "Left" is still held, so the end of the push leads back to walking and not to idle.
  update();
  EXPECT_EQ(p->getAnimation(), "Walk Left");

  // In the air a contact ends the push at once.
  touch(block);
  EXPECT_EQ(field("Walking", "_PushingBlock"), Value(true));
  set("On Ground?", Value(false));
  // The push ends in this call, without waiting for the reset task or an update.
  touch(block);
  EXPECT_EQ(field("Walking", "_PushingBlock"), Value(false));
}

TEST_F(PlayerRules, SlowToMaxBrakesOnlyAboveTheTopSpeed) {
  rig({"Walking"});
  // The factor multiplies the speed and does not clamp it: 20.5 * 0.9 = 18.45 ends below the top
  // speed of 20. Exactly 20 is left alone, and the rule holds in both directions.
  for (auto [before, after] : {std::pair{-25.0, -22.5}, {-20.0, -20.0}, {20.5, 18.45}}) {
    p->setXVelocity(before);
    p->say("Walking", "_customBlock_SlowToMax", {Value(0.9)});
    EXPECT_DOUBLE_EQ(vx(), after);
  }
}

TEST_F(PlayerRules, SlowdownPicksItsFactorByGroundControlsAndDucking) {
  rig({"Walking", "Slowdown"});
  // Walking answers SlowToMax but moves nothing of its own here.
  setField("Walking", "_PreventWalking", Value(true));
  struct Case {
    const char* what;
    Value onGround;
    const char* key;
    bool ducking;
    bool sliding;
    double before, after;
  };
  // The factors are 0.9 on the ground, 0.99 in the air, and 0.975 when ducking or with a direction
  // held in the air. Ducking gives 0.975 on the ground as well, and slope sliding turns the
  // braking off. With a direction held on the ground, only speed above the top of 20 is braked: 25
  // * 0.9 = 22.5.
  const Case cases[] = {
      {"ground, no key", Value(true), nullptr, false, false, 10, 9},
      {"ground as text", Value("true"), nullptr, false, false, 10, 9},
      {"air, no key", Value(false), nullptr, false, false, 10, 9.9},
      {"ground, Right, below the top speed", Value(true), "Right", false, false, 10, 10},
      {"ground, Right, above it", Value(true), "Right", false, false, 25, 22.5},
      {"air, Left", Value(false), "Left", false, false, 10, 9.75},
      {"air, Left, moving right", Value(false), "Left", false, false, -10, -9.75},
      {"ground, ducking", Value(true), nullptr, true, false, 10, 9.75},
      {"air, ducking", Value(false), nullptr, true, false, 10, 9.75},
      {"slope sliding", Value(true), nullptr, false, true, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.key) press(c.key);
    set("On Ground?", c.onGround);
    set("Is Ducking?", Value(c.ducking));
    set("Is Slope Sliding?", Value(c.sliding));
    // Set after the key and the statuses, directly before the update, so exactly one braking is
    // measured.
    p->setXVelocity(c.before);
    update();
    EXPECT_NEAR(vx(), c.after, 1e-9);
    // A key left down would make the next case brake as if a direction were held.
    if (c.key) release(c.key);
  }
  // Two steps on the ground: 10, 9, 8.1.
  set("Is Slope Sliding?", Value(false));
  set("Is Ducking?", Value(false));
  set("On Ground?", Value(true));
  // Each update works on what the last one left, so the speed shrinks by a factor and not by a
  // fixed amount.
  p->setXVelocity(10);
  update();
  update();
  EXPECT_NEAR(vx(), 8.1, 1e-9);
}

// ---- jumping: air braking ----

TEST_F(PlayerRules, AirBrakingTakesTwoThirdsEvery150ms) {
  rig({"Jumping"});
  set("On Ground?", Value(false));
  p->setXVelocity(12);
  std::vector<double> seen;
  for (int i = 0; i < 17; ++i) {
    // Full steps are needed here because the pause between two brakings runs on the engine's time,
    // which update() does not advance.
    s.step();
    seen.push_back(vx());
  }
  // One third is left each time: 12 becomes 4 in the first step, then 4/3 in step 16, which is 15
  // steps or 150 ms later.
  EXPECT_NEAR(seen[0], 4, 1e-9) << "at once";
  EXPECT_NEAR(seen[14], 4, 1e-9) << "not again during the pause";
  EXPECT_NEAR(seen[15], 4.0 / 3, 1e-9) << "again 150 ms later";
  EXPECT_NEAR(seen[16], 4.0 / 3, 1e-9);

  // A direction held: no braking.
  press("Right");
  p->setXVelocity(12);
  // The last braking came in step 16, so the next would fall in step 31. These 20 steps follow the
  // 17 above and run past it, so a braking would show.
  s.step(20);
  EXPECT_NEAR(vx(), 12, 1e-9);
}

// ---- falling ----

TEST_F(PlayerRules, FallingNeedsADescentAwayFromTheGroundLevelAndNoWallSlide) {
  rig({"Animation Manager", "Falling"});
  set("On Ground?", Value(false));
  struct Case {
    const char* what;
    double oldY, y;
    bool wallSliding;
    bool falling;
  };
  // Larger y is lower, so a fall needs y above the old value. The last two cases descend alike and
  // differ by one pixel: y 3 is still too close to the ground level, y 4 is not.
  const Case cases[] = {
      {"lower than before", 100, 110, false, true},
      {"level", 110, 110, false, false},
      {"rising", 120, 110, false, false},
      {"sliding down a wall", 100, 110, true, false},
      {"within 3 px of the ground level", -10, 3, false, false},
      {"just past it", -10, 4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, so that a fall found in one case does not count in the next.
    setField("Falling", "_CanFall", Value(false));
    // Each update in the air overwrites the old y with the current one, so the height before the
    // move has to be put back by hand.
    setField("Falling", "_OldY", Value(c.oldY));
    set("Is Wall Sliding?", Value(c.wallSliding));
    p->setY(c.y);
    update();
    EXPECT_EQ(p->getActorValue("Is Falling?"), Value(c.falling));
    // The second case starts with the "Falling" category of the first and ends with none, so the
    // behaviour also clears it in the air once the fall is over.
    EXPECT_EQ(category(), Value(c.falling ? "Falling" : ""));
    EXPECT_EQ(field("Falling", "_OldY"), Value(c.y));
  }
  // On the ground: the category goes, "Is Falling?" and "Old Y" stay.
  setField("Animation Manager", "_CurrentCategory", Value("Falling"));
  set("Is Falling?", Value(true));
  set("On Ground?", Value(true));
  update();
  EXPECT_EQ(category(), Value(""));
  EXPECT_EQ(p->getActorValue("Is Falling?"), Value(true));
}

// ---- always simulate ----

TEST_F(PlayerRules, AlwaysSimulateKeepsTheActorUpdatedAndCanMakeItABullet) {
  // Even Always Simulate is switched off here, but disabling it does not undo what its start
  // already set on the actor.
  rig({});
  EXPECT_TRUE(p->alwaysSimulates()) << "started with the player";
  // The body is no bullet by default, so the change below is due to the field.
  EXPECT_FALSE(p->body->isBullet());
  kettrin::behavior::Script* script = s.script(p, "Always Simulate");
  script->setField("_ContinuousCollision", Value(true));
  // The field is read during init(), so it has to be set before this call; no update is needed for
  // it to reach the body.
  script->init();
  EXPECT_TRUE(p->body->isBullet());
}

}  // namespace
