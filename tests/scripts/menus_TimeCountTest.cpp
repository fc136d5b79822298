// The time-trial clock: its time text, its counting and the replace rules of its saves, its
// messages, its background actor, and the list slot it is kept in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "platform/runtime/ClassRegistry.h"
#include "scripts/GameState.h"
#include "scripts/menus/TimeCount.h"
#include "engine/Engine.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using platform::Value;
namespace game = scripts::game;

namespace {

// Checks the clock's time text on its own, then the clock script as it runs in a scene. The scene
// tests mostly get their room from timeTrialRoom, fetch the script with sceneScript, write its
// fields directly and then step or send a message. Results are read from the script's fields and
// from the attributes it saves into. A step adds a hundredth of a second, while messages take
// effect at once, without a step.
TEST(FormatTimer, DigitsAreCutFromTheFloatingPointValue) {
  struct Case {
    double t;
    const char* a;
    const char* b;
    const char* want;
  };
  // Hundredths are floored, not rounded: 0.29 * 100 is 28.999999999999996 as a double, hence 28,
  // and 3599.99 gives 98 although 59.99 gives 99. Minutes never roll over into hours, so 3600 is
  // 60:00:00. 128849018880 / 60 is 2147483648, one past the largest 32-bit integer, and wraps to
  // -2147483648.
  const Case cases[] = {
      {0, ":", ":", "0:00:00"},       {83.456, ":", ":", "1:23:45"},     {600, ":", ":", "10:00:00"},
      {6000.5, ":", ":", "100:00:50"}, {0.29, ":", ":", "0:00:28"},      {1.13, ":", ":", "0:01:12"},
      {3599.99, ":", ":", "59:59:98"}, {3600, ":", ":", "60:00:00"},     {-1.5, ":", ":", "-1:-18:50"},
      {59.99, ":", ".", "0:59.99"},
      // Each floor turned into a 32-bit integer: NaN and the infinities give 0, whole numbers
      // past the Int range keep their low 32 bits.
      {std::nan(""), ":", ":", "0:00:00"}, {HUGE_VAL, ":", ":", "0:00:00"}, {-HUGE_VAL, ":", ":", "0:00:00"},
      {1e300, ":", ":", "0:00:00"},        {128849018880.0, ":", ":", "-2147483648:00:00"},
      {128849018963.456, ":", ":", "-2147483647:23:45"},
  };
  for (const Case& c : cases) EXPECT_EQ(scripts::menus::formatTimer(c.t, c.a, c.b), c.want) << c.t;
}

TEST(FormatTimer, IsAStaticBlockReachedByName) {
  const platform::ClassInfo* cls = platform::ClassRegistry::find("scripts.Design_494_494_TimeCount");
  ASSERT_NE(cls, nullptr);
  // Found by class name and block name, and called without an instance. The arguments go in order:
  // the time, the separator after the minutes, the separator before the hundredths.
  const platform::ClassInfo::StaticMethod* fn = cls->findStaticMethod("_customBlock_FormatTimer");
  ASSERT_NE(fn, nullptr);
  const Value args[] = {Value(83.456), Value(":"), Value(".")};
  EXPECT_EQ((*fn->function)(args), Value("1:23.45"));
}

// A play scene's clock in a time-trial run (its data: counting up, "Single Time" into "Time
// Counter", loaded at the start, "Always Replace").
Scenario timeTrialRoom(std::vector<std::pair<std::string, Value>> more = {}) {
  // Without this flag the clock disables itself and zeroes the time and death counters, so no
  // counting could be tested.
  more.emplace_back(game::attr::TIME_TRIAL_MODE_ON, Value(true));
  return Scenario({.scene = 36, .attributes = more});
}

TEST(TimeCount, CountsHundredthsAndKeepsTheRunTimeInItsAttribute) {
  Scenario s = timeTrialRoom();
  Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
  ASSERT_NE(clock, nullptr);
  ASSERT_TRUE(clock->wrapper->enabled);
  // Frames may already have run while the scene started; zeroing the time here makes the 113 steps
  // below the whole count.
  clock->setField("_Time", Value(0.0));
  s.step(113);
  // The time is a running total and not the literal 1.13, which the format test above expects to
  // read 12 in the hundredths.
  EXPECT_EQ(scripts::menus::formatTimer(clock->getField("_Time").number(), ":", ":"), "0:01:13");
  EXPECT_EQ(s.attribute(game::attr::TIME_COUNTER), clock->getField("_Time")) << "saved on every step";
}

TEST(TimeCount, ARoomStartsFromTheSavedTimeAndStopsAndGoesOnByMessage) {
  Scenario s = timeTrialRoom({{game::attr::TIME_COUNTER, Value(42.0)}});
  Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
  ASSERT_NE(clock, nullptr);
  // The margin leaves room for a few frames of counting between the scene's start and this read.
  EXPECT_NEAR(clock->getField("_Time").number(), 42.0, 0.05);
  Script::shoutToScene(game::msg::INTERRUPT_TIMER);
  // Read after the message and before any step, so the exact comparison below fails if even one
  // more frame is counted.
  const double stopped = clock->getField("_Time").number();
  s.step(50);
  EXPECT_EQ(clock->getField("_Time").number(), stopped);
  Script::shoutToScene(game::msg::CONTINUE_TIMER);
  s.step(50);
  // 50 steps of 0.01 s add 0.5. The 50 steps spent stopped must not be made up for.
  EXPECT_NEAR(clock->getField("_Time").number(), stopped + 0.5, 1e-6);
  Script::shoutToScene(game::msg::STOP_DRAWING_TIMER);
  EXPECT_EQ(clock->getField("Draw"), Value(false));
  Script::shoutToScene(game::msg::START_DRAWING_TIMER);
  EXPECT_EQ(clock->getField("Draw"), Value(true));
}

TEST(TimeCount, CountsOnWhileTheEngineIsPaused) {
  Scenario s = timeTrialRoom();
  Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
  const double before = clock->getField("_Time").number();
  s.engine().pause();
  s.step(10);
  // Ten steps under the pause still add 0.1 s, so pausing gains a player no time.
  EXPECT_NEAR(clock->getField("_Time").number(), before + 0.1, 1e-6);
}

TEST(TimeCount, OutsideATimeTrialItZeroesTheCountersAndStaysOut) {
  Scenario s({.scene = 36, .attributes = {{game::attr::TIME_COUNTER, Value(30.0)}, {game::attr::DEATH_COUNTER, Value(3)}}});
  Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
  ASSERT_NE(clock, nullptr);
  // Being disabled does not stop the script from clearing the 30 s and 3 deaths set above; both
  // must be 0 by now.
  EXPECT_FALSE(clock->wrapper->enabled);
  EXPECT_EQ(s.attribute(game::attr::TIME_COUNTER), Value(0));
  EXPECT_EQ(s.attribute(game::attr::DEATH_COUNTER), Value(0));
  Script::shoutToScene(game::msg::INTERRUPT_TIMER);
  // The field would be true had the message arrived. Fields of a disabled script can still be read
  // directly.
  EXPECT_EQ(clock->getField("StopTimer"), Value(false)) << "a disabled behaviour hears nothing";
  const double t = clock->getField("_Time").number();
  s.step(20);
  EXPECT_EQ(clock->getField("_Time").number(), t);
}

TEST(TimeCount, ReplaceRulesOfTheStepAndOfTheTrigger) {
  struct Case {
    const char* replace;
    bool onlyTrigger;
    Value stored;
    double time;
    bool countingDown;
    bool stepSaves;
    bool triggerSaves;
  };
  // "Always Replace" saves on the step only, "Replace Smaller" on the trigger only, and "Replace
  // Bigger" on both. A stored 0 counts as no record for "Replace Smaller", so 10 replaces it, and
  // a null gives way to "Replace Bigger". With onlyTrigger set, the step saves nothing.
  const Case cases[] = {
      {"Always Replace", false, Value(50.0), 10, false, true, false},
      {"Replace Bigger", false, Value(50.0), 10, false, false, false},
      {"Replace Bigger", false, Value(5.0), 10, false, true, true},
      {"Replace Smaller", false, Value(50.0), 10, false, false, true},
      {"Replace Smaller", false, Value(5.0), 10, false, false, false},
      {"Replace Smaller", false, Value(0), 10, false, false, true},
      {"Replace Bigger", false, Value(), 10, true, true, true},
      {"Always Replace", true, Value(50.0), 10, false, false, false},
      {"", false, Value(50.0), 10, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.replace) + " stored " + c.stored.toString());
    Scenario s = timeTrialRoom();
    Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
    ASSERT_NE(clock, nullptr);
    // A separate attribute keeps these saves apart from the run's own time counter.
    clock->setField("_SaveGameAttribute", Value("Record"));
    clock->setField("_ReplaceOptions", Value(c.replace));
    clock->setField("_SaveOnlywithTrigger", Value(c.onlyTrigger));
    // The trigger is the bare event name; the message sent below carries the "_customEvent_"
    // prefix in front of it.
    clock->setField("_SaveTimeTrigger", Value("Finish"));
    clock->setField("TimeUp", Value(!c.countingDown));
    clock->setField("_Time", Value(c.time));
    // Stored last, right before the step, so a difference afterwards comes from that step. The
    // clock's time is never equal to a stored value in the table, so every save shows up as a
    // change.
    s.setAttribute("Record", c.stored);
    s.step();
    const Value afterStep = s.attribute("Record");
    EXPECT_EQ(afterStep != c.stored, c.stepSaves) << afterStep.toString();
    // Puts the old record back so the trigger is judged against it. With "Replace Bigger" and 5
    // stored, the step has already written the current time, which the trigger could not beat.
    s.setAttribute("Record", c.stored);
    Script::shoutToScene("_customEvent_Finish");
    EXPECT_EQ(s.attribute("Record") != c.stored, c.triggerSaves) << s.attribute("Record").toString();
  }
}

