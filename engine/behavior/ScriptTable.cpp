// Script's table of members and statics reachable by name.
#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/ScriptTableParts.h"
#include "engine/behavior/ValueForms.h"
#include "engine/models/Actor.h"
#include "engine/models/Region.h"
#include "engine/models/Terrain.h"
#include "engine/models/actor/Group.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/G.h"
#include "engine/models/Font.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"
#include "engine/utils/motion/EasingFunction.h"
#include "engine/utils/motion/TweenFloat.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/joints/KpJoint.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/EventValue.h"
#include "platform/net/UrlLoader.h"
#include "platform/events/TouchEvent.h"

namespace kettrin::behavior {

using platform::Value;

namespace {

using platform::argAt;

// Reads argument i as text: text is taken as it is, null becomes the empty string, and other
// values go through toString. Callers for which null means something different from empty text
// must test isNull first, as addPropertyChangeListener does for its second name.
std::string textArg(std::span<const Value> args, std::size_t i) {
  const Value& v = argAt(args, i);
  return v.isText() ? v.text() : (v.isNull() ? std::string() : v.toString());
}

// An argument list given by name as a list value.
std::vector<Value> listArg(std::span<const Value> args, std::size_t i) {
  // The elements are copied into a new vector, so adding or removing entries there does not alter
  // the script's own list. An argument that is no list gives an empty vector.
  const platform::ListPtr& l = argAt(args, i).list();
  return l ? *l : std::vector<Value>();
}

// Builds a new list value with one handle per pointer, in the order given. The list is a snapshot:
// a script may change it without touching the engine's collection, but its elements are the
// engine's own objects.
template <class T>
Value listOf(const std::vector<T*>& items) {
  Value out = Value::newList();
  for (T* item : items) out.list()->push_back(Value(item));
  return out;
}

// Adapts a script function to the one-flag callback of the save and load calls. A value that is no
// function gives a null callback, so optional callbacks need no separate check at the call sites.
// The closure holds its own copy of the function pointer and does not depend on fn after this
// returns.
Script::FlushCallback flushCallback(const Value& fn) {
  platform::FunctionPtr f = fn.function();
  if (!f) return nullptr;
  return [f](bool ok) {
    const Value a[] = {Value(ok)};
    (*f)(a);
  };
}

// A listener's value as a script value: engine objects by handle (a platform event reads as
// gone once its dispatch is over), objects owned by shared pointers kept alive, plain values
// as they are.
template <class T>
Value toValue(T&& x) {
  using P = std::remove_cvref_t<T>;
  // The branches are chosen at compile time and their order matters: pointers are taken out first,
  // then plain values, then objects passed by reference, and what remains goes to Value's own
  // constructors.
  if constexpr (std::is_pointer_v<P>) {
    // Stops the build if a listener list carries a pointer to something other than a platform
    // object, which could not be given to a script as a handle.
    static_assert(std::is_base_of_v<platform::Object, std::remove_cv_t<std::remove_pointer_t<P>>>);
    return Value(x);
  } else if constexpr (std::is_same_v<P, bool> || std::is_same_v<P, int32_t> || std::is_same_v<P, double> ||
                       std::is_same_v<P, std::string>) {
    return Value(x);
  } else if constexpr (std::is_base_of_v<platform::Object, P>) {
    // x is bound by reference, so this is the address of the listener's own argument and not of a
    // copy made in this function.
    return Value(&x);
  } else {
    return Value(x);  // a shared pointer of an engine object
  }
}

// A callback of list type L that calls a function value with the list's values and then the
// list itself, so that the function can remove itself.
template <class L>
struct CallbackFor;
// The partial specialization takes the list type apart to recover its argument types. The lambda
// below can then declare exactly the parameters the list will pass, and one definition serves
// lists of differing signatures.
template <class... Args>
struct CallbackFor<platform::ListenerList<Args...>> {
  using L = platform::ListenerList<Args...>;
  // Turns a script function into a callback for this list type, or into null when the value is no
  // function. The propertyChangeListeners writer relies on that null to leave such elements out.
  static typename L::Callback make(const Value& fn) {
    platform::FunctionPtr f = fn.function();
    if (!f) return nullptr;
    // Made once per callback and not once per call, so the function gets the same list object each
    // time it runs.
    auto self = std::make_shared<ListenerListValue>(f);
    return L::callback([f, self](Args... a, L& list) {
      // The list's values come first and the list object last. For a list that passes one bool,
      // the function is called with two values: the flag, then the list.
      Value values[] = {toValue(a)..., Value(self)};
      // Ties the list object to the list now being dispatched. This has to happen before the
      // function runs, since the function may use the object to remove itself.
      self->enter(list);
      // The destructor calls leave when the callback's scope ends, including when the function
      // throws, so each enter is matched by one leave.
      struct Leave {
        ListenerListValue& v;
        ~Leave() { v.leave(); }
      } leave{*self};
      (*f)(values);
    });
  }
};
// Lets callers name just the list type; the argument types follow from it through CallbackFor.
template <class L>
typename L::Callback callbackOf(const Value& fn) {
  return CallbackFor<L>::make(fn);
}

// A web request's handler that calls a function value with the completion event itself (its
// `type`, and its `target`, the loader, whose `data` is the body); the value reads as gone
// once the handler has returned.
Script::URLHandler urlHandler(const Value& fn) {
  platform::FunctionPtr f = fn.function();
  // Without a function the handler itself is null, so whoever receives it can tell that nobody is
  // listening.
  if (!f) return nullptr;
  return [f](platform::Event& event) {
    // The handler is declared for the general Event, while a script value needs the EventValue
    // side of the object, hence the run-time cast. An event without that side reaches the function
    // as a null pointer value.
    const Value a[] = {Value(dynamic_cast<platform::EventValue*>(&event))};
    (*f)(a);
  };
}

}  // namespace

// Fills the table that maps the quoted names to Script's members. A member whose types convert
// directly is bound by its pointer; a lambda stands in where arguments have defaults, an overload
// must be chosen, or a result has to be repacked. Lambdas taking a span read the raw arguments by
// position. The unary plus turns a captureless lambda into a plain function pointer. The quoted
// names are what scripts look up, so renaming a C++ member must not change its string.
KETTRIN_REGISTER(Script, "com.kettrin.behavior.Script", ::platform::NoBase) {
  // Instance state.
  c.field("wrapper", &Script::wrapper);
  // The property-change lists by name. A write stores the map given, converted: an entry that
  // holds a kept list (as this map's entries read) shares that list; a plain list becomes a new
  // listener list of its functions, in order (an element that is no function cannot be called
  // and stays out); any other entry is no list and stays out.
  c.property(
      "propertyChangeListeners",
      [](const Script& s) {
        // The map is built anew on each read, but its entries share the script's lists. Adding a
        // listener through an entry therefore takes effect, while adding a key to this map changes
        // nothing until the map is written back.
        Value out = Value::newMap();
        for (const auto& [name, list] : s.propertyChangeListeners) {
          out.map()->set(name, list ? Value(std::make_shared<ListenerListValue>(list)) : Value());
        }
        return out;
      },
      [](Script& s, const Value& v) {
        // The replacement is assembled in a local map while the current one stays untouched,
        // because the entries given may share the very lists now in use. A value that is no map
        // leaves the local map empty, and the write then drops all property listeners.
        std::map<std::string, Script::PropertyListenersPtr, std::less<>> lists;
        if (const platform::MapPtr& m = v.map()) {
          for (const auto& [name, entry] : *m) {
            Script::PropertyListenersPtr list;
            if (auto* kept = entry.as<ListenerListValue>()) {
              // The cast yields null when the kept list passes other argument types than a
              // property-change list, and such an entry is left out below.
              list = std::dynamic_pointer_cast<PropertyListeners>(kept->kept());
            } else if (const platform::ListPtr& fns = entry.list()) {
              // The list is created before its elements are looked at, so an empty list value, or
              // one without any function, still gives its name an empty listener list.
              list = PropertyListeners::create();
              for (const Value& fn : *fns) {
                // callbackOf gives null for an element that is no function; adding that null would
                // put an entry into the list that cannot be called.
                if (auto cb = callbackOf<PropertyListeners>(fn)) list->add(std::move(cb));
              }
            }
            if (list) lists[name] = std::move(list);
          }
        }
        // The old map is replaced as a whole. A name missing from the value written loses its
        // entry; nothing is merged.
        s.propertyChangeListeners = std::move(lists);
      },
      "map");
  // For each callback joined under two names, the pair of lists it is in. Read only by name: the
  // pairs are keyed by the callbacks' identity, which no value can give.
  c.readOnly(
      "equalityPairs",
      [](const Script& s) {
        // The result is a list of lists: one inner list per callback, holding the listener lists
        // that callback is in. Outer and inner lists are new on each read, while the listener
        // lists inside them are the script's own. The callback used as key is dropped.
        Value out = Value::newList();
        for (const auto& [fn, lists] : s.equalityPairs) {
          Value pair = Value::newList();
          for (const auto& list : lists) pair.list()->push_back(Value(std::make_shared<ListenerListValue>(list)));
          out.list()->push_back(pair);
        }
        return out;
      },
      "list");
  c.field("checkProperties", &Script::checkProperties);
  c.property(
      "nameMap",
      [](const Script& s) {
        // Reading goes through allNames() and not through nameMap alone, so the result need not be
        // equal to the nameMap member. It is a copy, and changing it does not change the script's
        // names.
        Value out = Value::newMap();
        for (const auto& [display, member] : s.allNames()) out.map()->set(display, Value(member));
        return out;
      },
      [](Script& s, const Value& v) {
        // Both stores of names are emptied before the new entries go in, so old names do not
        // linger beside the written ones. A value that is no map leaves both empty.
        s.nameMap.clear();
        s.classNames = {};
        if (const platform::MapPtr& m = v.map()) {
          // A member name that is not text is stored in its toString form. Unlike in textArg, this
          // includes null, which is not turned into the empty string here.
          for (const auto& [display, member] : *m) s.nameMap[display] = member.isText() ? member.text() : member.toString();
        }
      },
      "map");
  // The member tweens by member name. Read only by name: the script owns each tween, and each
  // writes into this script's own member.
  c.readOnly(
      "attributeTweens",
      [](const Script& s) {
        // The values are handles made from the raw pointers, so holding this map does not make the
        // reader an owner of the tweens.
        Value out = Value::newMap();
        for (const auto& [name, tween] : s.attributeTweens) out.map()->set(name, Value(tween.get()));
        return out;
      },
      "map");
  c.field("scriptInit", &Script::scriptInit);

  // Instance operations.
  c.method("forwardMessage", &Script::forwardMessage);
  c.method("init", &Script::init);
  c.method("disableThisBehavior", &Script::disableThisBehavior);
  c.method("toInternalName", &Script::toInternalName);
  c.method("clearListeners", &Script::clearListeners);
  c.method("propertyChanged", &Script::propertyChanged);
  // Takes (name, second name or null, function). The second name is optional.
  c.method("addPropertyChangeListener", [](Script& s, std::span<const Value> args) {
    // An absent second name has to stay apart from an empty one: textArg would turn null into the
    // empty string, so null is tested first and leaves the optional unset.
    std::optional<std::string> name2;
    if (!argAt(args, 1).isNull()) name2 = textArg(args, 1);
    s.addPropertyChangeListener(textArg(args, 0), name2, callbackOf<PropertyListeners>(argAt(args, 2)));
    return Value();
  });
  // Each argument is asked for as a particular engine type, and a value that holds something else
  // arrives as a null pointer.
  c.method("internalGetGroup", [](Script& s, std::span<const Value> args) {
    return Value(s.internalGetGroup(argAt(args, 0).as<models::Actor>(), argAt(args, 1).as<physics::KpFixture>(),
                                    argAt(args, 2).as<models::actor::Collision>()));
  });
  // Outside-service registrations: recorded, never called on this platform.
#define KETTRIN_NATIVE_BY_NAME(operation)                                                   \
  c.method(#operation, [](Script& s, std::span<const Value> args) {                         \
    platform::FunctionPtr f = argAt(args, 1).function();                                      \
    s.operation(platform::ValueConvert<int32_t>::from(argAt(args, 0)), [f](const std::string* data) { \
      if (!f) return;                                                                       \
      const Value a[] = {data ? Value(*data) : Value()};                                    \
      (*f)(a);                                                                              \
    });                                                                                     \
    return Value();                                                                         \
  })
  // For these three the first argument is a number and the second the function. The method always
  // receives a callable wrapper, which does nothing if no function was given. The wrapper's text
  // pointer may be null, and the function then hears null and not an empty string. The name in the
  // table is the operation's own, made by the macro.
  KETTRIN_NATIVE_BY_NAME(addMobileKeyboardListener);
  KETTRIN_NATIVE_BY_NAME(addMobileAdListener);
  KETTRIN_NATIVE_BY_NAME(addGameCenterListener);
#undef KETTRIN_NATIVE_BY_NAME
  c.method("tweenNumber", [](Script& s, std::span<const Value> args) {
    // A null duration means 1.0. An explicit 0 is not null and stays 0, which is why the test is
    // for null and not for zero.
    double duration = argAt(args, 2).isNull() ? 1.0 : platform::asNumber(argAt(args, 2));
    s.tweenNumber(textArg(args, 0), platform::asNumber(argAt(args, 1)), duration,
                  utils::motion::CurveRef(argAt(args, 3)));
    return Value();
  });
  c.method("abortTweenNumber", &Script::abortTweenNumber);

