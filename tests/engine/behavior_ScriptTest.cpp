// The script base: classes created by name with their name maps, property changes, animated
// members and the statics' reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "engine/models/Region.h"
#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/BehaviorLog.h"

using kettrin::behavior::PropertyListeners;
using kettrin::behavior::Script;
using kettrin::behavior::SceneScript;
using kettrin::testing::BehaviorLog;
using kettrin::utils::motion::TweenManager;
using platform::Value;

namespace scripts {

// A game script as the game's classes are written: a few members with display names.
class Design_9_9_TestCounter : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(Design_9_9_TestCounter, SceneScript)
  double _Speed = 0;
  int32_t _Lives = 3;
  std::string _Greeting = "hello";
  bool _Background = false;
  bool _Background2 = false;
  int32_t calls = 0;

  void init() override { ++calls; }
  void forwardMessage(const std::string&) override {}
  void _customEvent_Bump() { ++calls; }
};

}  // namespace scripts

KETTRIN_REGISTER(scripts::Design_9_9_TestCounter, "scripts.Design_9_9_TestCounter", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Speed", _Speed);
  KETTRIN_ATTRIBUTE("Lives Left", _Lives);
  KETTRIN_ATTRIBUTE("Greeting", _Greeting);
  KETTRIN_ATTRIBUTE("Background?", _Background);
  KETTRIN_ATTRIBUTE("Background", _Background2);
  KETTRIN_MEMBER(_customEvent_Bump);
}

namespace {

using scripts::Design_9_9_TestCounter;

std::unique_ptr<Design_9_9_TestCounter> makeCounter() {
  const Value args[] = {Value(0), Value()};
  std::unique_ptr<platform::Reflected> made = platform::ClassRegistry::create("scripts.Design_9_9_TestCounter", args);
  return std::unique_ptr<Design_9_9_TestCounter>(dynamic_cast<Design_9_9_TestCounter*>(made.release()));
}

TEST(ScriptClass, CreatedByNameWithItsNameMapAndMembersByName) {
  auto s = makeCounter();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->toInternalName("Lives Left"), "_Lives");
  EXPECT_EQ(s->toInternalName("Background?"), "_Background");
  EXPECT_EQ(s->toInternalName("Background"), "_Background2");
  // Exact match only: another case has no entry and comes back unchanged.
  EXPECT_EQ(s->toInternalName("lives left"), "lives left");

  s->setField("_Lives", Value(7.9));
  EXPECT_EQ(s->_Lives, 7);
  s->setField("_Greeting", Value(12));
  EXPECT_EQ(s->_Greeting, "12");
  EXPECT_TRUE(s->getField("nothing").isNull());
  try {
    s->setField("nothing", Value(1));
    FAIL() << "writing an unknown member must fail";
  } catch (const platform::ScriptError& e) {
    EXPECT_STREQ(e.what(), "Invalid field:nothing");
  }
  // Members of the base answer by name too, and a custom event is callable.
  EXPECT_FALSE(s->getField("scriptInit").boolValue());
  EXPECT_TRUE(s->callMember("_customEvent_Bump", {}).has_value());
  EXPECT_EQ(s->calls, 1);
}

TEST(ScriptClass, BaseClassesByName) {
  const Value args[] = {Value(5)};
  auto scene = platform::ClassRegistry::create("com.kettrin.behavior.SceneScript", args);
  EXPECT_NE(dynamic_cast<SceneScript*>(scene.get()), nullptr);
  // The first element of an actor script's list is its actor: a number is no actor.
  auto actorScript = platform::ClassRegistry::create("com.kettrin.behavior.ActorScript", args);
  ASSERT_NE(actorScript, nullptr);
  EXPECT_TRUE(actorScript->getField("actor").isNull());
  std::vector<std::string> names = SceneScript().fieldNames();
  EXPECT_EQ(names, (std::vector<std::string>{"wrapper", "propertyChangeListeners", "equalityPairs", "checkProperties",
                                              "nameMap", "attributeTweens", "scriptInit"}));
}

// ---- property changes ----

TEST(PropertyChanges, NothingBeforeTheFirstRegistration) {
  SceneScript s;
  s.propertyChanged("_Speed", Value(1));
  EXPECT_FALSE(s.checkProperties);
  EXPECT_TRUE(s.propertyChangeListeners.empty());
}

