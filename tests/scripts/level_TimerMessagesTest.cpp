// The time-trial clock's messages from the level objects: the chest stops the clock at
// every opening, the save statue stops and restarts it and the boss door stops and hides it
// only in a time-trial run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/SceneScript.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::SceneScript;
using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using kettrin::testing::textList;
using platform::Value;

namespace timer_messages_test {

// Records the clock's messages shouted to the scene, in order.
class ClockMessages : public SceneScript {
  KETTRIN_SCRIPT(ClockMessages, SceneScript)
  std::vector<std::string> heard;
  // The handlers append to one list instead of setting flags, so a single comparison covers which
  // messages came, in what order and how often.
  void _customEvent_InterruptTimer() { heard.push_back("Interrupt"); }
  void _customEvent_ContinueTimer() { heard.push_back("Continue"); }
  void _customEvent_StopDrawingTimer() { heard.push_back("StopDrawing"); }
};
// The quoted name must match the one listen() gives to its Behavior, because that string is what
// ties the behavior to this class.
KETTRIN_REGISTER(ClockMessages, "tests.ClockMessages", SceneScript) {
  KETTRIN_MEMBER(_customEvent_InterruptTimer);
  KETTRIN_MEMBER(_customEvent_ContinueTimer);
  KETTRIN_MEMBER(_customEvent_StopDrawingTimer);
}

// Attaches the recorder to the engine itself, not to an actor, so it hears what is shouted to the
// scene. The returned pointer is borrowed from the behavior's script: callers must not delete it
// or use it after the Scenario has ended.
ClockMessages* listen(Scenario& s) {
  auto b = std::make_shared<kettrin::behavior::Behavior>(&s.engine(), &s.engine(), -1, "Clock Messages",
                                                         "tests.ClockMessages", true, false,
                                                         kettrin::behavior::AttributeMap(), "scene", false);
  s.engine().behaviors->add(b);
  b->initScript(false);
  // The cast gives null if the script was not created or is of another class, which is why a
  // caller should check the result first.
  return dynamic_cast<ClockMessages*>(b->script.get());
}

using Heard = std::vector<std::string>;

TEST(TimerMessages, TheSaveStatueStopsAndRestartsTheClockOnlyInATimeTrial) {
  for (bool trial : {false, true}) {
    SCOPED_TRACE(trial ? "time trial" : "normal run");
    Scenario s({.scene = 9, .attributes = {{"Time Trial Mode On", Value(trial)}}, .player = {{2672, 160}}});
    // Attached before the first step, so messages sent while the room settles would be recorded
    // too and would fail the comparisons below.
    ClockMessages* clock = listen(s);
    ASSERT_NE(clock, nullptr);
    s.engine().moveCamera(2672, 160);
    s.step(160);
    s.press("Down");
    s.step(2);
    s.release("Down");
    EXPECT_EQ(clock->heard, trial ? Heard{"Interrupt"} : Heard{});
    // At 10 ms a step this covers 4.1 seconds, enough for the statue to finish and send the
    // message that restarts the clock.
    s.step(410);
    // The parentheses around the list are required: the preprocessor would otherwise split the
    // macro's arguments at the comma inside the braces. The list with one entry needs none.
    EXPECT_EQ(clock->heard, trial ? (Heard{"Interrupt", "Continue"}) : Heard{});
  }
}

TEST(TimerMessages, TheBossDoorStopsAndHidesTheClockOnlyInATimeTrial) {
  for (bool trial : {false, true}) {
    SCOPED_TRACE(trial ? "time trial" : "normal run");
    Scenario s({.scene = 37, .attributes = {{"Items List", textList({"Bosskey"})}, {"Time Trial Mode On", Value(trial)}},
                .player = {{448, 224}}});
    ClockMessages* clock = listen(s);
    s.press("Down");
    s.step(2);
    // Comparing the whole list also proves that the door sends no "Continue" within these steps.
    EXPECT_EQ(clock->heard, trial ? (Heard{"Interrupt", "StopDrawing"}) : Heard{});
  }
}

TEST(TimerMessages, TheChestStopsTheClockAtEveryOpening) {
  // Unlike the two tests above, no time-trial attribute is given here, since the chest sends its
  // message without regard to the mode.
  Scenario s({.scene = 36, .attributes = {{"Items List", textList({})}}, .player = {{160, 224}}});
  ClockMessages* clock = listen(s);
  Actor* chest = s.create(563, 320, 224, 2);
  s.step();
  // Puts the player 8 to the right of the chest's x of 320, so the two overlap. The touch is then
  // reported during the following steps.
  s.actor(480)->setX(328);
  s.step(2);
  EXPECT_EQ(clock->heard, Heard{"Interrupt"});
  (void)chest;
}

}  // namespace timer_messages_test
