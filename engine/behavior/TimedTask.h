#pragma once
// A callback run once after a delay or again and again at an interval, in milliseconds of
// game time, optionally bound to an actor whose life and pause state it follows. The engine
// steps its tasks once per fixed step (walk) and drops the finished ones.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/Reflected.h"

namespace kettrin::models {
class Actor;
}

namespace kettrin::behavior {

class TimedTask : public platform::Reflected {
  KETTRIN_REFLECTED(TimedTask)
 public:
  // Receives the task itself.
  using Callback = std::function<void(TimedTask&)>;

  TimedTask(Callback toExecute, int32_t interval, bool repeats, models::Actor* actor = nullptr);

  // A script's function as the callback, given the task: read back by name, `toExecute` is
  // that same function. Anything but a function gives no callback.
  static Callback callbackOf(const platform::Value& fn);

  Callback toExecute;
  // The delay of a one-shot task or the period of a repeating one, ms.
  int32_t interval;
  bool repeats;
  // The actor the task belongs to, or null. A task whose actor was freed ends like one whose
  // actor died.
  platform::Ref<models::Actor> actor;
  // Time left until the next firing; may go to zero or below.
  int32_t timer;
  // Ended; the engine's walk removes it without calling it.
  bool done = false;
  double actorCreateTime = 0;

  // Advances the task by `elapsed` ms and fires it when due. A task whose actor is no longer
  // alive ends; a paused actor (or, without an actor, a paused game) holds it. A callback
  // that throws a text is logged, and a one-shot task then ends.
  void update(int32_t elapsed);

  // The engine's walk over its task list, once per step: each task not done gets
  // update(step); a task done before or after it is removed and the walk goes on at the same
  // index. A task made during the walk (by a callback) is kept for the next walk, so each
  // link of a chain of tasks counts its own full delay: a 100 ms link fires 10 walks after
  // the one that made it, and tasks making tasks without delay cannot hold the step.
  static void walk(std::vector<std::shared_ptr<TimedTask>>& tasks, int32_t step);

 private:
  // The walk during which the task was made (0: outside any walk).
  uint64_t madeInWalk_ = 0;
  static uint64_t walkSerial_;
  static uint64_t currentWalk_;
};

}  // namespace kettrin::behavior
