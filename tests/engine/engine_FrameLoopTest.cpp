// The frame loop on a hand-moved clock: step counts, the 200 ms clamp, the order of the phases
// of one step, drawing once per frame, and a step that keeps throwing.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/SceneScript.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/ActorType.h"
#include "engine_Support.h"

namespace kettrin {
namespace {

using testing::EngineFixture;

struct FrameLoopTest : ::testing::Test {
  EngineFixture f;
  int steps = 0;
  int draws = 0;

  Engine& startCounting() {
    Engine& e = f.start();
    e.whenUpdatedListeners->add([this](double elapsed, UpdateListeners&) {
      EXPECT_EQ(elapsed, 10);
      ++steps;
    });
    e.whenDrawingListeners->add([this](graphics::G&, int32_t, int32_t, DrawListeners&) { ++draws; });
    return e;
  }
};

TEST_F(FrameLoopTest, StepCountsFollowTheAccumulator) {
  Engine& e = startCounting();
  ASSERT_NE(e.scene, nullptr);
  struct Row {
    int32_t frameMs;
    int stepsAfter;
    double accAfter;
  };
  // Exactly 10 ms is not more than a step: the first frame waits, the second steps once.
  const std::vector<Row> rows = {{10, 0, 10}, {10, 1, 10}, {10, 2, 10}, {25, 5, 5}, {0, 5, 5}, {5000, 25, 5}};
  for (const Row& r : rows) {
    f.frame(r.frameMs);
    EXPECT_EQ(steps, r.stepsAfter) << "after a frame of " << r.frameMs;
    EXPECT_DOUBLE_EQ(e.acc, r.accAfter) << "after a frame of " << r.frameMs;
  }
  // Every frame draws once, the empty one included.
  EXPECT_EQ(draws, static_cast<int>(rows.size()));
}

TEST_F(FrameLoopTest, LongStallGivesTwoHundredMillisecondsOfSteps) {
  Engine& e = startCounting();
  const int32_t total = Engine::totalElapsedTime;
  f.frame(5000);
  EXPECT_EQ(steps, 19);
  EXPECT_DOUBLE_EQ(e.acc, 10);
  EXPECT_DOUBLE_EQ(Engine::elapsedTime, 200);
  EXPECT_EQ(Engine::totalElapsedTime, total + 200);
}

TEST_F(FrameLoopTest, PhasesOfOneStepRunInOrder) {
  Engine& e = f.start();
  std::vector<std::string> order;
  e.whenMousePressedListeners->add([&](PlainListeners&) { order.push_back("mouse"); });
  e.addTask(std::make_shared<behavior::TimedTask>([&](behavior::TimedTask&) { order.push_back("task"); }, 0, false));
  e.whenUpdatedListeners->add([&](double, UpdateListeners&) { order.push_back("update"); });
  e.whenDrawingListeners->add([&](graphics::G&, int32_t, int32_t, DrawListeners&) { order.push_back("draw"); });
  f.frame(15);  // one step
  Input::mousePressed = true;
  f.frame(10);
  EXPECT_EQ(order, (std::vector<std::string>{"task", "update", "draw", "mouse", "update", "draw"}));
  // The one-step input flags were cleared after the step.
  EXPECT_FALSE(Input::mousePressed);
  EXPECT_TRUE(e.tasks->empty());
}

TEST_F(FrameLoopTest, TheControlPollSeesTheControlsOfItsStartEvenWhenAListenerStepsAgain) {
  Engine& e = f.start();
  Input::define("Jump", {88});
  Input::define("Zoom", {90});
  std::string calls;
  bool nested = false;
  auto listen = [&](const std::string& control, std::function<void()> also) {
    auto& list = (*e.whenKeyPressedListeners)[control];
    if (!list) list = ControlListeners::create();
    list->add([&calls, control, also](bool pressed, bool, ControlListeners&) {
      if (pressed) calls += control + ";";
      if (also) also();
    });
    e.hasKeyPressedListeners = true;
  };
  // Jump's listener registers Zoom (pressed too, and after Jump in the poll's order) and runs a
  // whole step inside the poll: the inner poll sees Zoom, the outer one only the controls it
  // started with.
  listen("Jump", [&] {
    if (nested) return;
    nested = true;
    listen("Zoom", nullptr);
    e.update(Engine::STEP_SIZE);
  });
  Input::simulateKeyPress("Jump");
  Input::simulateKeyPress("Zoom");
  f.frame(15);
  EXPECT_EQ(calls, "Jump;Jump;Zoom;");
  // Both in the next poll.
  calls.clear();
  Input::simulateKeyRelease("Jump");
  Input::simulateKeyRelease("Zoom");
  f.frame(10);
  Input::simulateKeyPress("Jump");
  Input::simulateKeyPress("Zoom");
  f.frame(10);
  EXPECT_EQ(calls, "Jump;Zoom;");
}

TEST_F(FrameLoopTest, FinishedTaskLeavesAndTheNextStillRunsInTheSameStep) {
  Engine& e = f.start();
  std::vector<std::string> order;
  e.addTask(std::make_shared<behavior::TimedTask>([&](behavior::TimedTask&) { order.push_back("once"); }, 0, false));
  e.addTask(std::make_shared<behavior::TimedTask>([&](behavior::TimedTask&) { order.push_back("again"); }, 0, true));
  f.frame(15);
  EXPECT_EQ(order, (std::vector<std::string>{"once", "again"}));
  EXPECT_EQ(e.tasks->size(), 1u);
}

TEST_F(FrameLoopTest, AChainOfTasksMakingTasksCannotHoldAStep) {
  Engine& e = f.start();
  // Each task makes the next without delay; the cap only keeps a faulty step from running for
  // ever.
  constexpr int kCap = 1000;
  int made = 0;
  std::function<void(behavior::TimedTask&)> spawn = [&](behavior::TimedTask&) {
    if (++made < kCap) e.addTask(std::make_shared<behavior::TimedTask>(spawn, 0, false));
  };
  e.addTask(std::make_shared<behavior::TimedTask>(spawn, 0, false));
  f.frame(15);  // one step
  // The first task ran; the one it made waits for the next step.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(e.tasks->size(), 1u);
  f.frame(10);
  EXPECT_EQ(made, 2);
}

TEST_F(FrameLoopTest, MouseMovesFireMovedAndDraggedOnlyWhenTheGamePixelChanges) {
  Engine& e = f.start();
  std::string seen;
  e.whenMousePressedListeners->add([&](PlainListeners&) { seen += "P"; });
  e.whenMouseMovedListeners->add([&](PlainListeners&) { seen += "M"; });
  e.whenMouseDraggedListeners->add([&](PlainListeners&) { seen += "D"; });
  f.frame(15);
  // The pointer where the stage and input both see it for the coming step.
  auto pointer = [&](double x, bool press) {
    f.stage.handleMouseMove(x, 5);
    if (press) f.stage.handleMouseButton(platform::MouseButton::Left, true, x, 5);
    Input::mouseX = x;
    Input::mouseY = 5;
    Input::mouseDown = true;
    Input::mousePressed = press;
  };
  pointer(10.7, true);  // pressed and moved in one step: no drag
  f.frame(10);
  seen += "|";
  pointer(10.2, false);  // the same game pixel: nothing
  f.frame(10);
  seen += "|";
  pointer(12, false);
  f.frame(10);
  EXPECT_EQ(seen, "PM||MD");
}

TEST_F(FrameLoopTest, StepThatKeepsThrowingDoesNotPileUpCatchUpSteps) {
  Engine& e = startCounting();
  auto thrower = e.whenUpdatedListeners->add([](double, UpdateListeners&) { throw std::runtime_error("broken"); });
  for (int i = 0; i < 50; ++i) f.frame(100);
  EXPECT_LE(e.acc, Engine::MAX_ELAPSED + Engine::STEP_SIZE);
  EXPECT_EQ(e.lastTime, static_cast<double>(f.now));
  e.whenUpdatedListeners->remove(thrower);
  const int before = steps;
  f.frame(10);
  EXPECT_LE(steps - before, 21);
}

TEST_F(FrameLoopTest, NoSceneMeansNoStepButTheLoopStillCountsAndDraws) {
  Engine& e = startCounting();
  std::shared_ptr<models::Scene> kept = e.scene;
  e.scene = nullptr;
  f.frame(25);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(draws, 1);
  EXPECT_DOUBLE_EQ(e.acc, 5);
  e.scene = kept;
}

TEST_F(FrameLoopTest, OneDrawingCallbackServesAnActorAndTheScene) {
  Engine& e = f.start();
  auto* type = dynamic_cast<models::actor::ActorType*>(
      Data::get()->resources->get(testing::FixtureGame::Ids::HERO_TYPE).get());
  ASSERT_NE(type, nullptr);
  models::Actor* hero = e.createActorOfType(type, 10, 20, 0);
  ASSERT_NE(hero, nullptr);
  behavior::ActorScript heroScript(hero);
  behavior::SceneScript sceneScript;
  std::vector<std::string> calls;
  auto draw = behavior::DrawingList::callback([&](graphics::G& g, int32_t x, int32_t y, behavior::DrawingList&) {
    calls.push_back((g.actor == hero ? "hero " : g.actor == nullptr ? "scene " : "other ") + std::to_string(x) + "," +
                    std::to_string(y));
  });
  // The same callback object joins the actor's list and the scene's.
  heroScript.addWhenDrawingListener(nullptr, draw);
  sceneScript.addWhenDrawingListener(nullptr, draw);
  ASSERT_TRUE(hero->whenDrawingListeners && e.whenDrawingListeners);
  EXPECT_TRUE(hero->whenDrawingListeners->contains(draw));
  EXPECT_TRUE(e.whenDrawingListeners->contains(draw));
  f.frame(15);
  EXPECT_EQ(calls, (std::vector<std::string>{"hero 0,0", "scene 0,0"}));
  // The actor's death takes it from the actor's list only: the scene script's registration stays.
  hero->die();
  f.frame(15);
  EXPECT_FALSE(hero->whenDrawingListeners && hero->whenDrawingListeners->contains(draw));
  EXPECT_TRUE(e.whenDrawingListeners->contains(draw));
  EXPECT_EQ(calls.back(), "scene 0,0");
}

}  // namespace
}  // namespace kettrin