TEST(PropertyChanges, TwoNamesAndSelfRemovalLeaveBothLists) {
  SceneScript s;
  std::vector<std::string> calls;
  auto selfRemoving = PropertyListeners::callback([&](const Value& v, PropertyListeners& list) {
    calls.push_back("self " + v.toString());
    list.removeCurrent();
  });
  s.addPropertyChangeListener("a", std::string("b"), selfRemoving);
  s.addPropertyChangeListener("a", std::nullopt, [&](const Value& v, PropertyListeners&) { calls.push_back("next " + v.toString()); });
  ASSERT_EQ(s.equalityPairs.size(), 1u);

  s.propertyChanged("a", Value(5));
  // The callback after the one that removed itself still ran.
  EXPECT_EQ(calls, (std::vector<std::string>{"self 5", "next 5"}));
  // It also left the list of its second name, and its pair record is gone.
  EXPECT_EQ(s.propertyChangeListeners["b"]->size(), 0u);
  EXPECT_EQ(s.propertyChangeListeners["a"]->size(), 1u);
  EXPECT_TRUE(s.equalityPairs.empty());
}

TEST(PropertyChanges, AThrowingCallbackIsLoggedAndTheRestRun) {
  BehaviorLog log;
  SceneScript s;
  int after = 0;
  s.addPropertyChangeListener("x", std::nullopt, [](const Value&, PropertyListeners&) { throw platform::ScriptError("bad value"); });
  s.addPropertyChangeListener("x", std::nullopt, [&](const Value&, PropertyListeners&) { ++after; });
  s.propertyChanged("x", Value(1));
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.has("bad value"));

  // clearListeners drops the lists only.
  s.addPropertyChangeListener("y", std::string("z"), [](const Value&, PropertyListeners&) {});
  s.clearListeners();
  EXPECT_TRUE(s.propertyChangeListeners.empty());
  EXPECT_TRUE(s.checkProperties);
  EXPECT_EQ(s.equalityPairs.size(), 1u);
}

// ---- animated members ----

class AnimatedMembers : public ::testing::Test {
 protected:
  void SetUp() override { TweenManager::resetStatics(); }
  void TearDown() override { TweenManager::resetStatics(); }
  static void steps(int n) {
    for (int i = 0; i < n; ++i) TweenManager::update(10);
  }
};

TEST_F(AnimatedMembers, DurationsInSeconds) {
  struct Case {
    double seconds;
    int stepsToEnd;  // 10 ms steps until the member holds the end value
  };
  for (Case c : {Case{1.0, 100}, Case{0.25, 25}, Case{0.0015, 1}}) {
    SCOPED_TRACE(c.seconds);
    auto s = makeCounter();
    s->tweenNumber("_Speed", 10, c.seconds);
    if (c.stepsToEnd > 1) {
      steps(c.stepsToEnd - 1);
      EXPECT_LT(s->_Speed, 10);
      EXPECT_GT(s->_Speed, 0);
    }
    steps(1);
    EXPECT_DOUBLE_EQ(s->_Speed, 10);
  }
  // No duration: one second.
  auto s = makeCounter();
  s->tweenNumber("_Speed", 10);
  steps(50);
  EXPECT_NEAR(s->_Speed, 5, 1e-9);
}

// By name, a curve that the script made and dropped is kept by the member's tween while it
// runs, and let go when the tween is started again along another curve.
TEST_F(AnimatedMembers, ACurveMadeByNameIsKeptByTheTweenItWasGivenTo) {
  auto s = makeCounter();
  std::weak_ptr<platform::Object> watch;
  {
    std::unique_ptr<platform::Reflected> made = platform::ClassRegistry::create("com.kettrin.utils.motion.QuadIn", {});
    Value curve(std::shared_ptr<platform::Reflected>(std::move(made)));
    watch = curve.owned();
    s->callMember("tweenNumber", std::vector<Value>{Value("_Speed"), Value(10.0), Value(1.0), curve});
  }
  ASSERT_FALSE(watch.expired()) << "the tween let its curve go";
  steps(50);
  EXPECT_NEAR(s->_Speed, 2.5, 1e-9);  // t squared at one half
  s->tweenNumber("_Speed", 0, 1);
  EXPECT_TRUE(watch.expired());
}

TEST_F(AnimatedMembers, ZeroDurationEndsInsideTheCall) {
  auto s = makeCounter();
  s->tweenNumber("_Speed", 10, 0);
  EXPECT_DOUBLE_EQ(s->_Speed, 10);
  EXPECT_TRUE(TweenManager::activeObjects.empty());
}

