// Scene switching and cleanup, and a scene that cannot be loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/ActorType.h"
#include "engine_Support.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpWorld.h"

namespace kettrin {
namespace {

using graphics::transitions::Transition;
using models::actor::ActorType;
using testing::EngineFixture;
using testing::FixtureGame;

// The pointer is borrowed from the resources, and is null when the ID belongs to something other
// than an actor type.
ActorType* actorTypeOf(int32_t id) { return dynamic_cast<ActorType*>(Data::get()->resources->get(id).get()); }

// A transition that records its calls and completes when told.
struct ProbeTransition : Transition {
  // Points at a vector of the test, so a leave and an enter transition can share one record or
  // keep two.
  std::vector<std::string>* calls;
  ProbeTransition(double d, std::vector<std::string>* c) : Transition(d), calls(c) {}
  void start() override {
    active = true;
    calls->push_back("start");
  }
  void cleanup() override { calls->push_back("cleanup"); }
  // No time is counted here, so frames alone do not complete the transition; a test sets
  // `complete` itself.
  void update(double) override { calls->push_back("update"); }
};

TEST(SceneSwitchTest, SecondRequestInTheSameFrameIsIgnored) {
  EngineFixture f;
  Engine& e = f.start();
  e.switchScene(1);
  e.switchScene(0);
  EXPECT_TRUE(e.isTransitioning());
  // The first request wins and is only noted here. The scene itself changes in the frame that
  // follows.
  EXPECT_EQ(e.sceneToEnter, 1);
  f.frame(20);
  ASSERT_NE(e.scene, nullptr);
  EXPECT_EQ(e.scene->ID, 1);
  EXPECT_FALSE(e.isTransitioning());
  EXPECT_TRUE(f.logged("Switching to scene 1"));
}

TEST(SceneSwitchTest, CleanupLeavesNothingOfTheOldScene) {
  EngineFixture f;
  Engine& e = f.start();
  ActorType* hero = actorTypeOf(FixtureGame::Ids::HERO_TYPE);
  for (int i = 0; i < 3; ++i) e.createActorOfType(hero, 10.0 * i, 0, 0);
  // Puts one actor through recycling as well, so the cleanup meets both live and recycled actors.
  e.recycleActor(e.createActorOfType(hero, 0, 0, 0));
  e.addTask(std::make_shared<behavior::TimedTask>([](behavior::TimedTask&) {}, 1000, true));
  int oldListener = 0;
  e.whenUpdatedListeners->add([&](double, UpdateListeners&) { ++oldListener; });
  // Keeps the old list to compare with later: the new scene must get another list, not the old one
  // emptied.
  auto oldFullscreen = e.fullscreenListeners;
  oldFullscreen->add([](PlainListeners&) {});
  e.gameAttributes.set("kept", platform::Value(7));
  e.setOffscreenTolerance(1, 2, 3, 4);

  e.switchScene(1);
  f.frame(20);
  // The listener may still run in the frame that makes the switch, so the count is taken after it.
  // Only growth from here on would show that the listener survived.
  const int afterSwitch = oldListener;
  f.frame(20);
  EXPECT_EQ(oldListener, afterSwitch);
  EXPECT_TRUE(e.allActors->empty());
  EXPECT_TRUE(e.tasks->empty());
  EXPECT_TRUE(e.fullscreenListeners->empty());
  EXPECT_NE(e.fullscreenListeners, oldFullscreen);
  EXPECT_TRUE(e.joints->empty());
  ASSERT_TRUE(e.world);
  // Only what the new scene made itself has a body: no body of the old scene survived.
  for (physics::KpBody* b = e.world->getBodyList(); b != nullptr; b = b->getNext()) {
    EXPECT_TRUE(b->getUserData() == nullptr || b->getUserData() == e.camera);
  }
  // Game attributes belong to the game and outlive the scene, while the offscreen tolerance set
  // above goes back to 0.
  EXPECT_EQ(e.getGameAttribute("kept"), platform::Value(7));
  EXPECT_EQ(Engine::paddingLeft, 0);
  EXPECT_EQ(Engine::paddingBottom, 0);
}

TEST(SceneSwitchTest, LeaveTransitionIsCleanedUpAlsoWhenTheEnterHasAlreadyRun) {
  EngineFixture f;
  Engine& e = f.start();
  std::vector<std::string> leaveCalls, enterCalls;
  auto leave = std::make_shared<ProbeTransition>(0.5, &leaveCalls);
  auto enter = std::make_shared<ProbeTransition>(0.5, &enterCalls);
  enter->complete = true;  // used before
  e.switchScene(1, leave, enter);
  // The leave transition starts inside switchScene, before any frame has passed.
  EXPECT_EQ(leaveCalls, (std::vector<std::string>{"start"}));
  f.frame(15);
  EXPECT_EQ(leaveCalls, (std::vector<std::string>{"start", "update"}));
  leave->complete = true;
  // The completed leave is cleaned up and dropped in this frame. The enter is still held and goes
  // in the next one, with a cleanup but without a start or an update.
  f.frame(10);
  EXPECT_EQ(leaveCalls.back(), "cleanup");
  EXPECT_TRUE(enterCalls.empty());  // a complete enter is not started
  EXPECT_EQ(e.leave, nullptr);
  f.frame(10);
  EXPECT_EQ(e.enter, nullptr);
  EXPECT_EQ(enterCalls, (std::vector<std::string>{"cleanup"}));
}

TEST(SceneSwitchTest, ZeroDurationTransitionsAreReplacedAndNeverStarted) {
  EngineFixture f;
  Engine& e = f.start();
  std::vector<std::string> calls;
  auto leave = std::make_shared<ProbeTransition>(0, &calls);
  auto enter = std::make_shared<ProbeTransition>(0, &calls);
  e.switchScene(1, leave, enter);
  // The replacement happens at the request itself. Both probes write to one vector, so a single
  // check for emptiness later covers them both.
  EXPECT_NE(e.leave, leave);
  EXPECT_NE(e.enter, enter);
  f.frame(20);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(e.isTransitioning());
}

TEST(SceneSwitchTest, SceneThatCannotBeLoadedStopsSteppingButKeepsEmptyLists) {
  EngineFixture f;
  f.game.removeAsset("data/scene-1.mbs");
  Engine& e = f.start();
  e.switchScene(1);
  // Scene 1 exists in the game but its file is gone; the first scene is not tried instead.
  f.frame(20);
  EXPECT_EQ(e.scene, nullptr);
  // With the frame handler detached, later frames no longer step the engine.
  EXPECT_FALSE(e.frameHandlerAttached());
  EXPECT_TRUE(f.logged("Could not load scene: 1"));
  // The listener lists must exist even without a scene, because focus and key events can still
  // arrive.
  ASSERT_NE(e.whenFocusChangedListeners, nullptr);
  ASSERT_NE(e.whenAnyKeyPressedListeners, nullptr);
  EXPECT_TRUE(e.whenAnyKeyPressedListeners->empty());
  // The old scene's layers went with it, those named by order too.
  for (int32_t order : {behavior::Script::FRONT, behavior::Script::MIDDLE, behavior::Script::BACK})
    EXPECT_EQ(e.getLayerByOrder(order), nullptr) << order;
  // -1 stands for no layer, matching the null layers above.
  EXPECT_EQ(e.getTopLayer(), -1);
  // Focus and keys still reach the engine.
  platform::Event lost(platform::Event::DEACTIVATE);
  f.stage.dispatchEvent(lost);
  EXPECT_FALSE(Engine::inFocus);
  platform::Event gained(platform::Event::ACTIVATE);
  f.stage.dispatchEvent(gained);
  EXPECT_TRUE(Engine::inFocus);
  f.frame(20);  // no step, no crash
}

TEST(SceneSwitchTest, MissingSceneFallsBackToTheFirstScene) {
  EngineFixture f;
  Engine& e = f.start();
  // An ID the game does not know is treated differently from a known scene whose file is gone:
  // here the first scene is loaded.
  e.switchScene(77);
  f.frame(20);
  ASSERT_NE(e.scene, nullptr);
  EXPECT_EQ(e.scene->ID, 0);
}

}  // namespace
}  // namespace kettrin
