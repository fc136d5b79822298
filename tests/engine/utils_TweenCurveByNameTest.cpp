// Curves that a script makes by name and hands to a tween or an Easing static: whoever stores
// the curve keeps it alive while it holds it, and lets it go when it holds another.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ByNameCalls.h"
#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenFloat2.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/runtime/ClassRegistry.h"

namespace kettrin::curves_by_name {
namespace {

using platform::Value;
using testing::byname::field;
using testing::byname::make;
using testing::byname::member;
using testing::byname::setField;
using namespace utils::motion;

class CurvesByName : public ::testing::Test {
 protected:
  void SetUp() override {
    TweenManager::resetStatics();
    Easing::resetStatics();
  }
  void TearDown() override {
    TweenManager::resetStatics();
    Easing::resetStatics();
  }
};

// A QuadIn (t squared) made by name, and a watch on whether anything still keeps it.
struct MadeCurve {
  Value value = make("com.kettrin.utils.motion.QuadIn");
  std::weak_ptr<platform::Object> watch = value.owned();
};

// Every way a script stores a curve in a tween by name: the tween runs from 0 to 100 over
// 100 ms along the curve it was given.
struct Store {
  const char* how;
  const char* tweenClass;
  std::function<void(const Value& tween, const Value& curve)> store;
  std::function<double(const Value& tween)> value;
};

const std::vector<Store>& stores() {
  static const std::vector<Store> all = {
      {"the easing field", "com.kettrin.utils.motion.TweenFloat",
       [](const Value& t, const Value& c) {
         member(t, "tween", {Value(0.0), Value(100.0), Value(), Value(100)});
         setField(t, "easing", c);
       },
       [](const Value& t) { return field(t, "value").floatValue(); }},
      {"TweenFloat.tween", "com.kettrin.utils.motion.TweenFloat",
       [](const Value& t, const Value& c) { member(t, "tween", {Value(0.0), Value(100.0), c, Value(100)}); },
       [](const Value& t) { return field(t, "value").floatValue(); }},
      {"TweenFloat2.tween", "com.kettrin.utils.motion.TweenFloat2",
       [](const Value& t, const Value& c) {
         member(t, "tween", {Value(0.0), Value(100.0), Value(0.0), Value(100.0), c, Value(100)});
       },
       [](const Value& t) { return field(t, "value2").floatValue(); }},
      {"_tween", "com.kettrin.utils.motion.TweenFloat",
       [](const Value& t, const Value& c) {
         setField(t, "startValue", Value(0.0));
         setField(t, "endValue", Value(100.0));
         member(t, "_tween", {c, Value(100)});
       },
       [](const Value& t) { return field(t, "value").floatValue(); }},
  };
  return all;
}

TEST_F(CurvesByName, ATweenKeepsACurveAScriptMadeAndDroppedAndRunsAlongIt) {
  for (const Store& s : stores()) {
    SCOPED_TRACE(s.how);
    Value tween = make(s.tweenClass);
    ASSERT_TRUE(tween.isObject());
    std::weak_ptr<platform::Object> watch;
    {
      MadeCurve curve;
      watch = curve.watch;
      s.store(tween, curve.value);
    }
    ASSERT_FALSE(watch.expired()) << "the tween let its curve go";
    // The same object reads back, and the tween follows it: half-way along t squared is 25.
    EXPECT_EQ(field(tween, "easing").object(), watch.lock().get());
    member(tween, "update", {Value(50)});
    EXPECT_DOUBLE_EQ(s.value(tween), 25.0);
    // Started again with a shared curve, the tween holds that one and lets the old one go.
    setField(tween, "easing", Value(Easing::linear));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(field(tween, "easing").object(), Easing::linear);
  }
}

TEST_F(CurvesByName, ATweenHeldByNameKeepsItsCurveUntilTheTweenGoes) {
  std::weak_ptr<platform::Object> watch;
  {
    Value tween = make("com.kettrin.utils.motion.TweenFloat");
    MadeCurve curve;
    watch = curve.watch;
    member(tween, "tween", {Value(0.0), Value(100.0), curve.value, Value(100)});
    curve.value = Value();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired()) << "the curve outlived the only tween that held it";
}

// Written into its static by name, a script's curve is what the engine's own code then reads
// there; the static keeps it, and so does a tween that took it from the static, after the
// static holds another curve.
TEST_F(CurvesByName, AnEasingStaticKeepsTheScriptsCurveAndSoDoesATweenThatTookIt) {
  const platform::ClassInfo* easing = platform::ClassRegistry::find("com.kettrin.utils.motion.Easing");
  ASSERT_NE(easing, nullptr);
  std::weak_ptr<platform::Object> watch;
  {
    MadeCurve curve;
    watch = curve.watch;
    easing->setStatic("quadIn", curve.value);
  }
  ASSERT_FALSE(watch.expired()) << "the static let the curve go";
  EXPECT_EQ(Easing::quadIn, watch.lock().get());
  EXPECT_EQ(easing->getStatic("quadIn").object(), watch.lock().get());

  TweenFloat tween;
  tween.tween(0, 100, Easing::quadIn, 100);
  easing->setStatic("quadIn", Value());
  EXPECT_EQ(Easing::quadIn, nullptr) << "null leaves the static empty";
  ASSERT_FALSE(watch.expired()) << "the running tween lost its curve";
  tween.update(50);
  EXPECT_DOUBLE_EQ(tween.value, 25.0);
  tween.tween(0, 100, Easing::linear, 100);
  EXPECT_TRUE(watch.expired());

  // A curve of another class leaves the static empty and is not kept.
  {
    Value other = make("com.kettrin.utils.motion.QuadOut");
    watch = other.owned();
    easing->setStatic("quadIn", other);
  }
  EXPECT_EQ(Easing::quadIn, nullptr);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace kettrin::curves_by_name
