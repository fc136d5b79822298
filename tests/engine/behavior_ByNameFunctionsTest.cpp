// Function fields by name: a callback read and written back is the same callback, whether a
// script or the engine made it; and a function that calls itself by name stops at the
// runtime's bound with its error instead of exhausting the stack.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/utils/LazyMap.h"
#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflected.h"
#include "support/BehaviorEngine.h"

namespace kettrin::functions_by_name {
namespace {

using behavior::TimedTask;
using platform::Value;
using Tasks = std::vector<std::shared_ptr<TimedTask>>;

// Reads the field by name and writes what it read back, `times` times.
void roundTrip(platform::Reflected& object, const char* field, int times = 3) {
  for (int i = 0; i < times; ++i) object.setField(field, object.getField(field));
}

class FunctionsByName : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::paused = false;
    utils::motion::TweenManager::resetStatics();
  }
  void TearDown() override {
    utils::motion::TweenManager::resetStatics();
    platform::log::setSink(nullptr);
  }
};

TEST_F(FunctionsByName, ATasksFunctionReadAndWrittenBackIsTheSameFunction) {
  // Made by the engine: written back, the task still calls its own callback once a firing.
  Tasks tasks;
  int fired = 0;
  TimedTask* firedWith = nullptr;
  tasks.push_back(std::make_shared<TimedTask>(
      [&](TimedTask& t) {
        ++fired;
        firedWith = &t;
      },
      20, true));
  TimedTask& native = *tasks.back();
  roundTrip(native, "toExecute");
  for (int walk = 0; walk < 4; ++walk) TimedTask::walk(tasks, 10);
  EXPECT_EQ(fired, 2) << "a 20 ms repeating task fires twice in 4 walks";
  EXPECT_EQ(firedWith, &native);
  // Called by name, the callback runs on the task given.
  native.getField("toExecute").call(std::vector<Value>{Value(&native)});
  EXPECT_EQ(fired, 3);

  // Written by a script: read back, it is that function, and the task calls it with itself.
  int scriptCalls = 0;
  Value given;
  Value fn = Value::function([&](std::span<const Value> args) {
    ++scriptCalls;
    given = args.empty() ? Value() : args[0];
    return Value();
  });
  native.setField("toExecute", fn);
  EXPECT_EQ(native.getField("toExecute").function(), fn.function());
  roundTrip(native, "toExecute");
  EXPECT_EQ(native.getField("toExecute").function(), fn.function());
  for (int walk = 0; walk < 2; ++walk) TimedTask::walk(tasks, 10);
  EXPECT_EQ(scriptCalls, 1);
  EXPECT_EQ(given.as<TimedTask>(), &native);
  EXPECT_EQ(fired, 3);
  // Anything but a function leaves no callback.
  native.setField("toExecute", Value(5));
  EXPECT_TRUE(native.getField("toExecute").isNull());
}

TEST_F(FunctionsByName, ATaskMadeByNameHoldsTheFunctionItWasGiven) {
  testing::BehaviorEngine running;
  int calls = 0;
  Value fn = Value::function([&](std::span<const Value>) {
    ++calls;
    return Value();
  });
  const platform::ClassInfo& script = behavior::Script::staticClass();
  Value later = script.getStatic("runLater").call(std::vector<Value>{Value(10), fn, Value()});
  Value periodic = script.getStatic("runPeriodically").call(std::vector<Value>{Value(10), fn, Value()});
  for (const Value& task : {later, periodic}) {
    auto* t = task.as<TimedTask>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getField("toExecute").function(), fn.function());
    roundTrip(*t, "toExecute");
  }
  TimedTask::walk(*running.engine->tasks, 10);
  TimedTask::walk(*running.engine->tasks, 10);
  EXPECT_EQ(calls, 3) << "the one-shot once, the periodic one twice";
}

TEST_F(FunctionsByName, ATweensCallbacksAndALazyMapsInitializerReadAndWrittenBackStayTheirOwn) {
  using utils::motion::TweenFloat;
  TweenFloat t;
  int updates = 0, completes = 0;
  t.doOnUpdate([&] { ++updates; });
  t.doOnComplete([&] { ++completes; });
  roundTrip(t, "onUpdate");
  roundTrip(t, "onComplete");
  t.tween(0, 10, utils::motion::Easing::linear, 20);
  utils::motion::TweenManager::update(10);
  utils::motion::TweenManager::update(10);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(completes, 1);
  // A script's function stays that function.
  Value fn = Value::function([](std::span<const Value>) { return Value(); });
  t.setField("onComplete", fn);
  roundTrip(t, "onComplete");
  EXPECT_EQ(t.getField("onComplete").function(), fn.function());

  utils::LazyMap<int32_t, int32_t> squares({}, [](const int32_t& k) { return k * k; });
  roundTrip(squares, "initializer");
  EXPECT_EQ(squares.get(7), 49);
  Value init = Value::function([](std::span<const Value> args) { return Value(args[0].intValue() + 1); });
  squares.setField("initializer", init);
  roundTrip(squares, "initializer");
  EXPECT_EQ(squares.getField("initializer").function(), init.function());
  EXPECT_EQ(squares.get(8), 9);
}

TEST_F(FunctionsByName, ATaskWhoseFunctionIsItsOwnUpdateStopsAtTheBoundWithTheRuntimesError) {
  std::vector<std::string> lines;
  platform::log::setSink([&](const std::string& line, bool) { lines.push_back(line); });
  Tasks tasks;
  tasks.push_back(std::make_shared<TimedTask>(nullptr, 0, false));
  TimedTask& task = *tasks.back();
  // update by name fires the task, whose function is update by name again, and so on.
  task.setField("toExecute", task.getField("update"));
  task.repeats = true;
  TimedTask::walk(tasks, 10);
  EXPECT_EQ(platform::CallDepth::current(), 0);
  int errors = 0;
  for (const std::string& line : lines) {
    if (line.find("Error in timed task: Calls by name nested deeper than 200") != std::string::npos) ++errors;
  }
  EXPECT_EQ(errors, 1) << "the innermost call is refused and logged once";
  // The chain ended; the task is still there and does the same at its next firing.
  ASSERT_EQ(tasks.size(), 1u);
  lines.clear();
  TimedTask::walk(tasks, 10);
  EXPECT_FALSE(lines.empty());
}

}  // namespace
}  // namespace kettrin::functions_by_name
