// Timed tasks on the engine's 10 ms walk.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/TimedTask.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "platform/runtime/Value.h"
#include "support/BehaviorLog.h"

using kettrin::Engine;
using kettrin::behavior::TimedTask;
using kettrin::testing::BehaviorLog;
using Tasks = std::vector<std::shared_ptr<TimedTask>>;

namespace {

// The pause flag is static and shared by the whole process, so it is cleared on both sides of each
// test; a test that stops halfway while paused cannot hold the tasks of the next one.
class TimedTasks : public ::testing::Test {
 protected:
  void SetUp() override { Engine::paused = false; }
  void TearDown() override { Engine::paused = false; }

  // Walks until the first firing; the number of that walk, or 0 when it never fired.
  static int firstFiring(int32_t interval, int maxWalks = 100) {
    Tasks tasks;
    int walk = 0, firedAt = 0;
    // The callback captures the loop counter by reference and so records the walk it runs in.
    // Walks count from 1, which leaves 0 free to mean that nothing fired.
    tasks.push_back(std::make_shared<TimedTask>([&](TimedTask&) { firedAt = walk; }, interval, false));
    for (walk = 1; walk <= maxWalks && firedAt == 0; ++walk) TimedTask::walk(tasks, 10);
    return firedAt;
  }
};

TEST_F(TimedTasks, AOneShotFiresInTheWalkItsDelayRunsOut) {
  struct Case {
    int32_t interval;
    int walk;
  };
  // A task fires once its timer is at or below 0. After ten walks 100 ms are gone: a delay of 101
  // still has 1 ms left and needs walk 11, while 99 and 100 are used up. Zero and negative delays
  // still wait for the first walk.
  for (Case c : {Case{99, 10}, Case{100, 10}, Case{101, 11}, Case{10, 1}, Case{1, 1}, Case{0, 1}, Case{-5, 1}}) {
    SCOPED_TRACE(c.interval);
    EXPECT_EQ(firstFiring(c.interval), c.walk);
  }
}

TEST_F(TimedTasks, ARepeatingTaskCarriesItsOvershoot) {
  Tasks tasks;
  std::vector<int> firings;
  int walk = 0;
  // The period is added to what is left of the timer, not put in its place. From 15 the timer goes
  // 5, -5 (fires in walk 2, becomes 10), 0 (fires in walk 3, becomes 15), 5, -5 (fires in walk 5,
  // becomes 10), 0 (fires in walk 6).
  tasks.push_back(std::make_shared<TimedTask>([&](TimedTask&) { firings.push_back(walk); }, 15, true));
  for (walk = 1; walk <= 6; ++walk) TimedTask::walk(tasks, 10);
  // Two of every three walks, 15 ms apart on average.
  EXPECT_EQ(firings, (std::vector<int>{2, 3, 5, 6}));
  EXPECT_EQ(tasks.size(), 1u);
}

TEST_F(TimedTasks, EndingAndKeepingFromTheCallback) {
  Tasks tasks;
  int repeats = 0, oneShot = 0;
  tasks.push_back(std::make_shared<TimedTask>(
      [&](TimedTask& t) {
        // Whether a task stays is decided after its callback, so clearing the flag here makes the
        // second firing the last.
        if (++repeats == 2) t.repeats = false;
      },
      10, true));
  tasks.push_back(std::make_shared<TimedTask>(
      [&](TimedTask& t) {
        // The same flag works the other way: a one-shot that sets it stays in the list for another
        // period. The third firing clears it, and the two walks left over would show a surplus
        // firing.
        if (++oneShot < 3) t.repeats = true;
        else t.repeats = false;
      },
      10, false));
  // A task marked done before the walk is dropped from the list without its callback running.
  auto cancelled = std::make_shared<TimedTask>([&](TimedTask&) { FAIL() << "a done task never fires"; }, 10, false);
  cancelled->done = true;
  tasks.push_back(cancelled);
  for (int i = 0; i < 5; ++i) TimedTask::walk(tasks, 10);
  EXPECT_EQ(repeats, 2);
  EXPECT_EQ(oneShot, 3);
  EXPECT_TRUE(tasks.empty());
}

TEST_F(TimedTasks, ATaskMadeInATaskWaitsForTheNextWalk) {
  Tasks tasks;
  std::vector<std::string> order;
  tasks.push_back(std::make_shared<TimedTask>(
      [&](TimedTask&) {
        order.push_back("outer");
        // This appends to the very list being walked and may reallocate it, so a walk must not
        // rely on references into the vector across a callback.
        tasks.push_back(std::make_shared<TimedTask>([&](TimedTask&) { order.push_back("inner"); }, 0, false));
      },
      10, false));
  TimedTask::walk(tasks, 10);
  EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
  ASSERT_EQ(tasks.size(), 1u);
  // One count of 10 ms would have left -10 here.
  EXPECT_EQ(tasks[0]->timer, 0) << "it has not counted down yet";
  TimedTask::walk(tasks, 10);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
  EXPECT_TRUE(tasks.empty());
}

TEST_F(TimedTasks, EachLinkOfAChainCountsItsWholeDelay) {
  // A chain of 100 ms links, each made by the one before: one link every 10 walks.
  Tasks tasks;
  std::vector<int> firings;
  int walk = 0;
  // The function refers to itself by reference to create the next link, so it has to outlive the
  // walks.
  std::function<void(TimedTask&)> link = [&](TimedTask&) {
    firings.push_back(walk);
    if (firings.size() < 3) tasks.push_back(std::make_shared<TimedTask>(link, 100, false));
  };
  tasks.push_back(std::make_shared<TimedTask>(link, 100, false));
  // A link made in walk 10 is first counted in walk 11 and runs out in walk 20. If it were also
  // counted in the walk that made it, the firings would come at 10, 19 and 28.
  for (walk = 1; walk <= 40; ++walk) TimedTask::walk(tasks, 10);
  EXPECT_EQ(firings, (std::vector<int>{10, 20, 30}));
}

TEST_F(TimedTasks, TasksMakingTasksWithoutDelayCannotHoldTheStep) {
  Tasks tasks;
  int made = 0;
  std::function<void(TimedTask&)> spawn = [&](TimedTask&) {
    ++made;
    tasks.push_back(std::make_shared<TimedTask>(spawn, 0, false));
  };
  tasks.push_back(std::make_shared<TimedTask>(spawn, 0, false));
  // Each firing adds a task that is already due. A walk that also took in new tasks would never
  // return.
  TimedTask::walk(tasks, 10);
  // The first task ran; the one it made waits for the next walk.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(tasks.size(), 1u);
  TimedTask::walk(tasks, 10);
  EXPECT_EQ(made, 2);
}

TEST_F(TimedTasks, AThrowingCallbackIsLoggedAndAOneShotEnds) {
  BehaviorLog log;
  Tasks tasks;
  int periodic = 0;
  tasks.push_back(std::make_shared<TimedTask>([](TimedTask&) { throw platform::ScriptError("boom"); }, 10, false));
  tasks.push_back(std::make_shared<TimedTask>(
      [&](TimedTask&) {
        ++periodic;
        throw platform::ScriptError("again");
      },
      10, true));
  // The first task's exception must not end the walk, or the second task would miss a firing and
  // its count would stay below 2.
  TimedTask::walk(tasks, 10);
  TimedTask::walk(tasks, 10);
  EXPECT_TRUE(log.has("Error in timed task: boom"));
  // The one-shot is removed although it threw, while the repeating task stays and fires again.
  EXPECT_EQ(tasks.size(), 1u);
  EXPECT_EQ(periodic, 2);
}

TEST_F(TimedTasks, TimesWrittenByNameCountWithIntArithmetic) {
  // Fields and the elapsed time by name, as a script gives them: converted by the runtime's
  // rule, then counted with 32-bit wrap.
  using platform::Value;
  struct Case {
    const char* what;
    Value timer, interval, elapsed;
    bool repeats;
    int32_t timerAfter;
    bool fired;
  };
  const double nan = std::nan("");
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int, and
  // negating it would give a wider type. In the third case 0 - 10 fires, and -10 - 2147483648
  // wraps to 2147483638. In the last, 4294967306 keeps its low 32 bits, 10, and 10 - 20 gives -10.
  const Case cases[] = {
      {"timer at the top, elapsed -1: wraps to the bottom and fires", Value(2147483647), Value(0), Value(-1), false,
       -2147483647 - 1, true},
      {"timer at the bottom, elapsed 1: wraps to the top and waits", Value(-2147483647 - 1), Value(0), Value(1), false,
       2147483647, false},
      {"the overshoot plus the most negative period wraps", Value(0), Value(-2147483648.0), Value(10), true,
       2147483638, true},
      {"NaN and the infinities are 0", Value(nan), Value(HUGE_VAL), Value(-HUGE_VAL), true, 0, true},
      {"2^31 is -2^31", Value(2147483648.0), Value(5), Value(0), false, -2147483647 - 1, true},
      {"past the range, the low 32 bits", Value(4294967306.0), Value(5), Value(20), false, -10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fired = 0;
    TimedTask task([&](TimedTask&) { ++fired; }, 0, c.repeats);
    task.setField("timer", c.timer);
    task.setField("interval", c.interval);
    // The update is called directly instead of through a walk, so one count is tested without any
    // list handling.
    task.callMember("update", std::vector<Value>{c.elapsed});
    EXPECT_EQ(task.getField("timer").intValue(), c.timerAfter);
    EXPECT_EQ(fired, c.fired ? 1 : 0);
  }
}

using kettrin::models::Actor;

TEST_F(TimedTasks, AGamePauseHoldsOnlyTasksWithoutAnActor) {
  Actor actor(nullptr, 1, 0, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr, nullptr, false, false, false, false, {}, true,
              false, kettrin::models::PhysicsMode::MINIMAL_PHYSICS);
  // Declared after the actor, so the tasks holding its address are destroyed before it.
  Tasks tasks;
  int free = 0, bound = 0;
  tasks.push_back(std::make_shared<TimedTask>([&](TimedTask&) { ++free; }, 20, false));
  tasks.push_back(std::make_shared<TimedTask>([&](TimedTask&) { ++bound; }, 20, false, &actor));
  Engine::paused = true;
  for (int i = 0; i < 5; ++i) TimedTask::walk(tasks, 10);
  EXPECT_EQ(free, 0);
  EXPECT_EQ(bound, 1);
  // The bound task fired in the second walk and left the list, so index 0 is now the free one. Its
  // timer still has the full 20 ms, which the two walks after the pause use up.
  EXPECT_EQ(tasks[0]->timer, 20);
  Engine::paused = false;
  TimedTask::walk(tasks, 10);
  TimedTask::walk(tasks, 10);
  EXPECT_EQ(free, 1);
}

TEST_F(TimedTasks, AnActorsPauseAndDeathHoldAndEndItsTasks) {
  Actor actor(nullptr, 1, 0, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr, nullptr, false, false, false, false, {}, true,
              false, kettrin::models::PhysicsMode::MINIMAL_PHYSICS);
  Tasks tasks;
  int fired = 0;
  tasks.push_back(std::make_shared<TimedTask>([&](TimedTask&) { ++fired; }, 30, true, &actor));
  actor.paused = true;
  // These 100 ms would be enough for three firings. None of them counts, so the task needs its
  // full three walks once the actor resumes.
  for (int i = 0; i < 10; ++i) TimedTask::walk(tasks, 10);
  EXPECT_EQ(fired, 0);
  actor.paused = false;
  for (int i = 0; i < 3; ++i) TimedTask::walk(tasks, 10);
  EXPECT_EQ(fired, 1);
  // The actor dies before the next firing: the task ends without running.
  actor.dead = true;
  // The timer was just refilled to 30, so this walk could not have made it fire; the list empties
  // because of the death alone.
  TimedTask::walk(tasks, 10);
  EXPECT_TRUE(tasks.empty());
  EXPECT_EQ(fired, 1);
}

}  // namespace