  // Listener registration by name: (target, function) or (function).
  using models::Actor;
  using models::Region;
// Registers an operation taking (target, function). Target is the engine type read from the first
// argument. List must be the list type that the C++ operation uses, because it fixes both the
// callback's signature and the values the function hears. The table name is the operation's
// identifier turned into a string, so it cannot drift from the method called.
#define KETTRIN_BY_NAME_ON(operation, Target, List)                                                  \
  c.method(#operation, [](Script& s, std::span<const Value> args) {                                 \
    s.operation(argAt(args, 0).as<Target>(), callbackOf<List>(argAt(args, 1)));                         \
    return Value();                                                                                  \
  })
// The same for operations without a target: the function is the first argument, at index 0 and not
// 1.
#define KETTRIN_BY_NAME(operation, List)                        \
  c.method(#operation, [](Script& s, std::span<const Value> args) { \
    s.operation(callbackOf<List>(argAt(args, 0)));                \
    return Value();                                             \
  })
  // In this group the first argument is the actor or region to watch. For the two region
  // operations the target is the Region, while the list is the one that carries actors.
  KETTRIN_BY_NAME_ON(addWhenCreatedListener, Actor, PlainList);
  KETTRIN_BY_NAME_ON(addWhenKilledListener, Actor, PlainList);
  KETTRIN_BY_NAME_ON(addWhenUpdatedListener, Actor, UpdateList);
  KETTRIN_BY_NAME_ON(addActorEntersRegionListener, Region, ActorList);
  KETTRIN_BY_NAME_ON(addActorExitsRegionListener, Region, ActorList);
  KETTRIN_BY_NAME_ON(addActorPositionListener, Actor, PositionList);
  KETTRIN_BY_NAME_ON(addMouseOverActorListener, Actor, MouseOverList);
  KETTRIN_BY_NAME_ON(addCollisionListener, Actor, CollisionList);
  KETTRIN_BY_NAME_ON(addWhenDrawingListener, Actor, DrawingList);
  // From here on the function is the sole argument, since these events belong to no single actor
  // or region.
  KETTRIN_BY_NAME(addAnyKeyPressedListener, KeyList);
  KETTRIN_BY_NAME(addAnyKeyReleasedListener, KeyList);
  KETTRIN_BY_NAME(addAnyGamepadPressedListener, GamepadList);
  KETTRIN_BY_NAME(addAnyGamepadReleasedListener, GamepadList);
  KETTRIN_BY_NAME(addMousePressedListener, PlainList);
  KETTRIN_BY_NAME(addMouseReleasedListener, PlainList);
  KETTRIN_BY_NAME(addMouseMovedListener, PlainList);
  KETTRIN_BY_NAME(addMouseDraggedListener, PlainList);
  KETTRIN_BY_NAME(addSwipeListener, PlainList);
  KETTRIN_BY_NAME(addMultiTouchStartListener, TouchList);
  KETTRIN_BY_NAME(addMultiTouchMoveListener, TouchList);
  KETTRIN_BY_NAME(addMultiTouchEndListener, TouchList);
  KETTRIN_BY_NAME(addFocusChangeListener, BoolList);
  KETTRIN_BY_NAME(addPauseListener, BoolList);
  KETTRIN_BY_NAME(addFullscreenListener, PlainList);
  KETTRIN_BY_NAME(addGameScaleListener, PlainList);
  KETTRIN_BY_NAME(addScreenSizeListener, PlainList);
