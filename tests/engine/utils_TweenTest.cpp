/*
 * Steps tweens through TweenManager by hand and checks their values, flags, callbacks and places
 * in the manager's two static lists. Starting a tween lists it in activeObjects, and update walks
 * that list from its end to its start. A tween that reaches its duration sets its flags, runs its
 * update and then its completion callback, and moves to finishedObjects, which the following
 * update empties. Many tests restart, cancel or finish tweens from inside those callbacks, where
 * the list changes during the walk. The last ones reach the same fields and functions by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenFloat2.h"
#include "engine/utils/motion/TweenManager.h"
#include "engine/utils/motion/TweenTimer.h"
#include "platform/runtime/ClassRegistry.h"

using namespace kettrin::utils::motion;

namespace {

// The lists are static and outlast a test, so they are emptied before and after it; otherwise one
// test's tweens could be stepped by the next.
class Tweens : public ::testing::Test {
 protected:
  void SetUp() override { TweenManager::resetStatics(); }
  void TearDown() override { TweenManager::resetStatics(); }

  // Counts instead of searching, because a tween listed twice would be advanced twice per step and
  // a plain search would not show it.
  static int listedCount(const TweenObject* t) {
    return static_cast<int>(std::count(TweenManager::activeObjects.begin(), TweenManager::activeObjects.end(), t));
  }
  static bool isFinishedListed(const TweenObject* t) {
    return std::find(TweenManager::finishedObjects.begin(), TweenManager::finishedObjects.end(), t) !=
           TweenManager::finishedObjects.end();
  }
};

// Records the progress arguments a tween asks for.
struct EasingRecorder : EasingFunction {
  // Mutable because apply is const and still has to record. Returning t unchanged makes the curve
  // linear.
  mutable std::vector<double> seen;
  double apply(double t) const override {
    seen.push_back(t);
    return t;
  }
};

}  // namespace

TEST_F(Tweens, LinearZeroToHundredOverFiftyMsInTenMsSteps) {
  TweenFloat t;
  std::vector<double> values;
  std::vector<std::string> events;
  t.doOnUpdate([&] {
    values.push_back(t.value);
    // The flags are already set when the last update callback runs, so a callback can tell the
    // final update from the earlier ones.
    events.push_back(t.finished && !t.active ? "update-final" : "update");
  });
  t.doOnComplete([&] { events.push_back("complete"); });
  t.tween(0, 100, Easing::linear, 50);
  // Starting sets the start value at once but does not count as an update.
  EXPECT_EQ(t.value, 0);
  EXPECT_FALSE(t.updated);
  // Five steps of 10 over 50 ms give the fractions 0.2, 0.4, 0.6, 0.8 and 1, hence 20 to 100.
  for (int i = 0; i < 5; ++i) TweenManager::update(10);
  EXPECT_EQ(values, (std::vector<double>{20, 40, 60, 80, 100}));
  EXPECT_EQ(events, (std::vector<std::string>{"update", "update", "update", "update", "update-final", "complete"}));
  EXPECT_TRUE(t.finished);
  EXPECT_TRUE(t.updated);
  EXPECT_TRUE(isFinishedListed(&t));
  EXPECT_EQ(listedCount(&t), 0);
  // One more step clears updated and empties the finished list, while finished stays true and no
  // callback runs again.
  TweenManager::update(10);
  EXPECT_FALSE(t.updated);
  EXPECT_TRUE(t.finished);
  EXPECT_TRUE(TweenManager::finishedObjects.empty());
  EXPECT_EQ(values.size(), 5u);
}

TEST_F(Tweens, TimeIsClampedToTheDurationAndTheLastFractionIsExactlyOne) {
  // Declared before the tween, so the curve outlives the tween that uses it.
  EasingRecorder curve;
  TweenFloat t;
  t.tween(0, 1, &curve, 25);
  TweenManager::update(10);
  EXPECT_EQ(t.time, 10);
  TweenManager::update(10);
  // The third step would reach 30 and is cut to 25. The fraction is then 25/25, exactly 1, where
  // 30/25 would overshoot the end value. The three recorded fractions also show that starting does
  // not call the curve.
  TweenManager::update(10);
  EXPECT_EQ(t.time, 25);
  EXPECT_EQ(curve.seen, (std::vector<double>{0.4, 0.8, 1.0}));
  EXPECT_TRUE(t.finished);
}

TEST_F(Tweens, NullEasingMeansLinearAndTwoValuesShareOneProgress) {
  TweenFloat2 t;
  // A null curve is replaced by the linear one on starting. At 10 of 40 ms the progress is 0.25,
  // which takes 0 to 10 to 2.5 and 100 to 0 down to 75.
  t.tween(0, 10, 100, 0, nullptr, 40);
  EXPECT_EQ(t.easing, Easing::linear);
  TweenManager::update(10);
  EXPECT_EQ(t.value1, 2.5);
  EXPECT_EQ(t.value2, 75);
}

TEST_F(Tweens, DurationZeroCompletesInsideTweenWithTheCallbacksPresentThen) {
  TweenFloat t;
  int updates = 0, completes = 0, chained = 0;
  t.doOnUpdate([&] { ++updates; }).doOnComplete([&] { ++completes; });
  // With duration 0 the tween has completed before tween returns. The callback chained behind it
  // arrives too late and does not run, neither now nor in the next step; the one set beforehand
  // has run.
  t.tween(3, 9, Easing::linear, 0).doOnComplete([&] { ++chained; });
  EXPECT_TRUE(t.finished);
  EXPECT_FALSE(t.active);
  // Zero is stored as 1, which keeps time divided by duration defined.
  EXPECT_EQ(t.duration, 1);
  EXPECT_EQ(t.value, 9);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(completes, 0 + 1);
  EXPECT_EQ(chained, 0);
  EXPECT_TRUE(isFinishedListed(&t));
  TweenManager::update(10);
  EXPECT_EQ(chained, 0);
  EXPECT_FALSE(t.updated);
}

TEST_F(Tweens, NegativeDurationCompletesInTheFirstStepWithItsEndValue) {
  TweenFloat t;
  t.tween(0, 5, Easing::quadIn, -20);
  // A negative duration is kept as given, unlike zero. Time cut to -20 over -20 is the fraction 1,
  // hence the end value 5; an uncut 10 over -20 would be -0.5, squared 0.25, and give 1.25.
  EXPECT_EQ(t.duration, -20);
  TweenManager::update(10);
  EXPECT_TRUE(t.finished);
  EXPECT_EQ(t.value, 5);
}

TEST_F(Tweens, TimerCompletesInItsFiftiethStepAndTimerZeroAtOnce) {
  int done = 0;
  auto timer = TweenManager::timer(500);
  timer->doOnComplete([&] { ++done; });
  // 49 steps make 490 of the 500 ms, so the fiftieth is the one that completes.
  for (int i = 0; i < 49; ++i) TweenManager::update(10);
  EXPECT_EQ(done, 0);
  TweenManager::update(10);
  EXPECT_EQ(done, 1);
  auto zero = TweenManager::timer(0);
  EXPECT_TRUE(zero->finished);
}

TEST_F(Tweens, TimerRunsWithoutTheCallerKeepingIt) {
  int done = 0;
  // The returned timer is dropped at once, so the manager itself has to keep it alive until it is
  // retired.
  TweenManager::timer(20)->doOnComplete([&] { ++done; });
  TweenManager::update(10);
  TweenManager::update(10);
  EXPECT_EQ(done, 1);
  TweenManager::update(10);  // retired and let go
  EXPECT_TRUE(TweenManager::activeObjects.empty());
}

TEST_F(Tweens, PausedStepsChangeNothing) {
  TweenFloat t;
  int updates = 0;
  t.doOnUpdate([&] { ++updates; });
  t.tween(0, 100, Easing::linear, 100);
  TweenManager::update(10);
  t.paused = true;
  TweenManager::update(10);
  TweenManager::update(10);
  EXPECT_EQ(t.time, 10);
  EXPECT_EQ(updates, 1);
  t.paused = false;
  // Time goes on from 10 to 20; the two paused steps are not made up for, which would have given
  // 40.
  TweenManager::update(10);
  EXPECT_EQ(t.time, 20);
  EXPECT_EQ(t.value, 20);
}

TEST_F(Tweens, CancelAndFinish) {
  TweenFloat t;
  int updates = 0, completes = 0;
  t.doOnUpdate([&] { ++updates; }).doOnComplete([&] { ++completes; });

  // cancel of a paused running tween: idle, not paused, value kept, no callback
  t.tween(0, 100, Easing::linear, 100);
  TweenManager::update(10);
  t.paused = true;
  TweenManager::cancel(&t);
  // One check for four flags: the expression is false only when each of them is false.
  EXPECT_FALSE(t.active || t.paused || t.updated || t.finished);
  EXPECT_EQ(t.value, 10);
  EXPECT_EQ(listedCount(&t), 0);
  EXPECT_EQ(updates, 1);

  // finish: one update to the end with both callbacks, then the finished list
  t.tween(0, 100, Easing::linear, 100);
  // Jumps from 0 to 100 in one update, so updates goes from 1 to 2 and completes from 0 to 1.
  TweenManager::finish(&t);
  EXPECT_EQ(t.value, 100);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(isFinishedListed(&t));

  // cancel and finish of a tween that is not running change nothing
  TweenManager::cancel(&t);
  // Still finished from the call above: cancel leaves a tween alone when it is not running.
  EXPECT_TRUE(t.finished);
  TweenManager::finish(&t);
  EXPECT_EQ(completes, 1);

  // finish of a paused tween: no movement, stays listed
  t.tween(0, 100, Easing::linear, 100);
  t.paused = true;
  // finish works through an update, and a paused tween ignores updates, so it neither moves nor
  // leaves the active list.
  TweenManager::finish(&t);
  EXPECT_EQ(listedCount(&t), 1);
  EXPECT_EQ(t.value, 0);
}

TEST_F(Tweens, RestartKeepsTheTweenListedOnce) {
  TweenFloat t;
  t.tween(0, 100, Easing::linear, 100);
  TweenManager::update(10);
  // Restarted while still listed: the existing entry has to be reused, and time and value start
  // over from 0 and 50.
  t.tween(50, 60, Easing::linear, 100);
  EXPECT_EQ(listedCount(&t), 1);
  EXPECT_EQ(t.time, 0);
  EXPECT_EQ(t.value, 50);
}

TEST_F(Tweens, RestartFromOwnCompletionRunsAgainFromTheNextStep) {
  TweenFloat t;
  int completes = 0;
  t.doOnComplete([&] {
    // Restarts on the first completion only; without the counter the tween would start itself
    // again at each completion.
    if (++completes == 1) t.tween(0, 10, Easing::linear, 20);
  });
  t.tween(0, 10, Easing::linear, 10);
  TweenManager::update(10);
  EXPECT_EQ(completes, 1);
  // The restart happens inside the completion callback, so the manager has to look at the tween
  // again afterwards. Filing it as finished on the strength of the earlier state would stop the
  // new run.
  EXPECT_EQ(listedCount(&t), 1);
  EXPECT_TRUE(t.active);
  EXPECT_FALSE(t.finished);
  EXPECT_EQ(t.time, 0);
  EXPECT_FALSE(isFinishedListed(&t));
  // The new run lasts 20 ms, so it needs two more steps and completes in the second.
  TweenManager::update(10);
  EXPECT_EQ(t.time, 10);
  TweenManager::update(10);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(listedCount(&t), 0);
}

TEST_F(Tweens, FinishingItselfInsideItsCompletionDoesNotRunCallbacksAgain) {
  // The first pass calls finish from the completion callback alone, the second also from the final
  // update callback, which runs before it.
  for (bool fromUpdate : {false, true}) {
    TweenManager::resetStatics();
    TweenFloat t;
    int updates = 0, completes = 0;
    t.doOnUpdate([&] {
      ++updates;
      // The tween is no longer active at this point, so finish has nothing to do; running the
      // callbacks from here would recurse.
      if (fromUpdate && t.finished) TweenManager::finish(&t);
    });
    t.doOnComplete([&] {
      ++completes;
      TweenManager::finish(&t);
    });
    t.tween(0, 1, Easing::linear, 10);
    TweenManager::update(10);
    EXPECT_EQ(updates, 1) << fromUpdate;
    EXPECT_EQ(completes, 1) << fromUpdate;
    EXPECT_EQ(listedCount(&t), 0);
    // Counted, since a nested finish could otherwise file the tween a second time.
    EXPECT_EQ(std::count(TweenManager::finishedObjects.begin(), TweenManager::finishedObjects.end(), &t), 1);
  }
}

TEST_F(Tweens, CancellingInsideOwnCompletionLeavesItIdle) {
  TweenFloat t;
  // cancel clears finished although the tween has just completed, and the manager must then not
  // put it in the finished list.
  t.doOnComplete([&] { TweenManager::cancel(&t); });
  t.tween(0, 1, Easing::linear, 10);
  TweenManager::update(10);
  EXPECT_FALSE(t.finished);
  EXPECT_FALSE(isFinishedListed(&t));
  EXPECT_EQ(listedCount(&t), 0);
}

TEST_F(Tweens, LaterRegisteredTweenRunsFirst) {
  TweenTimer a, b;
  std::vector<char> order;
  a.doOnUpdate([&] { order.push_back('a'); });
  b.doOnUpdate([&] { order.push_back('b'); });
  a.tween(100);
  b.tween(100);
  // The walk starts at the end of the list, so b, which was started last, is updated first.
  TweenManager::update(10);
  EXPECT_EQ(order, (std::vector<char>{'b', 'a'}));
}

// A callback that cancels or finishes a tween the walk has not reached yet moves the last
// entry (already advanced) into that place; it must not be advanced a second time.
TEST_F(Tweens, NoTweenIsAdvancedTwiceInOneStep) {
  for (bool useFinish : {false, true}) {
    TweenManager::resetStatics();
    TweenTimer a, b, c, d;
    int dUpdates = 0;
    d.doOnUpdate([&] { ++dUpdates; });
    // With a, b, c, d listed, the walk takes d and then c. Removing b from c's callback moves d
    // into b's place, giving a, d, c, and the walk meets d again on its way to a. It has to pass
    // over d there and still advance a.
    c.doOnUpdate([&] {
      if (useFinish) TweenManager::finish(&b); else TweenManager::cancel(&b);
    });
    a.tween(100);
    b.tween(100);
    c.tween(100);
    d.tween(100);
    TweenManager::update(10);
    EXPECT_EQ(dUpdates, 1) << useFinish;
    EXPECT_EQ(d.time, 10) << useFinish;
    EXPECT_EQ(a.time, 10) << useFinish;
    EXPECT_EQ(c.time, 10) << useFinish;
    EXPECT_EQ(listedCount(&b), 0);
  }
}

TEST_F(Tweens, CancellingSeveralShortensTheWalk) {
  TweenTimer a, b, c, d, e;
  std::vector<char> order;
  a.doOnUpdate([&] { order.push_back('a'); });
  b.doOnUpdate([&] { order.push_back('b'); });
  c.doOnUpdate([&] { order.push_back('c'); });
  d.doOnUpdate([&] { order.push_back('d'); });
  e.doOnUpdate([&] {
    order.push_back('e');
    // The list a, b, c, d, e becomes a, b, e, d, then a, b, e, then e, b. The walk stood at the
    // fifth place, so it must skip the places that are gone, take b, and not run e again at the
    // front.
    TweenManager::cancel(&c);
    TweenManager::cancel(&d);
    TweenManager::cancel(&a);
  });
  for (TweenTimer* t : {&a, &b, &c, &d, &e}) t->tween(100);
  TweenManager::update(10);
  EXPECT_EQ(order, (std::vector<char>{'e', 'b'}));
  EXPECT_EQ(TweenManager::activeObjects.size(), 2u);
}

TEST_F(Tweens, TweenStartedDuringTheWalkWaitsForTheNextStep) {
  TweenTimer a, late;
  a.doOnUpdate([&] {
    // The guard starts the second tween once; without it the next step could restart it and set
    // its time back to 0.
    if (!late.active) late.tween(100);
  });
  a.tween(100);
  TweenManager::update(10);
  // Started during this step, so it is listed but gets none of this step's 10 ms.
  EXPECT_EQ(late.time, 0);
  TweenManager::update(10);
  EXPECT_EQ(late.time, 10);
}

TEST_F(Tweens, UpdatedFlagLifecycle) {
  TweenFloat t;
  t.tween(0, 1, Easing::linear, 20);
  EXPECT_FALSE(t.updated);
  TweenManager::update(10);
  EXPECT_TRUE(t.updated);
  TweenManager::update(10);
  // Stays true through the step that completes the tween, so code running after update can still
  // see the last change; the step after that clears it.
  EXPECT_TRUE(t.updated);
  EXPECT_TRUE(t.finished);
  TweenManager::update(10);
  EXPECT_FALSE(t.updated);
}

TEST_F(Tweens, ResetStaticsEmptiesBothListsAndKeepsFlags) {
  TweenFloat running, done;
  running.tween(0, 1, Easing::linear, 100);
  done.tween(0, 1, Easing::linear, 0);
  // Only the lists are emptied. The tweens are not touched, so one can claim to be active while no
  // list holds it.
  TweenManager::resetStatics();
  EXPECT_TRUE(TweenManager::activeObjects.empty());
  EXPECT_TRUE(TweenManager::finishedObjects.empty());
  EXPECT_TRUE(running.active);
  EXPECT_TRUE(done.finished && done.updated);
  // A tween restarted after the reset runs again.
  running.tween(0, 1, Easing::linear, 10);
  // The active flag was still set from before the reset, and it must not keep the restarted tween
  // from being listed again.
  TweenManager::update(10);
  EXPECT_TRUE(running.finished);
}

TEST_F(Tweens, DestroyedTweenLeavesTheLists) {
  // Held by pointer so that the tweens can be destroyed in mid-test, one while in the active list
  // and one while in the finished list.
  auto t = std::make_unique<TweenFloat>();
  t->tween(0, 1, Easing::linear, 100);
  auto f = std::make_unique<TweenFloat>();
  f->tween(0, 1, Easing::linear, 0);
  t.reset();
  f.reset();
  EXPECT_TRUE(TweenManager::activeObjects.empty());
  EXPECT_TRUE(TweenManager::finishedObjects.empty());
  // Stepping now would reach destroyed objects if an entry had stayed behind.
  TweenManager::update(10);
}

TEST_F(Tweens, FieldsCallbacksAndTheManagerByName) {
  const platform::ClassInfo* manager = platform::ClassRegistry::find("com.kettrin.utils.motion.TweenManager");
  ASSERT_NE(manager, nullptr);
  TweenFloat t;
  int completes = 0;
  // Set through the field by name, the callback is a script function value that takes arguments
  // and returns a value.
  t.setField("onComplete", platform::Value::function([&](std::span<const platform::Value>) {
    ++completes;
    return platform::Value();
  }));
  const platform::Value args[] = {platform::Value(0), platform::Value(10), platform::Value(Easing::linear),
                                  platform::Value(20)};
  platform::Value self = *t.callMember("tween", args);
  // tween returns the tween itself by name as well, which is what allows chained calls.
  EXPECT_EQ(self.as<TweenFloat>(), &t);
  EXPECT_TRUE(t.getField("active").boolValue());
  EXPECT_EQ(t.getField("easing").as<EasingFunction>(), Easing::linear);
  const platform::Value step[] = {platform::Value(10)};
  manager->getStatic("update").call(step);
  // 10 of 20 ms on the linear curve is half-way from 0 to 10.
  EXPECT_EQ(t.getField("value").floatValue(), 5);
  // A callback that was not set reads back as null.
  EXPECT_TRUE(t.getField("onUpdate").isNull());
  // markActive by name does not list a running tween twice
  const platform::Value tween[] = {platform::Value(&t)};
  manager->getStatic("markActive").call(tween);
  EXPECT_EQ(listedCount(&t), 1);
  // Carries the tween from 5 to its end value 10 at once and runs the completion callback set by
  // name.
  manager->getStatic("finish").call(tween);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(t.getField("value").floatValue(), 10);

  const platform::Value twenty[] = {platform::Value(20)};
  platform::Value timer = manager->getStatic("timer").call(twenty);
  ASSERT_NE(timer.as<TweenTimer>(), nullptr);
  EXPECT_TRUE(timer.as<TweenTimer>()->active);
  manager->getStatic("cancel").call(std::vector<platform::Value>{timer});
  // The local value still holds the timer, so its flag can be read after the manager has let it
  // go.
  EXPECT_FALSE(timer.as<TweenTimer>()->active);
}

// By name a tween's curve can be missing: written null, or never set because the tween was
// never started. A missing curve is the linear one.
TEST_F(Tweens, ACurveWrittenNullByNameOrNeverSetIsLinear) {
  auto made = platform::ClassRegistry::create("com.kettrin.utils.motion.TweenFloat2", {});
  ASSERT_NE(made, nullptr);
  // The reference form of the cast throws on a wrong class, so the test cannot go on with a bad
  // object.
  auto& t = dynamic_cast<TweenFloat2&>(*made);
  t.setField("startValue1", platform::Value(0));
  t.setField("endValue1", platform::Value(10));
  t.setField("duration", platform::Value(40));
  t.setField("time", platform::Value(10));
  // Calls the calculation directly, without starting the tween, so no curve has been filled in.
  // The fraction 10/40 on the linear curve gives 2.5.
  ASSERT_TRUE(t.callMember("updateValue", {}));
  EXPECT_EQ(t.value1, 2.5);

  TweenFloat f;
  f.tween(0, 100, nullptr, 50);
  // Starting replaced the null argument with the linear curve, so null has to be written
  // afterwards to get an empty field in a running tween. The field stays null, and the step still
  // computes 10/50 of 100, which is 20.
  f.setField("easing", platform::Value());
  EXPECT_EQ(f.easing, nullptr);
  TweenManager::update(10);
  EXPECT_EQ(f.value, 20);
}
