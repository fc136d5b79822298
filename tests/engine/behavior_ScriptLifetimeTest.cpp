// A script's own code registered on lists and in tasks that outlive the script (one made by
// name and dropped): the script's end takes its callbacks out of the lists and ends its
// pending tasks, so nothing calls into it afterwards; while it lives they run as registered.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/SceneScript.h"
#include "engine/behavior/TimedTask.h"
#include "engine_Support.h"

namespace kettrin::script_lifetime {
namespace {

using behavior::TimedTask;
using testing::EngineFixture;

// Counts, in a record it does not own, what its own callbacks and tasks did.
struct Seen {
  int updates = 0;
  int tasks = 0;
};

class Registering : public behavior::SceneScript {
 public:
  explicit Registering(Seen& seen) : seen_(seen) {}
  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, behavior::UpdateList&) { ++seen_.updates; });
    later = runLater(50, [this](TimedTask&) { ++seen_.tasks; });
    periodic = runPeriodically(30, [this](TimedTask&) { ++seen_.tasks; });
  }
  std::shared_ptr<TimedTask> later, periodic;

 private:
  Seen& seen_;
};

TEST(ScriptLifetime, ADestroyedScriptsCallbacksLeaveTheListsAndItsTasksEnd) {
  EngineFixture f;
  Engine& e = f.start();
  f.frame(20);
  ASSERT_TRUE(e.whenUpdatedListeners);
  const std::size_t listenersBefore = e.whenUpdatedListeners->size();

  Seen seen;
  auto script = std::make_unique<Registering>(seen);
  script->init();
  std::weak_ptr<TimedTask> later = script->later, periodic = script->periodic;
  script->later.reset();
  script->periodic.reset();
  EXPECT_EQ(e.whenUpdatedListeners->size(), listenersBefore + 1);
  // While it lives, its listener and its tasks run.
  for (int i = 0; i < 10; ++i) f.frame(10);
  EXPECT_GT(seen.updates, 0);
  EXPECT_GT(seen.tasks, 0);
  ASSERT_FALSE(periodic.expired());

  script.reset();
  EXPECT_EQ(e.whenUpdatedListeners->size(), listenersBefore);
  if (auto t = periodic.lock()) {
    EXPECT_TRUE(t->done);
  }
  const Seen after = seen;
  for (int i = 0; i < 10; ++i) f.frame(10);
  EXPECT_EQ(seen.updates, after.updates);
  EXPECT_EQ(seen.tasks, after.tasks);
  EXPECT_TRUE(periodic.expired()) << "the engine's walk keeps an ended task";
}

// A task made with the static operation from outside any script is no script's: it runs on.
TEST(ScriptLifetime, ATaskMadeOutsideAScriptIsNotEndedByOne) {
  EngineFixture f;
  f.start();
  f.frame(20);
  int fired = 0;
  std::shared_ptr<TimedTask> task = behavior::Script::runLater(30, [&fired](TimedTask&) { ++fired; });
  {
    Seen seen;
    Registering script(seen);
    script.init();
  }
  for (int i = 0; i < 5; ++i) f.frame(10);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace kettrin::script_lifetime