#undef KETTRIN_BY_NAME_ON
#undef KETTRIN_BY_NAME
  c.method("addActorTypeGroupPositionListener", [](Script& s, std::span<const Value> args) {
    // The first argument is a numeric id and not an object. It is read as a number and then made
    // an integer, so a script may pass it in either numeric form.
    s.addActorTypeGroupPositionListener(platform::toInt(platform::asNumber(argAt(args, 0))),
                                        callbackOf<TypeGroupPositionList>(argAt(args, 1)));
    return Value();
  });
  // Takes two numeric ids and then the function. The ids stay in the order given, as this binding
  // neither sorts nor compares them.
  c.method("addSceneCollisionListener", [](Script& s, std::span<const Value> args) {
    s.addSceneCollisionListener(platform::toInt(platform::asNumber(argAt(args, 0))),
                                platform::toInt(platform::asNumber(argAt(args, 1))),
                                callbackOf<CollisionList>(argAt(args, 2)));
    return Value();
  });
  // The first argument is the control's name as text, so a null name arrives as the empty string.
  c.method("addKeyStateListener", [](Script& s, std::span<const Value> args) {
    s.addKeyStateListener(textArg(args, 0), callbackOf<ControlList>(argAt(args, 1)));
    return Value();
  });
  // One script name covers two C++ overloads, and the type of the first argument picks between
  // them at run time. An ActorType is tried first; for a Group that test gives null and the second
  // overload is called. A key that is neither also takes the Group path, with a null pointer.
  c.method("addWhenTypeGroupCreatedListener", [](Script& s, std::span<const Value> args) {
    const Value& key = argAt(args, 0);
    if (auto* type = key.as<models::actor::ActorType>()) {
      s.addWhenTypeGroupCreatedListener(type, callbackOf<ActorList>(argAt(args, 1)));
    } else {
      s.addWhenTypeGroupCreatedListener(key.as<models::actor::Group>(), callbackOf<ActorList>(argAt(args, 1)));
    }
    return Value();
  });
  // Chooses between the overloads for an actor type and for a group in the same way as the created
  // listener above. The two must stay alike, or a key accepted by one would be misread by the
  // other.
  c.method("addWhenTypeGroupKilledListener", [](Script& s, std::span<const Value> args) {
    const Value& key = argAt(args, 0);
    if (auto* type = key.as<models::actor::ActorType>()) {
      s.addWhenTypeGroupKilledListener(type, callbackOf<ActorList>(argAt(args, 1)));
    } else {
      s.addWhenTypeGroupKilledListener(key.as<models::actor::Group>(), callbackOf<ActorList>(argAt(args, 1)));
    }
    return Value();
  });
  // Accepts a Sound object or a number as its key. The object test comes first, because the number
  // path is the fallback for whatever is not a Sound: passing 3 fails the test and calls the
  // integer overload with 3.
  c.method("addSoundListener", [](Script& s, std::span<const Value> args) {
    const Value& key = argAt(args, 0);
    if (auto* sound = key.as<models::Sound>()) {
      s.addSoundListener(sound, callbackOf<PlainList>(argAt(args, 1)));
    } else {
      s.addSoundListener(platform::toInt(platform::asNumber(key)), callbackOf<PlainList>(argAt(args, 1)));
    }
    return Value();
  });
  c.method("pauseTweens", &Script::pauseTweens);
  c.method("unpauseTweens", &Script::unpauseTweens);

  // Static variables (the constants are not reachable by name). The three scratch objects keep
  // their identity: each reads as the one box of its variable, and a write copies into it.
  c.staticProperty(
      "engine", []() { return Value(Script::engine); }, [](const Value& v) { Script::engine = v.as<Engine>(); }, "object");
  c.staticField("lastCreatedJoint", &Script::lastCreatedJoint);
  // The reader is a function of the table namespace and not a local lambda as for the two objects
  // below; the writer copies into the existing vector in place.
  c.staticProperty(
      "dummyVec", &table::dummyVecValue,
      [](const Value& v) { vectorFrom(v, Script::dummyVec); }, "object");
  c.staticProperty(
      "dummyRect",
      []() {
        // The static makes the box on the first read and returns that one afterwards. It holds the
        // address of Script::dummyRect, so it stands for the variable itself and not for a copy of
        // its contents at that moment.
        static const Value box(std::make_shared<RectangleValue>(&Script::dummyRect));
        return box;
      },
      [](const Value& v) { rectangleFrom(v, Script::dummyRect); }, "object");
  c.staticProperty(
      "dummyPoint",
      []() {
        // Made once and bound to the address of Script::dummyPoint, like the rectangle's box.
        // Creating it on each read would give a script a different object every time, and
        // comparing two reads by identity would fail.
        static const Value box(std::make_shared<PointValue>(&Script::dummyPoint));
        return box;
      },
      [](const Value& v) { pointFrom(v, Script::dummyPoint); }, "object");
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
  // The C++ call returns a vector of pointers, which listOf repacks as a script list. Binding the
  // member directly would expose the vector type instead.
  c.staticMethod("getAllRegions", +[]() { return listOf(Script::getAllRegions()); });
  c.staticMethod("getRegion", &Script::getRegion);
  c.staticMethod("removeRegion", &Script::removeRegion);
  c.staticMethod("createBoxRegion", &Script::createBoxRegion);
  c.staticMethod("createCircularRegion", &Script::createCircularRegion);
  c.staticMethod("isInRegion", &Script::isInRegion);
  // Also repacked by listOf, so the script gets its own list and can walk it while actors enter or
  // leave the region.
  c.staticMethod("getActorsInRegion",
                 +[](models::Region* region) { return listOf(Script::getActorsInRegion(region)); });

  // Scene behaviours and messages.
  c.staticMethod("sceneHasBehavior", &Script::sceneHasBehavior);
  c.staticMethod("enableBehaviorForScene", &Script::enableBehaviorForScene);
  c.staticMethod("disableBehaviorForScene", &Script::disableBehaviorForScene);
  c.staticMethod("isBehaviorEnabledForScene", &Script::isBehaviorEnabledForScene);
  c.staticMethod("getValueForScene", &Script::getValueForScene);
  c.staticMethod("setValueForScene", &Script::setValueForScene);
  // Takes (message, list of arguments). The list is copied into a named local that the call can
  // bind to, and changes to its length do not reach the script's list. A missing or wrong second
  // argument sends an empty list.
  c.staticMethod("shoutToScene", +[](std::span<const Value> args) {
    std::vector<Value> list = listArg(args, 1);
    return Script::shoutToScene(textArg(args, 0), list);
  });
  // Like shoutToScene with one more text in front of the argument list, so the list is at index 2.
  // Both texts are read by textArg and are empty for null.
  c.staticMethod("sayToScene", +[](std::span<const Value> args) {
    std::vector<Value> list = listArg(args, 2);
    return Script::sayToScene(textArg(args, 0), textArg(args, 1), list);
  });

  // Game attributes and timed tasks.
  c.staticMethod("setGameAttribute", &Script::setGameAttribute);
  c.staticMethod("getGameAttribute", &Script::getGameAttribute);
  // The script function is converted by TimedTask::callbackOf and not by the listener helpers
  // above, as there is no listener list to hand over. The task goes back as a handle from its raw
  // pointer, so keeping the result is not the same as owning the task.
  c.staticMethod("runLater", +[](double delay, Value fn, models::Actor* actor) {
    return Value(Script::runLater(delay, TimedTask::callbackOf(fn), actor).get());
  });
  // Has the same shape as runLater, with the interval in place of the delay, and also returns a
  // handle to the task.
  c.staticMethod("runPeriodically", +[](double interval, Value fn, models::Actor* actor) {
    return Value(Script::runPeriodically(interval, TimedTask::callbackOf(fn), actor).get());
  });
  c.staticMethod("getStepSize", &Script::getStepSize);

  // Scenes, camera and input.
  c.staticMethod("getCurrentScene", &Script::getCurrentScene);
  c.staticMethod("getCurrentSceneName", &Script::getCurrentSceneName);
  c.staticMethod("getIDForScene", &Script::getIDForScene);
  c.staticMethod("getSceneWidth", &Script::getSceneWidth);
  c.staticMethod("getSceneHeight", &Script::getSceneHeight);
  c.staticMethod("getTileWidth", &Script::getTileWidth);
  c.staticMethod("getTileHeight", &Script::getTileHeight);
  c.staticMethod("setDrawingLayerToActorLayer", &Script::setDrawingLayerToActorLayer);
  c.staticMethod("setDrawingLayerToSceneLayer", &Script::setDrawingLayerToSceneLayer);
  c.staticMethod("getScreenX", &Script::getScreenX);
  c.staticMethod("getScreenY", &Script::getScreenY);
  c.staticMethod("getScreenXCenter", &Script::getScreenXCenter);
  c.staticMethod("getScreenYCenter", &Script::getScreenYCenter);
  c.staticMethod("getCamera", &Script::getCamera);
  c.staticMethod("isKeyDown", &Script::isKeyDown);
  c.staticMethod("isKeyPressed", &Script::isKeyPressed);
  c.staticMethod("isKeyReleased", &Script::isKeyReleased);
  c.staticMethod("isCtrlDown", &Script::isCtrlDown);
  c.staticMethod("isShiftDown", &Script::isShiftDown);
  c.staticMethod("simulateKeyPress", &Script::simulateKeyPress);
  c.staticMethod("simulateKeyRelease", &Script::simulateKeyRelease);
  c.staticMethod("isMouseDown", &Script::isMouseDown);
  c.staticMethod("isMousePressed", &Script::isMousePressed);
  c.staticMethod("isMouseReleased", &Script::isMouseReleased);
  c.staticMethod("getMouseX", &Script::getMouseX);
  c.staticMethod("getMouseY", &Script::getMouseY);
  c.staticMethod("getMouseWorldX", &Script::getMouseWorldX);
  c.staticMethod("getMouseWorldY", &Script::getMouseWorldY);
  c.staticMethod("getMousePressedX", &Script::getMousePressedX);
  c.staticMethod("getMousePressedY", &Script::getMousePressedY);
  c.staticMethod("getMouseReleasedX", &Script::getMouseReleasedX);
  c.staticMethod("getMouseReleasedY", &Script::getMouseReleasedY);
  c.staticMethod("showCursor", &Script::showCursor);
  c.staticMethod("hideCursor", &Script::hideCursor);
  // An unset optional becomes null, so a script can tell a code without a character from one whose
  // text is empty.
  c.staticMethod("charFromCharCode", +[](int32_t code) {
    std::optional<std::string> text = Script::charFromCharCode(code);
    return text ? Value(*text) : Value();
  });

  // Actors and physics.
  c.staticMethod("getLastCreatedActor", &Script::getLastCreatedActor);
  c.staticMethod("createActor", &Script::createActor);
  c.staticMethod("createRecycledActor", &Script::createRecycledActor);
  c.staticMethod("recycleActor", &Script::recycleActor);
  c.staticMethod("createActorInNextScene", &Script::createActorInNextScene);
  c.staticMethod("getActorTypeByName", &Script::getActorTypeByName);
  c.staticMethod("getActorType", &Script::getActorType);
  // Repacked as a new list of handles; adding to it does not register an actor type.
  c.staticMethod("getAllActorTypes", +[]() { return listOf(Script::getAllActorTypes()); });
  // The call gives a pointer to a collection, which is dereferenced and copied into a new list. A
  // script can therefore loop over the result and create or remove actors without disturbing its
  // own iteration.
  c.staticMethod("getActorsOfType",
                 +[](models::actor::ActorType* type) { return listOf(*Script::getActorsOfType(type)); });
  c.staticMethod("getActor", &Script::getActor);
  c.staticMethod("getActorGroup", &Script::getActorGroup);
  c.staticMethod("setGravity", &Script::setGravity);
  c.staticMethod("enableContinuousCollisions", &Script::enableContinuousCollisions);
  c.staticMethod("toPhysicalUnits", &Script::toPhysicalUnits);
  c.staticMethod("toPixelUnits", &Script::toPixelUnits);
  c.staticMethod("makeActorNotPassThroughTerrain", &Script::makeActorNotPassThroughTerrain);
  c.staticMethod("makeActorPassThroughTerrain", &Script::makeActorPassThroughTerrain);

  // Screen, pause and other values.
  c.staticMethod("startShakingScreen", +[](std::span<const Value> args) {
    Script::startShakingScreen(argAt(args, 0).isNull() ? 0.05 : platform::asNumber(argAt(args, 0)),
                               argAt(args, 1).isNull() ? 0.5 : platform::asNumber(argAt(args, 1)));
  });
  c.staticMethod("stopShakingScreen", &Script::stopShakingScreen);
  c.staticMethod("pause", &Script::pause);
  c.staticMethod("unpause", &Script::unpause);
  c.staticMethod("pauseAll", &Script::pauseAll);
  c.staticMethod("unpauseAll", &Script::unpauseAll);
  c.staticMethod("toggleFullScreen", &Script::toggleFullScreen);
  c.staticMethod("getScreenWidth", &Script::getScreenWidth);
  c.staticMethod("getScreenHeight", &Script::getScreenHeight);
  c.staticMethod("getStageWidth", &Script::getStageWidth);
  c.staticMethod("getStageHeight", &Script::getStageHeight);
  c.staticMethod("setOffscreenTolerance", &Script::setOffscreenTolerance);
  c.staticMethod("isTransitioning", &Script::isTransitioning);
  c.staticMethod("setTimeScale", &Script::setTimeScale);
  c.staticMethod("getTopLayer", &Script::getTopLayer);
  c.staticMethod("getMiddleLayer", &Script::getMiddleLayer);
  c.staticMethod("getBottomLayer", &Script::getBottomLayer);
  c.staticMethod("getFont", &Script::getFont);

  // Backgrounds and tiles on numbers and names; those on layers, tiles and pictures are with
  // the other object statics.
  c.staticMethod("setColorBackground", +[](std::span<const Value> args) {
    const Value& second = argAt(args, 1);
    // An absent second color is passed as nullopt and not as 0, since 0 is itself a possible color
    // number and must remain usable.
    Script::setColorBackground(platform::toInt(platform::asNumber(argAt(args, 0))),
                               second.isNull() ? std::nullopt
                                               : std::optional<int32_t>(platform::toInt(platform::asNumber(second))));
  });
  c.staticMethod("addBackground", &Script::addBackground);
  c.staticMethod("addTileLayer", &Script::addTileLayer);
  c.staticMethod("getTilesetIDByName", &Script::getTilesetIDByName);
  // Here the optional argument comes first. A null axis is passed on as nullopt, apart from axis
  // number 0, while the position at index 1 has no default of its own.
  c.staticMethod("getTilePosition", +[](std::span<const Value> args) {
    const Value& axis = argAt(args, 0);
    return Script::getTilePosition(
        axis.isNull() ? std::nullopt : std::optional<int32_t>(platform::toInt(platform::asNumber(axis))),
        platform::asNumber(argAt(args, 1)));
  });

  // Sounds.
  c.staticMethod("mute", &Script::mute);
  c.staticMethod("unmute", &Script::unmute);
  c.staticMethod("getSound", &Script::getSound);
  c.staticMethod("getSoundByName", &Script::getSoundByName);
  // The two calls without a channel number pick the lowest free channel, so a script that wants to
  // stop or fade a sound later should use the OnChannel forms, where it knows the number.
  c.staticMethod("playSound", &Script::playSound);
  c.staticMethod("loopSound", &Script::loopSound);
  c.staticMethod("playSoundOnChannel", &Script::playSoundOnChannel);
  c.staticMethod("loopSoundOnChannel", &Script::loopSoundOnChannel);
  c.staticMethod("stopSoundOnChannel", &Script::stopSoundOnChannel);
  c.staticMethod("pauseSoundOnChannel", &Script::pauseSoundOnChannel);
  c.staticMethod("resumeSoundOnChannel", &Script::resumeSoundOnChannel);
  // For volume and panning the value comes first and the channel number second. Swapping them
  // still compiles and converts, so the order has to be kept with care.
  c.staticMethod("setVolumeForChannel", &Script::setVolumeForChannel);
  c.staticMethod("setPanningForChannel", &Script::setPanningForChannel);
  c.staticMethod("stopAllSounds", &Script::stopAllSounds);
  c.staticMethod("setVolumeForAllSounds", &Script::setVolumeForAllSounds);
  // The fades take the channel number first, the reverse of the volume and panning calls above.
  // The fade to a level then takes seconds and a percentage, in that order.
  c.staticMethod("fadeInSoundOnChannel", &Script::fadeInSoundOnChannel);
  c.staticMethod("fadeOutSoundOnChannel", &Script::fadeOutSoundOnChannel);
  c.staticMethod("fadeSoundOnChannel", &Script::fadeSoundOnChannel);
  c.staticMethod("fadeInForAllSounds", &Script::fadeInForAllSounds);
  c.staticMethod("fadeOutForAllSounds", &Script::fadeOutForAllSounds);
  c.staticMethod("fadeForAllSounds", &Script::fadeForAllSounds);
  c.staticMethod("getPositionForChannel", &Script::getPositionForChannel);
  // The channel number comes first here too, followed by the new position.
  c.staticMethod("setPositionForChannel", &Script::setPositionForChannel);
  c.staticMethod("getSoundLengthForChannel", &Script::getSoundLengthForChannel);
  c.staticMethod("getSoundLength", &Script::getSoundLength);

  // Save data, random numbers and atlases.
  c.staticMethod("saveGame", +[](std::string file, Value fn) { Script::saveGame(file, flushCallback(fn)); });
  c.staticMethod("loadGame", +[](std::string file, Value fn) { Script::loadGame(file, flushCallback(fn)); });
  // The value is passed on as it is, without conversion to text, and the callback is the fourth
  // argument.
  c.staticMethod("saveData", +[](std::string file, std::string key, Value value, Value fn) {
    Script::saveData(file, key, value, flushCallback(fn));
  });
  // The result of loadData is returned directly to the script, besides the flag that the callback
  // hears.
  c.staticMethod("loadData",
                 +[](std::string file, std::string key, Value fn) { return Script::loadData(file, key, flushCallback(fn)); });
  c.staticMethod("checkData", &Script::checkData);
  c.staticMethod("randomFloat", &Script::randomFloat);
  c.staticMethod("randomFloatBetween", &Script::randomFloatBetween);
  c.staticMethod("randomInt", &Script::randomInt);
  c.staticMethod("loadAtlas", &Script::loadAtlas);
  c.staticMethod("unloadAtlas", &Script::unloadAtlas);
  c.staticMethod("atlasIsLoaded", &Script::atlasIsLoaded);
  c.staticMethod("openURLInBrowser", &Script::openURLInBrowser);
  c.staticMethod("simpleTweet", &Script::simpleTweet);

  // Web requests: the handler hears the body, or null when the request failed.
  c.staticMethod("visitURL", +[](std::string url, Value fn) { Script::visitURL(url, urlHandler(fn)); });
  // The body is an optional string, which keeps a request given no data apart from one given an
  // empty text.
  c.staticMethod("postToURL", +[](std::string url, std::optional<std::string> data, Value fn) {
    Script::postToURL(url, data, urlHandler(fn));
  });
  c.staticMethod("convertToPseudoUnicode", &Script::convertToPseudoUnicode);
  c.staticMethod("gameURL", &Script::gameURL);
  c.staticMethod("exitGame", +[]() { Script::exitGame(); });
  c.staticMethod("enableDebugDrawing", &Script::enableDebugDrawing);
  c.staticMethod("disableDebugDrawing", &Script::disableDebugDrawing);

  // Outside services.
  c.staticMethod("newgroundsShowAd", &Script::newgroundsShowAd);
  c.staticMethod("newgroundsSetMedalPosition", &Script::newgroundsSetMedalPosition);
  c.staticMethod("newgroundsUnlockMedal", &Script::newgroundsUnlockMedal);
  c.staticMethod("newgroundsSubmitScore", &Script::newgroundsSubmitScore);
  c.staticMethod("newgroundsShowScore", &Script::newgroundsShowScore);
  c.staticMethod("newgroundsHelper", &Script::newgroundsHelper);
  c.staticMethod("kongregateInitAPI", &Script::kongregateInitAPI);
  c.staticMethod("kongregateSubmitStat", &Script::kongregateSubmitStat);
  c.staticMethod("kongregateIsGuest", &Script::kongregateIsGuest);
  c.staticMethod("kongregateGetUsername", &Script::kongregateGetUsername);
  c.staticMethod("kongregateGetUserID", &Script::kongregateGetUserID);
  c.staticMethod("initGooglePlayGames", &Script::initGooglePlayGames);
  c.staticMethod("stopGooglePlayGames", &Script::stopGooglePlayGames);
  c.staticMethod("getGPGConnectionInfo", &Script::getGPGConnectionInfo);
  c.staticMethod("showGPGAchievements", &Script::showGPGAchievements);
  c.staticMethod("showGPGLeaderboards", &Script::showGPGLeaderboards);
  c.staticMethod("showGPGLeaderboard", &Script::showGPGLeaderboard);
  c.staticMethod("showGPGQuests", &Script::showGPGQuests);
  c.staticMethod("unlockGPGAchievement", &Script::unlockGPGAchievement);
  c.staticMethod("incrementGPGAchievement", &Script::incrementGPGAchievement);
  c.staticMethod("submitGPGScore", &Script::submitGPGScore);
  c.staticMethod("updateGPGEvent", &Script::updateGPGEvent);
  c.staticMethod("getCompletedGPGQuests", &Script::getCompletedGPGQuests);
  c.staticMethod("gameCenterInitialize", &Script::gameCenterInitialize);
  c.staticMethod("gameCenterIsAuthenticated", &Script::gameCenterIsAuthenticated);
  c.staticMethod("gameCenterGetPlayerName", &Script::gameCenterGetPlayerName);
  c.staticMethod("gameCenterGetPlayerID", &Script::gameCenterGetPlayerID);
  c.staticMethod("gameCenterShowLeaderboard", &Script::gameCenterShowLeaderboard);
  c.staticMethod("gameCenterShowAchievements", &Script::gameCenterShowAchievements);
  c.staticMethod("gameCenterSubmitScore", &Script::gameCenterSubmitScore);
  c.staticMethod("gameCenterSubmitAchievement", &Script::gameCenterSubmitAchievement);
  c.staticMethod("gameCenterResetAchievements", &Script::gameCenterResetAchievements);
  c.staticMethod("gameCenterShowBanner", &Script::gameCenterShowBanner);
  c.staticMethod("showAlert", &Script::showAlert);
  c.staticMethod("vibrate", &Script::vibrate);
  c.staticMethod("showKeyboard", &Script::showKeyboard);
  c.staticMethod("hideKeyboard", &Script::hideKeyboard);
  c.staticMethod("setKeyboardText", &Script::setKeyboardText);
  c.staticMethod("setIconBadgeNumber", &Script::setIconBadgeNumber);

  // Script images.
  using graphics::BitmapWrapper;
  // Takes (image, actor, two integers, and a fifth argument that is 1 when null). An explicit 0 in
  // fifth place is kept, because the test is for null. An image or actor of the wrong type is
  // passed as a null pointer.
  c.staticMethod("attachImageToActor", +[](std::span<const Value> args) {
    Script::attachImageToActor(argAt(args, 0).as<BitmapWrapper>(), argAt(args, 1).as<models::Actor>(),
                               platform::ValueConvert<int32_t>::from(argAt(args, 2)),
                               platform::ValueConvert<int32_t>::from(argAt(args, 3)),
                               argAt(args, 4).isNull() ? 1 : platform::ValueConvert<int32_t>::from(argAt(args, 4)));
  });
  c.staticMethod("attachImageToHUD", &Script::attachImageToHUD);
  c.staticMethod("removeImage", &Script::removeImage);
  c.staticMethod("setOrderForImage", &Script::setOrderForImage);
  c.staticMethod("getOrderForImage", &Script::getOrderForImage);
  c.staticMethod("bringImageBack", &Script::bringImageBack);
  c.staticMethod("bringImageForward", &Script::bringImageForward);
  c.staticMethod("bringImageToBack", &Script::bringImageToBack);
  c.staticMethod("bringImagetoFront", &Script::bringImagetoFront);
  c.staticMethod("setXForImage", &Script::setXForImage);
  c.staticMethod("setYForImage", &Script::setYForImage);
  c.staticMethod("setOriginForImage", &Script::setOriginForImage);
  c.staticMethod("clearFiltersForImage", &Script::clearFiltersForImage);
  // Tweens: (image, values..., duration = 1, easing = null).
