// The flicker's blink times, the fade after a time, and the burst of fragments and the
// explosion when an actor carrying "Explode On Death" ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/models/Actor.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/behavior/Script.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace effects_test {

constexpr int kPlainType = 536;

// The step counts (of 10 ms from the event) at which the actor's opacity starts to fall.
std::vector<int> blinkStarts(Scenario& s, Actor* a, int steps) {
  std::vector<int> out;
  double last = a->alpha();
  bool falling = false;
  for (int i = 1; i <= steps; ++i) {
    s.step();
    const double now = a->alpha();
    // A blink may begin a step before the previous one's fade back has quite reached 1: the
    // fade back is a task made by the blink, which first counts in the next step.
    const bool fallsNow = now < last - 1e-6;
    if (fallsNow && !falling) out.push_back(i);
    falling = fallsNow;
    last = now;
  }
  return out;
}

struct FlickerCase {
  const char* what;
  std::vector<std::pair<std::string, Value>> fields;
  std::vector<int> blinks;  // in steps after the event, each give or take one
  int endStep;
};

TEST(Flicker, BlinksAtItsTimesAndEndsWithItsFlickerTime) {
  const FlickerCase cases[] = {
      {"defaults", {}, {25, 50, 75}, 100},
      {"Flicker Time 2, 3 flickers", {{"_FlickerTime", Value(2)}, {"_NumberofFlickers", Value(3)}}, {50, 100, 150}, 200},
  };
  for (const FlickerCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s({.scene = 36});
    Actor* a = s.create(kPlainType, 100, 100);
    auto* flicker = s.attach(a, "Flicker On Collision", "scripts.Design_389_389_FlickerOnCollision", c.fields);
    ASSERT_NE(flicker, nullptr);
    a->shout("_customEvent_Flicker");
    EXPECT_EQ(flicker->getField("_Flickering"), Value(true));
    a->shout("_customEvent_Flicker");  // ignored while one runs
    std::vector<int> starts = blinkStarts(s, a, c.endStep - 2);
    ASSERT_EQ(starts.size(), c.blinks.size()) << ::testing::PrintToString(starts);
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], c.blinks[i], 1);
    EXPECT_EQ(flicker->getField("_Flickering"), Value(true));
    s.step(4);
    EXPECT_EQ(flicker->getField("_Flickering"), Value(false)) << "over at the flicker time";
    EXPECT_NEAR(a->alpha(), 1, 1e-6);
    a->shout("_customEvent_Flicker");
    EXPECT_EQ(flicker->getField("_Flickering"), Value(true)) << "a new flicker may start";
  }
}

TEST(Flicker, WithoutFadeEachBlinkIsAtOnce) {
  Scenario s({.scene = 36});
  Actor* a = s.create(kPlainType, 100, 100);
  s.attach(a, "Flicker On Collision", "scripts.Design_389_389_FlickerOnCollision",
           {{"_Fade", Value(false)}, {"_FlickerOpacity", Value(40)}});
  a->shout("_customEvent_Flicker");
  // The opacity only ever holds "Flicker Opacity" / 100 or 1; each low spell lasts half a
  // "Flicker Length" (125 ms), from 250, 500 and 750 ms.
  std::vector<int> lowFrom, lowSteps;
  bool low = false;
  for (int i = 1; i <= 98; ++i) {
    s.step();
    const double now = a->alpha();
    const bool isLow = std::abs(now - 0.4) < 1e-6;
    ASSERT_TRUE(isLow || std::abs(now - 1) < 1e-6) << "step " << i << ": " << now;
    if (isLow && !low) {
      lowFrom.push_back(i);
      lowSteps.push_back(0);
    }
    if (isLow) ++lowSteps.back();
    low = isLow;
  }
  ASSERT_EQ(lowFrom.size(), 3u) << ::testing::PrintToString(lowFrom);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(lowFrom[i], 25 * (i + 1), 1);
    EXPECT_NEAR(lowSteps[i], 12.5, 1);
  }
}

TEST(FadeAfterTime, FadesAfterItsWaitAndRecycles) {
  Scenario s({.scene = 36});
  Actor* a = s.create(kPlainType, 100, 100);
  s.attach(a, "Fade After Time", "scripts.Design_236_236_FadeAfterTime");
  s.step(95);
  EXPECT_NEAR(a->alpha(), 1, 1e-6);
  s.step(55);
  EXPECT_LT(a->alpha(), 0.6);
  EXPECT_TRUE(a->isAlive());
  s.step(55);
  EXPECT_FALSE(a->isAlive()) << "recycled at 2 s";

  // Another type: the recycled actor above would come back from its pool with its behaviours.
  Actor* never = s.create(635, 100, 100);
  auto* fade = s.attach(never, "Fade After Time", "scripts.Design_236_236_FadeAfterTime",
                        {{"_TimetoFadeAfter", Value(-1)}, {"_KillAfterFade", Value(false)}});
  s.step(300);
  EXPECT_NEAR(never->alpha(), 1, 1e-6) << "a negative wait starts nothing";
  never->shout("_customEvent_Fade");
  s.step(150);
  EXPECT_NEAR(never->alpha(), 0, 1e-6);
  EXPECT_TRUE(never->isAlive()) << "kept without \"Kill After Fade\"";
  EXPECT_EQ(fade->getField("_Fading"), Value(true));
}

TEST(ExplodeOnDeath, FragmentsAndTheExplosionStartAtTheCentre) {
  Scenario s({.scene = 36});
  const int fragmentType = 989, explosionType = 715;
  Actor* a = s.create(kPlainType, 200, 100);
  const double cx = a->getXCenter(), cy = a->getYCenter();
  s.attach(a, "Explode On Death", "scripts.Design_234_234_ExplodeOnDeath",
           {{"_FragmentActorType", Value(kettrin::behavior::Script::getActorType(fragmentType))},
            {"_NumberofFragments", Value(2.9)},
            {"_ExplosionActorType", Value(kettrin::behavior::Script::getActorType(explosionType))}});
  const std::size_t fragmentsBefore = s.actors(fragmentType).size();
  kettrin::behavior::Script::recycleActor(a);
  std::vector<Actor*> fragments = s.actors(fragmentType);
  ASSERT_EQ(fragments.size(), fragmentsBefore + 2) << "the whole part of 2.9";
  for (std::size_t i = fragmentsBefore; i < fragments.size(); ++i) {
    Actor* f = fragments[i];
    EXPECT_NEAR(f->getX() + f->getWidth() / 2, cx, 1);
    EXPECT_NEAR(f->getY() + f->getHeight() / 2, cy, 1);
    const double speed = std::hypot(f->getXVelocity(), f->getYVelocity());
    EXPECT_GE(speed, 5 - 1e-9);
    EXPECT_LT(speed, 15);
  }
  Actor* explosion = s.actors(explosionType).back();
  EXPECT_NEAR(explosion->getX() + explosion->getWidth() / 2, cx, 1);

  Actor* off = s.create(kPlainType, 200, 100);
  s.attach(off, "Explode On Death", "scripts.Design_234_234_ExplodeOnDeath",
           {{"_ExplosionActorType", Value(kettrin::behavior::Script::getActorType(explosionType))}});
  off->disableBehavior("Explode On Death");
  const std::size_t explosions = s.actors(explosionType).size();
  kettrin::behavior::Script::recycleActor(off);
  EXPECT_EQ(s.actors(explosionType).size(), explosions) << "a disabled behaviour does nothing";
}

}  // namespace effects_test
