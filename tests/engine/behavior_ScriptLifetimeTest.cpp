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

// Registers one update callback at a time and lets go of the oldest ones as a callback
// removed from its list does.
class Repeating : public behavior::SceneScript {
 public:
  void registerOne() {
    behavior::UpdateList::Callback cb = behavior::UpdateList::callback([](double, behavior::UpdateList&) {});
    addWhenUpdatedListener(nullptr, cb);
    held_.push_back(cb);
  }
  void dropOldest(behavior::UpdateList& list, std::size_t n) {
    for (std::size_t i = 0; i < n && !held_.empty(); ++i) {
      list.remove(held_.front());
      held_.erase(held_.begin());
    }
  }

 private:
  std::vector<behavior::UpdateList::Callback> held_;
};

// Registrations that ended are let go of, those still in their lists are kept, and a script
// made after another one ended (as a revived actor's behaviour makes its script again) takes
// out only its own callbacks at its end.
TEST(ScriptLifetime, OnlyTheScriptsLiveRegistrationsAreTakenOutAtItsEnd) {
  EngineFixture f;
  Engine& e = f.start();
  f.frame(20);
  ASSERT_TRUE(e.whenUpdatedListeners);
  behavior::UpdateList& list = *e.whenUpdatedListeners;
  const std::size_t before = list.size();
  const std::shared_ptr<behavior::UpdateList> owner = e.whenUpdatedListeners;

  auto first = std::make_unique<Repeating>();
  for (int i = 0; i < 40; ++i) first->registerOne();
  first->dropOldest(list, 30);
  for (int i = 0; i < 30; ++i) first->registerOne();
  first->dropOldest(list, 5);
  EXPECT_EQ(list.size(), before + 35);
  first.reset();
  EXPECT_EQ(list.size(), before);

  auto outsider = behavior::UpdateList::callback([](double, behavior::UpdateList&) {});
  auto second = std::make_unique<Repeating>();
  for (int i = 0; i < 3; ++i) second->registerOne();
  list.add(outsider);
  second->registerOne();
  EXPECT_EQ(list.size(), before + 5);
  second.reset();
  EXPECT_EQ(list.size(), before + 1);
  EXPECT_TRUE(list.contains(outsider));
  EXPECT_EQ(e.whenUpdatedListeners, owner);
}

}  // namespace
}  // namespace kettrin::script_lifetime