TEST(TimeCount, CountingDownStopsAtZero) {
  Scenario s = timeTrialRoom();
  Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
  clock->setField("TimeUp", Value(false));
  // Half a step is left, so a plain subtraction would give -0.005. The time must land on exactly 0
  // and stay there for the remaining steps.
  clock->setField("_Time", Value(0.005));
  s.step(3);
  EXPECT_EQ(clock->getField("_Time").number(), 0);
  EXPECT_EQ(s.attribute(game::attr::TIME_COUNTER).number(), 0);
}

TEST(TimeCount, ListSlotsAreKeptWithinTheList) {
  struct Case {
    double index;
    std::size_t slot;
  };
  // A list of two: slots 0 and 1 exist; any index beyond lands just past the end, any below
  // 0 on the first.
  const Case cases[] = {{0, 0}, {1.9, 1}, {2, 2}, {1e9, 2}, {-4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Scenario s = timeTrialRoom();
    Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
    const Value list = Value::list({Value(1.0), Value(2.0)});
    clock->setField("_SaveOptions", Value("List Index"));
    clock->setField("_SaveGameAttribute", Value("Records"));
    clock->setField("_SaveList", list);
    clock->setField("_Index", Value(c.index));
    clock->setField("_Time", Value(9.0));
    // Calls the save directly with no step between, so the time written is exactly 9.
    clock->callMember("_customEvent_SaveTime", {});
    // An index of 1e9 must add one entry at most and not stretch the list to that length.
    ASSERT_LE(list.list()->size(), 3u);
    EXPECT_EQ((*list.list())[c.slot], Value(9.0));
    // Compares the list pointers: the attribute holds the very list the clock writes to, not a
    // copy.
    EXPECT_EQ(s.attribute("Records").list(), list.list());
  }
}

TEST(TimeCount, ABackgroundThatIsGoneIsLetGoSoTheNextShowingMakesANewOne) {
  Scenario s = timeTrialRoom();
  Script* clock = s.sceneScript(game::behavior::TIME_COUNT);
  clock->setField("_Background", Value(true));
  clock->setField("_BackgroundType", Value(Script::getActorType(game::actortype::MENU_FINGER)));
  clock->callMember("_customEvent_CreateBackground", {});
  auto* first = clock->getField("_Background2").as<kettrin::models::Actor>();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isAnchoredToScreen());
  // Recycled without the clock's knowledge, so its field still refers to the dead actor until the
  // next message makes it check.
  Script::recycleActor(first);
  Script::shoutToScene(game::msg::STOP_DRAWING_TIMER);
  // The field has to be empty, because the next start message makes a new background only when
  // none is held.
  EXPECT_TRUE(clock->getField("_Background2").isNull());
  Script::shoutToScene(game::msg::START_DRAWING_TIMER);
  auto* second = clock->getField("_Background2").as<kettrin::models::Actor>();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isAlive());
  Script::shoutToScene(game::msg::STOP_DRAWING_TIMER);
  EXPECT_FALSE(second->isAlive()) << "a live background is recycled";
}

}  // namespace
