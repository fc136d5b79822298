// Script's table of members and statics reachable by name.
#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/Region.h"
#include "engine/models/Terrain.h"
#include "engine/models/actor/Group.h"
#include "engine/utils/motion/EasingFunction.h"

namespace kettrin::behavior {

using platform::Value;

namespace {

const Value& arg(std::span<const Value> args, std::size_t i) {
  static const Value none;
  return i < args.size() ? args[i] : none;
}

std::string textArg(std::span<const Value> args, std::size_t i) {
  const Value& v = arg(args, i);
  return v.isText() ? v.text() : (v.isNull() ? std::string() : v.toString());
}

// An argument list given by name as a list value.
std::vector<Value> listArg(std::span<const Value> args, std::size_t i) {
  const platform::ListPtr& l = arg(args, i).list();
  return l ? *l : std::vector<Value>();
}

template <class T>
Value listOf(const std::vector<T*>& items) {
  Value out = Value::newList();
  for (T* item : items) out.list()->push_back(Value(item));
  return out;
}

TimedTask::Callback taskCallback(const Value& fn) {
  platform::FunctionPtr f = fn.function();
  if (!f) return nullptr;
  return [f](TimedTask& task) {
    const Value a[] = {Value(&task)};
    (*f)(a);
  };
}

}  // namespace

KETTRIN_REGISTER(Script, "com.kettrin.behavior.Script", ::platform::NoBase) {
  // Instance state.
  c.property(
      "wrapper", [](const Script& s) { return Value(s.wrapper); },
      [](Script& s, const Value& v) { s.wrapper = v.as<Behavior>(); }, "object");
  c.property("propertyChangeListeners", [](const Script&) { return Value(); }, [](Script&, const Value&) {});
  c.property("equalityPairs", [](const Script&) { return Value(); }, [](Script&, const Value&) {});
  c.field("checkProperties", &Script::checkProperties);
  c.property(
      "nameMap",
      [](const Script& s) {
        Value out = Value::newMap();
        for (const auto& [display, member] : s.nameMap) out.map()->set(display, Value(member));
        return out;
      },
      [](Script& s, const Value& v) {
        s.nameMap.clear();
        if (const platform::MapPtr& m = v.map()) {
          for (const auto& [display, member] : *m) s.nameMap[display] = member.isText() ? member.text() : member.toString();
        }
      },
      "map");
  c.property("attributeTweens", [](const Script&) { return Value(); }, [](Script&, const Value&) {});
  c.field("scriptInit", &Script::scriptInit);

  // Instance operations.
  c.method("forwardMessage", &Script::forwardMessage);
  c.method("init", &Script::init);
  c.method("disableThisBehavior", &Script::disableThisBehavior);
  c.method("toInternalName", &Script::toInternalName);
  c.method("clearListeners", &Script::clearListeners);
  c.method("propertyChanged", &Script::propertyChanged);
  c.method("addPropertyChangeListener", [](Script& s, std::span<const Value> args) {
    platform::FunctionPtr f = arg(args, 2).function();
    std::optional<std::string> name2;
    if (!arg(args, 1).isNull()) name2 = textArg(args, 1);
    s.addPropertyChangeListener(textArg(args, 0), name2, [f](const Value& value, PropertyListeners&) {
      if (!f) return;
      const Value a[] = {value};
      (*f)(a);
    });
    return Value();
  });
  c.method("internalGetGroup", [](Script& s, std::span<const Value> args) {
    return Value(s.internalGetGroup(arg(args, 0).as<models::Actor>(), nullptr, nullptr));
  });
  c.method("tweenNumber", [](Script& s, std::span<const Value> args) {
    double duration = arg(args, 2).isNull() ? 1.0 : platform::asNumber(arg(args, 2));
    s.tweenNumber(textArg(args, 0), platform::asNumber(arg(args, 1)), duration,
                  arg(args, 3).as<utils::motion::EasingFunction>());
    return Value();
  });
  c.method("abortTweenNumber", &Script::abortTweenNumber);
  c.method("pauseTweens", &Script::pauseTweens);
  c.method("unpauseTweens", &Script::unpauseTweens);

  // Static variables (the constants are not reachable by name).
  c.staticField("lastCreatedActor", &Script::lastCreatedActor);
  c.staticField("lastCreatedRegion", &Script::lastCreatedRegion);
  c.staticField("lastCreatedTerrainRegion", &Script::lastCreatedTerrainRegion);
  c.staticField("mpx", &Script::mpx);
  c.staticField("mpy", &Script::mpy);
  c.staticField("mrx", &Script::mrx);
  c.staticField("mry", &Script::mry);
  c.staticField("imageApiAutoscale", &Script::imageApiAutoscale);

  // Values and texts.
  c.staticMethod("sameAs", &Script::sameAs);
  c.staticMethod("sameAsAny", &Script::sameAsAny);
  c.staticMethod("asBoolean", &Script::asBoolean);
  c.staticMethod("strCompare", &Script::strCompare);
  c.staticMethod("strCompareBefore", &Script::strCompareBefore);
  c.staticMethod("strCompareAfter", &Script::strCompareAfter);
  c.staticMethod("asNumber", &Script::asNumber);
  c.staticMethod("hasValue", &Script::hasValue);
  c.staticMethod("isPrimitive", &Script::isPrimitive);
  c.staticMethod("getDefaultValue", &Script::getDefaultValue);

  // Regions.
  c.staticMethod("getGroupByName", &Script::getGroupByName);
  c.staticMethod("getLastCreatedRegion", &Script::getLastCreatedRegion);
  c.staticMethod("getAllRegions", +[]() { return listOf(Script::getAllRegions()); });
  c.staticMethod("getRegion", &Script::getRegion);
  c.staticMethod("removeRegion", &Script::removeRegion);
  c.staticMethod("createBoxRegion", &Script::createBoxRegion);
  c.staticMethod("createCircularRegion", &Script::createCircularRegion);
  c.staticMethod("isInRegion", &Script::isInRegion);
  c.staticMethod("getActorsInRegion",
                 +[](models::Region* region) { return listOf(Script::getActorsInRegion(region)); });

  // Scene behaviours and messages.
  c.staticMethod("sceneHasBehavior", &Script::sceneHasBehavior);
  c.staticMethod("enableBehaviorForScene", &Script::enableBehaviorForScene);
  c.staticMethod("disableBehaviorForScene", &Script::disableBehaviorForScene);
  c.staticMethod("isBehaviorEnabledForScene", &Script::isBehaviorEnabledForScene);
  c.staticMethod("getValueForScene", &Script::getValueForScene);
  c.staticMethod("setValueForScene", &Script::setValueForScene);
  c.staticMethod("shoutToScene", +[](std::span<const Value> args) {
    std::vector<Value> list = listArg(args, 1);
    return Script::shoutToScene(textArg(args, 0), list);
  });
  c.staticMethod("sayToScene", +[](std::span<const Value> args) {
    std::vector<Value> list = listArg(args, 2);
    return Script::sayToScene(textArg(args, 0), textArg(args, 1), list);
  });

  // Game attributes and timed tasks.
  c.staticMethod("setGameAttribute", &Script::setGameAttribute);
  c.staticMethod("getGameAttribute", &Script::getGameAttribute);
  c.staticMethod("runLater", +[](double delay, Value fn, models::Actor* actor) {
    return Value(Script::runLater(delay, taskCallback(fn), actor).get());
  });
  c.staticMethod("runPeriodically", +[](double interval, Value fn, models::Actor* actor) {
    return Value(Script::runPeriodically(interval, taskCallback(fn), actor).get());
  });
  c.staticMethod("getStepSize", &Script::getStepSize);
}

}  // namespace kettrin::behavior
