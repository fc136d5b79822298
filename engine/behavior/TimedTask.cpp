#include "engine/behavior/TimedTask.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Callbacks.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::behavior {

using platform::Value;

uint64_t TimedTask::walkSerial_ = 0;
uint64_t TimedTask::currentWalk_ = 0;

TimedTask::TimedTask(Callback toExecute, int32_t interval, bool repeats, models::Actor* actor)
    : toExecute(std::move(toExecute)), interval(interval), repeats(repeats), actor(actor), timer(interval) {
  madeInWalk_ = currentWalk_;
}

void TimedTask::update(int32_t elapsed) {
  models::Actor* const owner = actor.get();
  if ((owner != nullptr && !owner->isAlive()) || actor.gone()) {
    done = true;
    return;
  }
  if (owner != nullptr ? owner->isPaused() : Engine::paused) return;
  // Int arithmetic of the scripts: 32-bit wrap.
  timer = platform::wrap32(int64_t{timer} - elapsed);
  if (timer > 0) return;
  if (toExecute) {
    try {
      toExecute(*this);
    } catch (const platform::ScriptError& e) {
      // A failing one-shot task ends; a repeating one tries again at its next period.
      KLOG(std::string("Error in timed task: ") + e.what());
    }
  }
  done = !repeats;
  if (repeats) timer = platform::wrap32(int64_t{timer} + interval);
}

void TimedTask::walk(std::vector<std::shared_ptr<TimedTask>>& tasks, int32_t step) {
  const uint64_t outerWalk = currentWalk_;
  const uint64_t thisWalk = ++walkSerial_;
  struct Restore {
    uint64_t walk;
    ~Restore() { currentWalk_ = walk; }
  } restore{outerWalk};

  currentWalk_ = thisWalk;
  std::size_t i = 0;
  while (i < tasks.size()) {
    // Held for the update: the callback may take the task out of the list.
    std::shared_ptr<TimedTask> task = tasks[i];
    if (task && !task->done) {
      if (task->madeInWalk_ != thisWalk) task->update(step);
      if (!task->done) {
        ++i;
        continue;
      }
    }
    auto it = std::find(tasks.begin(), tasks.end(), task);
    if (it != tasks.end()) tasks.erase(it);
  }
}

namespace {

// `toExecute` by name: a script's function receives the task; the native callback called by
// name runs on the task given as the first argument (another value: no effect).
struct ToExecuteByName {
  static void callScript(const platform::Function& f, TimedTask& task) {
    const Value arg[] = {Value(&task)};
    f(arg);
  }
  static Value callNative(const TimedTask::Callback& callback, std::span<const Value> args) {
    if (auto* task = platform::argAt(args, 0).as<TimedTask>()) callback(*task);
    return Value();
  }
};

}  // namespace

TimedTask::Callback TimedTask::callbackOf(const Value& fn) {
  return platform::callbackFromValue<ToExecuteByName, Callback>(fn);
}

KETTRIN_REGISTER(TimedTask, "com.kettrin.behavior.TimedTask", ::platform::NoBase) {
  c.property(
      "toExecute", [](const TimedTask& t) { return platform::callbackToValue<ToExecuteByName>(t.toExecute); },
      [](TimedTask& t, const Value& v) { t.toExecute = callbackOf(v); },
      "function");
  c.field("interval", &TimedTask::interval);
  c.field("repeats", &TimedTask::repeats);
  c.field("actor", &TimedTask::actor);
  c.field("timer", &TimedTask::timer);
  c.field("done", &TimedTask::done);
  c.field("actorCreateTime", &TimedTask::actorCreateTime);
  c.method("update", &TimedTask::update);
}

}  // namespace kettrin::behavior