#define KETTRIN_IMAGE_TWEEN_1(operation)                                                                 \
  c.staticMethod(#operation, +[](std::span<const Value> args) {                                           \
    Script::operation(argAt(args, 0).as<BitmapWrapper>(), platform::asNumber(argAt(args, 1)),                 \
                      argAt(args, 2).isNull() ? 1.0 : platform::asNumber(argAt(args, 2)),                     \
                      utils::motion::CurveRef(argAt(args, 3)));                                              \
  })
// The form for two values. The helper reads an argument or its default, so each value falls back
// by itself. The fallback is a parameter of the macro because growing and moving need different
// ones, while the duration is 1.0 for all. With 2 as the sole value, growImageTo gets 2, 1.0 and a
// duration of 1.0. The easing moves to index 4, one later than in the form for one value.
#define KETTRIN_IMAGE_TWEEN_2(operation, fallback)                                                       \
  c.staticMethod(#operation, +[](std::span<const Value> args) {                                           \
    auto at = [args](std::size_t i, double dflt) {                                                        \
      return argAt(args, i).isNull() ? dflt : platform::asNumber(argAt(args, i));                             \
    };                                                                                                    \
    Script::operation(argAt(args, 0).as<BitmapWrapper>(), at(1, fallback), at(2, fallback), at(3, 1.0),     \
                      utils::motion::CurveRef(argAt(args, 4)));                                              \
  })
  // These three take one value, which has no default and is converted as given; the duration is at
  // index 2 and the easing at 3.
  KETTRIN_IMAGE_TWEEN_1(fadeImageTo);
  KETTRIN_IMAGE_TWEEN_1(spinImageTo);
  KETTRIN_IMAGE_TWEEN_1(spinImageBy);
  // A null size falls back to 1.0 and not to 0.0, which would shrink the image to nothing along
  // that direction.
  KETTRIN_IMAGE_TWEEN_2(growImageTo, 1.0);
  // A null coordinate means 0 and not the image's present one, so a script that wants to move
  // along one axis must pass the other coordinate too.
  KETTRIN_IMAGE_TWEEN_2(moveImageTo, 0.0);
  // For a relative move the fallback of 0.0 means no change, so leaving one value null moves the
  // image along the other axis alone.
  KETTRIN_IMAGE_TWEEN_2(moveImageBy, 0.0);
