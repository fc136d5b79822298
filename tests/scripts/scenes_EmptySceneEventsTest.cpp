// The scene event scripts without events: each of their scenes creates exactly its one
// instance, which leaves no listener, task or game attribute behind and lets shouts to the
// scene pass to the scene's other behaviours.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/SceneScript.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Reflected.h"
#include "support/scenario/Scenario.h"

using kettrin::testing::Scenario;
using platform::Value;

namespace {

// A scene behaviour of the tests that counts the shouts that reach it.
class ShoutCounter : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(ShoutCounter, SceneScript)
  int heard = 0;
  void _customEvent_Ping() { ++heard; }
};

// Registering the class and the member by name is what lets the behaviour below be built from the
// string "tests.ShoutCounter" and lets a shout find _customEvent_Ping.
KETTRIN_REGISTER(ShoutCounter, "tests.ShoutCounter", kettrin::behavior::SceneScript) { KETTRIN_MEMBER(_customEvent_Ping); }

constexpr int kEmptyScenes[] = {7, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 30, 32, 33, 34, 36, 37};

TEST(EmptySceneEvents, EachSceneMakesItsOneScriptAndItLeavesNothingBehind) {
  for (int id : kEmptyScenes) {
    SCOPED_TRACE(id);
    Scenario s({.scene = id});
    ASSERT_EQ(s.sceneID(), id);
    const std::string name = "SceneEvents_" + std::to_string(id);
    int instances = 0;
    // The whole behaviour list is walked without an early exit, so a second instance of the same
    // script would raise the count to 2 and fail the check below.
    for (const auto& b : s.engine().behaviors->behaviors) {
      if (b->classname == "scripts." + name) {
        ++instances;
        ASSERT_NE(b->script, nullptr);
        EXPECT_EQ(Value(b->script.get()).toString(), name);
        EXPECT_TRUE(b->script->scriptInit);
        EXPECT_TRUE(b->script->nameMap.empty());
        EXPECT_TRUE(b->script->getField("_customEvent_Anything").isNull()) << "answers only init and forwardMessage";
        EXPECT_TRUE(b->script->getField("init").isFunction());
      }
    }
    EXPECT_EQ(instances, 1);
    EXPECT_FALSE(s.logged("Could not init Behavior: " + name));
  }
}

TEST(EmptySceneEvents, TheirStartLeavesNoListenerTaskOrAttribute) {
  Scenario s({.scene = 36});
  kettrin::Engine& e = s.engine();
  // A list that is null counts as empty, so a list first created by a script still compares as
  // grown if it holds something.
  auto size = [](const auto& list) { return list ? list->size() : 0u; };
  for (int id : kEmptyScenes) {
    SCOPED_TRACE(id);
    // The sizes are taken anew for each ID, before its script is made, so a difference points at
    // that script and not at an earlier one.
    const std::size_t tasks = size(e.tasks), updates = size(e.whenUpdatedListeners), drawing = size(e.whenDrawingListeners);
    const std::size_t attributes = e.gameAttributes.size();
    const Value args[] = {Value(0), Value()};
    std::unique_ptr<platform::Reflected> made =
        platform::ClassRegistry::create("scripts.SceneEvents_" + std::to_string(id), args);
    // `made` keeps ownership and `script` is borrowed from it. The sizes are compared while the
    // script is still alive, so cleaning up in a destructor could not hide something it had added.
    auto* script = dynamic_cast<kettrin::behavior::SceneScript*>(made.get());
    ASSERT_NE(script, nullptr);
    script->init();
    script->forwardMessage("_customEvent_Anything");
    EXPECT_EQ(size(e.tasks), tasks);
    EXPECT_EQ(size(e.whenUpdatedListeners), updates);
    EXPECT_EQ(size(e.whenDrawingListeners), drawing);
    EXPECT_EQ(e.gameAttributes.size(), attributes);
  }
}

TEST(EmptySceneEvents, AShoutToTheScenePassesTheScriptByAndReachesTheOthers) {
  Scenario s({.scene = 7});
  auto counter = std::make_shared<kettrin::behavior::Behavior>(&s.engine(), &s.engine(), -1, "Counter",
                                                               "tests.ShoutCounter", true, false,
                                                               kettrin::behavior::AttributeMap(), "scene", false);
  s.engine().behaviors->add(counter);
  // The script is read from the behaviour after this call, and it has to be in place before the
  // shout for the count to be right.
  counter->initScript(false);
  kettrin::behavior::Script::shoutToScene("_customEvent_Ping");
  // This message names one behaviour, unlike the shout before it. The counter must end at 1: it
  // would be 0 if the empty script swallowed the shout, and 2 if the named message also reached
  // the counter.
  kettrin::behavior::Script::sayToScene("SceneEvents_7", "_customEvent_Ping");
  auto* script = dynamic_cast<ShoutCounter*>(counter->script.get());
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->heard, 1);
}

}  // namespace