TEST_F(AnimatedMembers, RestartAbortAndPause) {
  auto s = makeCounter();
  s->tweenNumber("_Speed", 10, 1);
  steps(50);
  auto* first = s->attributeTweens.at("_Speed").get();
  // A second call restarts from the current value and runs its own full duration.
  s->tweenNumber("_Speed", 0, 0.5);
  EXPECT_EQ(s->attributeTweens.size(), 1u);
  EXPECT_EQ(s->attributeTweens.at("_Speed").get(), first);
  steps(25);
  EXPECT_NEAR(s->_Speed, 2.5, 1e-9);

  s->abortTweenNumber("_Speed");
  steps(30);
  EXPECT_NEAR(s->_Speed, 2.5, 1e-9);
  s->abortTweenNumber("neverTweened");

  // Paused tweens hold; the total animated time is still the duration.
  s->tweenNumber("_Speed", 12.5, 1);
  s->tweenNumber("_Lives", 13, 1);
  steps(40);
  s->pauseTweens();
  steps(70);
  EXPECT_NEAR(s->_Speed, 6.5, 1e-9);
  EXPECT_EQ(s->_Lives, 7);
  // A new tween of one member runs that member only.
  s->tweenNumber("_Speed", 0, 0.1);
  steps(10);
  EXPECT_DOUBLE_EQ(s->_Speed, 0);
  EXPECT_EQ(s->_Lives, 7);
  s->unpauseTweens();
  steps(60);
  EXPECT_EQ(s->_Lives, 13);
}

TEST_F(AnimatedMembers, ANameThatIsNoMemberIsRefusedAtTheCall) {
  BehaviorLog log;
  auto s = makeCounter();
  s->tweenNumber("_Missing", 10, 1);
  EXPECT_TRUE(s->attributeTweens.empty());
  EXPECT_TRUE(TweenManager::activeObjects.empty());
  EXPECT_TRUE(log.has("tweenNumber: scripts.Design_9_9_TestCounter has no member _Missing to tween"));
  // The display name is not looked up: only member names are tweened.
  s->tweenNumber("Speed", 10, 1);
  EXPECT_TRUE(s->attributeTweens.empty());
}

// ---- statics ----

TEST(ScriptStatics, ResetLeavesAReloadedGameAsANewOne) {
  physics::KpVec2* vec = &Script::dummyVec;
  Script::mpx = 3;
  Script::mry = 4;
  Script::imageApiAutoscale = false;
  Script::dummyVec.x = 9;
  Script::resetStatics();
  EXPECT_EQ(Script::engine, nullptr);
  EXPECT_FALSE(Script::lastCreatedActor);
  EXPECT_FALSE(Script::lastCreatedRegion);
  EXPECT_EQ(Script::lastCreatedJoint, nullptr);
  EXPECT_EQ(Script::mpx, 0);
  EXPECT_EQ(Script::mry, 0);
  EXPECT_TRUE(Script::imageApiAutoscale);
  // Scratch objects stay the same objects, holding what they held.
  EXPECT_EQ(&Script::dummyVec, vec);
  EXPECT_EQ(Script::dummyVec.x, 9);
  Script::dummyVec.x = 0;
}

TEST(ScriptStatics, ValuesByName) {
  const platform::ClassInfo& cls = Script::staticClass();
  auto call = [&](const char* name, std::initializer_list<Value> args) {
    std::vector<Value> list(args);
    return cls.getStatic(name).call(list);
  };
  EXPECT_TRUE(call("hasValue", {Value(0)}).boolValue());
  EXPECT_TRUE(call("hasValue", {Value(false)}).boolValue());
  EXPECT_FALSE(call("hasValue", {Value("")}).boolValue());
  EXPECT_FALSE(call("hasValue", {Value()}).boolValue());
  EXPECT_EQ(call("getDefaultValue", {Value("x")}).text(), "");
  EXPECT_EQ(call("getDefaultValue", {Value(7)}).intValue(), 0);
  EXPECT_FALSE(call("getDefaultValue", {Value(true)}).boolValue());
  EXPECT_TRUE(call("getDefaultValue", {Value::newList()}).isNull());
  EXPECT_TRUE(call("isPrimitive", {Value(1.5)}).boolValue());
  EXPECT_FALSE(call("isPrimitive", {Value("1")}).boolValue());
  EXPECT_TRUE(call("sameAsAny", {Value(5), Value(5), Value("x")}).boolValue());
  EXPECT_TRUE(call("asNumber", {Value(" 3.5ab")}).number() == 3.5);
  EXPECT_EQ(call("getStepSize", {}).intValue(), 10);
  // The constants are not reachable by name.
  EXPECT_TRUE(cls.getStatic("FRONT").isNull());
}

}  // namespace