#undef KETTRIN_IMAGE_TWEEN_1
#undef KETTRIN_IMAGE_TWEEN_2
  // Byte sequences as lists of Ints 0 to 255.
  c.staticMethod("toBase64", +[](platform::ListPtr list) {
    // Stays empty when the argument is no list, and the encoder is then called with no bytes.
    std::vector<uint8_t> bytes;
    if (list) {
      // The mask keeps the low eight bits, so numbers outside the byte range wrap and are not
      // rejected: 256 becomes 0 and -1 becomes 255.
      for (const Value& v : *list) bytes.push_back(static_cast<uint8_t>(platform::ValueConvert<int32_t>::from(v) & 0xFF));
    }
    return Script::toBase64(bytes);
  });
  c.staticMethod("fromBase64", +[](std::string text) {
    Value out = Value::newList();
    // The bytes are unsigned and widened to int32_t, so a byte of 200 reads as 200 and not as -56,
    // and Value gets its plain integer type. The numbers can be passed back to toBase64 unchanged.
    for (uint8_t b : Script::fromBase64(text)) out.list()->push_back(Value(static_cast<int32_t>(b)));
    return out;
  });

  // Adds the remaining statics, those on layers, tiles and pictures, to this same table. Without
  // this call their names could not be found under Script.
  table::describeObjectStatics(c);
}

}  // namespace kettrin::behavior
