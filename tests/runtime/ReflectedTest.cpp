/*
 * Exercises access to C++ objects by name: creating them through the class registry, reading and
 * writing fields, calling members, delivering messages and using class statics. The classes are
 * registered at namespace level, outside the tests, and makeWalking builds the most derived one
 * through the registry. Fields and arguments travel as Value and are converted to the C++ type on
 * the way in, while misuse such as an unknown field surfaces as ScriptError. Statics such as
 * `counter` and `dialTotal` outlive a single test, so the tests that change them set them back to
 * 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/Reflected.h"

using namespace platform;

namespace testclasses {

// A small hierarchy shaped like the scripts: a base, an owner-taking base, a game class.
struct Owner : Object {};
// Unrelated to Owner except through Object, so it can stand for an object of the wrong class.
struct NotOwner : Object {};

// Root of the script hierarchy. `forwardMessage` only records the message, so a test can see which
// messages found no working handler; `forwarded` is not registered and is read directly.
class BaseScript : public Reflected {
  KETTRIN_REFLECTED(BaseScript)
  BaseScript() = default;
  bool scriptInit = false;
  MapPtr nameMap = std::make_shared<ValueMap>();
  std::vector<std::string> forwarded;
  void forwardMessage(const std::string& msg) { forwarded.push_back(msg); }
  void init() {}
  // One variable for the whole program: a test that changes it has to restore 0.
  static int32_t counter;
  static std::string describe(int32_t n) { return "n=" + std::to_string(n); }
};
int32_t BaseScript::counter = 0;

KETTRIN_REGISTER(BaseScript, "test.BaseScript", ::platform::NoBase) {
  c.field("nameMap", &BaseScript::nameMap);
  c.field("scriptInit", &BaseScript::scriptInit);
  c.method("forwardMessage", &BaseScript::forwardMessage);
  c.method("init", &BaseScript::init);
  c.staticField("counter", &BaseScript::counter);
  c.staticMethod("describe", &BaseScript::describe);
  // A computed static with no storage of its own. Reading doubles `counter` and writing halves it
  // in integer arithmetic, so writing 10 stores 5, and writing 11 would store 5 as well and read
  // back as 10.
  c.staticProperty("doubled", [] { return Value(BaseScript::counter * 2); },
                   [](const Value& v) { BaseScript::counter = ValueConvert<int32_t>::from(v) / 2; });
}

// Built from the raw argument span, of which only index 1, the owner, is used. A shorter span, or
// an object that is not an Owner, leaves `actor` null.
class OwnedScript : public BaseScript {
  KETTRIN_REFLECTED(OwnedScript)
  // (number, owner, engine), as the game classes are made.
  explicit OwnedScript(std::span<const Value> args) : actor(args.size() > 1 ? args[1].as<Owner>() : nullptr) {}
  Ref<Owner> actor;
};

KETTRIN_REGISTER(OwnedScript, "test.OwnedScript", BaseScript) { c.field("actor", &OwnedScript::actor); }

// Holds fields of many types, so that one class can show how a Value is converted for each of
// them.
class Walking : public OwnedScript {
  KETTRIN_REFLECTED(Walking)
  using OwnedScript::OwnedScript;
  double _MaxSpeed = 4.5;
  int32_t _Colour = 0;
  bool _CanMove = false;
  // Optional, so that null and empty text stay apart: null written here reads back as null, while
  // null written to `_Label` reads back as "".
  std::optional<std::string> _Anim;
  std::string _Label = "x";
  ListPtr _Names;
  MapPtr _Table;
  Value _Anything;
  Ref<Owner> _Target;

  int32_t blocks = 0;
  // The parameters differ in type, so a call by name has to convert each for itself: ("2", true)
  // arrives as 2.0 and true and gives 8.
  double _customBlock_Scale(double x, bool twice) {
    ++blocks;
    return twice ? x * 4 : x * 2;
  }
  std::string _customBlock_Join(const std::string& a, const std::string& b) const { return a + "+" + b; }
  void _customEvent_Hit() { ++blocks; }
  // The null check is needed because an object of another class arrives as null, and that would
  // equal an `actor` that is null too.
  bool _customBlock_IsOwner(Owner* o) { return o != nullptr && o == actor.get(); }
  // This and the next event differ in what they throw: deliverMessage answers a ScriptError by
  // forwarding the message, while an Error passes through to the caller.
  void _customEvent_Fails() { throw ScriptError("bad"); }
  void _customEvent_Breaks() { throw Error("broken"); }
};

// fieldNames reports fields in the order of these lines, so moving one changes the list expected
// in FieldListIsClassOrderThenBaseOrder.
KETTRIN_REGISTER(Walking, "scripts.Design_178_178_Walking", OwnedScript) {
  c.field("_MaxSpeed", &Walking::_MaxSpeed);
  c.field("_Colour", &Walking::_Colour);
  c.field("_CanMove", &Walking::_CanMove);
  c.field("_Anim", &Walking::_Anim);
  c.field("_Label", &Walking::_Label);
  c.field("_Names", &Walking::_Names);
  c.field("_Table", &Walking::_Table);
  c.field("_Anything", &Walking::_Anything);
  c.field("_Target", &Walking::_Target);
  c.method("_customBlock_Scale", &Walking::_customBlock_Scale);
  c.method("_customBlock_Join", &Walking::_customBlock_Join);
  c.method("_customEvent_Hit", &Walking::_customEvent_Hit);
  c.method("_customBlock_IsOwner", &Walking::_customBlock_IsOwner);
  c.method("_customEvent_Fails", &Walking::_customEvent_Fails);
  c.method("_customEvent_Breaks", &Walking::_customEvent_Breaks);
  // Takes the span unconverted, so it sees how many arguments were really passed; a typed method
  // cannot tell, because missing arguments reach it as null.
  c.method("argCount", [](Walking&, std::span<const Value> args) { return Value(static_cast<int32_t>(args.size())); });
}

// Registered from outside its namespace, with a qualified name.
class SceneLevel : public BaseScript {
  KETTRIN_REFLECTED(SceneLevel)
  SceneLevel() = default;
  int32_t _Level = 1;
};

// A holder whose wheel is its own: read by name, never replaced by name.
class Holder : public Reflected {
  KETTRIN_REFLECTED(Holder)
  Holder() = default;
  int32_t count = 3;
  std::shared_ptr<Owner> wheel = std::make_shared<Owner>();
};

KETTRIN_REGISTER(Holder, "test.Holder", ::platform::NoBase) {
  c.field("count", &Holder::count);
  // With a getter and no setter, the name can be read but a write is refused. The getter hands out
  // a plain pointer, and the holder's shared pointer is what keeps the wheel alive.
  c.readOnly("wheel", [](const Holder& h) { return Value(h.wheel.get()); }, "object");
}

}  // namespace testclasses

// The registered name need not resemble the C++ one: this class is created as
// "scripts.SceneEvents_3".
KETTRIN_REGISTER(testclasses::SceneLevel, "scripts.SceneEvents_3", testclasses::BaseScript) {
  c.field("_Level", &testclasses::SceneLevel::_Level);
}

using testclasses::Owner;
using testclasses::Walking;

namespace {

// Goes through the registry by name, then hands ownership over to a pointer of the derived type.
// The cast relies on the registered name yielding a Walking. If the registry returns null, the
// check records a failure and the result is null as well.
std::unique_ptr<Walking> makeWalking(Owner* owner = nullptr) {
  Value args[] = {0, Value(owner), Value()};
  std::unique_ptr<Reflected> r = ClassRegistry::create("scripts.Design_178_178_Walking", args);
  EXPECT_NE(r, nullptr);
  return std::unique_ptr<Walking>(dynamic_cast<Walking*>(r.release()));
}

const double kNotANumber = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(Reflected, CreatedByFullNameWithItsArguments) {
  Owner owner;
  auto w = makeWalking(&owner);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->actor.get(), &owner);
  EXPECT_EQ(w->classInfo().name(), "scripts.Design_178_178_Walking");
  EXPECT_TRUE(w->classInfo().derivesFrom(testclasses::BaseScript::staticClass()));
  EXPECT_EQ(w->getField("actor").object(), &owner);

  // An owner of another class arrives as none.
  testclasses::NotOwner other;
  Value args[] = {0, Value(&other)};
  auto s = ClassRegistry::create("test.OwnedScript", args);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->getField("actor").isNull());

  // An unknown name gives null, not an exception.
  EXPECT_EQ(ClassRegistry::create("scripts.NoSuchClass", {}), nullptr);
  // A default-constructible class ignores its arguments.
  Value ignored[] = {0, Value()};
  auto scene = ClassRegistry::create("scripts.SceneEvents_3", ignored);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getField("_Level").intValue(), 1);
  EXPECT_EQ(ClassRegistry::find("scripts.design_178_178_walking"), nullptr);  // exact names only
  auto names = ClassRegistry::names();
  EXPECT_NE(std::find(names.begin(), names.end(), "test.BaseScript"), names.end());
}

TEST(Reflected, FieldWritesConvertToTheFieldsType) {
  Owner owner;
  testclasses::NotOwner notOwner;
  Value list = Value::list({"a", "b"});
  Value map = Value::newMap();
  struct Row {
    const char* field;
    Value in;
    const char* read;  // text form of the field read back
  };
  // Some rows traced: -2.5 truncates toward zero to "-2"; 2 written to a flag is true because it
  // is not zero; the text "true" is true but "True" is false; and a value of the wrong kind leaves
  // a list, map or object field null instead of raising an error.
  const Row rows[] = {
      {"_MaxSpeed", 3, "3"},          {"_MaxSpeed", 2.5, "2.5"},       {"_MaxSpeed", true, "1"},
      {"_MaxSpeed", "7.25", "7.25"},  {"_MaxSpeed", Value(), "0"},     {"_MaxSpeed", "abc", "NaN"},
      {"_Colour", 0xFF00FF, "16711935"}, {"_Colour", 9.99, "9"},       {"_Colour", -2.5, "-2"},
      {"_Colour", kNotANumber, "0"},         {"_Colour", "0x10", "16"},       {"_Colour", Value(), "0"},
      {"_CanMove", true, "true"},     {"_CanMove", 0, "false"},        {"_CanMove", 2, "true"},
      {"_CanMove", 0.0, "false"},     {"_CanMove", "true", "true"},    {"_CanMove", "True", "false"},
      {"_CanMove", Value(), "false"},
      {"_Anim", "Walk", "Walk"},      {"_Anim", Value(), "null"},      {"_Anim", 12, "12"},
      {"_Label", Value(), ""},        {"_Label", 1.5, "1.5"},
      {"_Names", list, "[a,b]"},      {"_Names", "not a list", "null"},
      {"_Table", map, "{}"},          {"_Table", list, "null"},
      {"_Anything", list, "[a,b]"},   {"_Anything", 4, "4"},
      {"_Target", Value(&owner), "[object]"}, {"_Target", Value(&notOwner), "null"}, {"_Target", 5, "null"},
  };
  for (const Row& r : rows) {
    // A new object for each row, so the value read back cannot stem from an earlier row.
    auto w = makeWalking();
    w->setField(r.field, r.in);
    EXPECT_EQ(w->getField(r.field).toString(), r.read) << r.field << " <- " << r.in.toString();
  }
  // Absent text is not the empty text; Int stays Int and Float stays Float on read.
  auto w = makeWalking();
  EXPECT_TRUE(w->getField("_Anim").isNull());
  EXPECT_TRUE(w->getField("_Colour").isInt());
  EXPECT_TRUE(w->getField("_MaxSpeed").isFloat());
  EXPECT_EQ(w->getField("_MaxSpeed").floatValue(), 4.5);  // the constructor's default
  // A list written by name is the same list, not a copy.
  w->setField("_Names", list);
  // Compares the pointers, so a copy with equal contents would fail.
  EXPECT_EQ(w->_Names, list.list());
}

TEST(Reflected, UnknownFieldIsAnInvalidFieldError) {
  auto w = makeWalking();
  // Caught by hand because the message is checked as well as the type.
  try {
    w->setField("_NoSuch", 1);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "Invalid field:_NoSuch");
  }
  // Members are not writable fields either; reading an unknown name gives null.
  EXPECT_THROW(w->setField("init", 1), ScriptError);
  EXPECT_TRUE(w->getField("_NoSuch").isNull());
  // hasField answers for fields only, even though getField returns a bound function for a member's
  // name.
  EXPECT_FALSE(w->hasField("_customEvent_Hit"));
  EXPECT_TRUE(w->hasField("scriptInit"));  // found in the base
}

TEST(Reflected, AReadOnlyFieldReadsAndRefusesWritesWithTheReadOnlyError) {
  auto made = ClassRegistry::create("test.Holder", {});
  ASSERT_NE(made, nullptr);
  auto* h = dynamic_cast<testclasses::Holder*>(made.get());
  Value wheel = h->getField("wheel");
  EXPECT_EQ(wheel.object(), h->wheel.get());
  EXPECT_TRUE(h->hasField("wheel"));
  // Null, a number and even another Owner are refused alike, so the refusal does not depend on
  // whether the value would fit.
  for (const Value& v : {Value(), Value(1), Value(std::make_shared<testclasses::Owner>())}) {
    try {
      h->setField("wheel", v);
      // Records the failure and lets the loop go on to the other values, where FAIL would leave
      // the test.
      ADD_FAILURE() << "the write was taken";
    } catch (const ScriptError& e) {
      EXPECT_STREQ(e.what(), "Read-only field:wheel");
    }
    EXPECT_EQ(h->getField("wheel").object(), wheel.object());
  }
  // The other fields write as before.
  h->setField("count", 5);
  EXPECT_EQ(h->count, 5);
}

// The class's own fields come first, in order of registration, then those of each base in turn:
// `actor` from OwnedScript, then `nameMap` and `scriptInit` from BaseScript.
TEST(Reflected, FieldListIsClassOrderThenBaseOrder) {
  auto w = makeWalking();
  EXPECT_EQ(w->fieldNames(), (std::vector<std::string>{"_MaxSpeed", "_Colour", "_CanMove", "_Anim", "_Label", "_Names",
                                                       "_Table", "_Anything", "_Target", "actor", "nameMap",
                                                       "scriptInit"}));
}

TEST(Reflected, MembersCalledByNameConvertTheirArguments) {
  auto w = makeWalking();
  struct Row {
    const char* member;
    std::vector<Value> args;
    const char* result;
  };
  // Scale with 1.5 and false gives 1.5 * 2 = 3. With no arguments both parameters come from null,
  // as 0 and false, so the result is 0 * 2 = 0.
  const Row rows[] = {
      {"_customBlock_Scale", {1.5, false}, "3"},
      {"_customBlock_Scale", {"2", true}, "8"},     // text to number, Bool kept
      {"_customBlock_Scale", {}, "0"},              // missing arguments read as null
      {"_customBlock_Join", {"a", 1}, "a+1"},
      {"_customEvent_Hit", {}, "null"},
      {"argCount", {1, 2, 3}, "3"},
  };
  for (const Row& r : rows) {
    // An empty optional means that no such member could be called. A member that returns nothing
    // still gives a result, which holds null.
    std::optional<Value> got = w->callMember(r.member, r.args);
    ASSERT_TRUE(got.has_value()) << r.member;
    EXPECT_EQ(got->toString(), r.result) << r.member;
  }
  EXPECT_FALSE(w->callMember("_customEvent_None", {}).has_value());
  // A member read by name is a function bound to its object.
  Value bound = w->getField("_customBlock_Scale");
  ASSERT_TRUE(bound.isFunction());
  Value args[] = {10, false};
  EXPECT_EQ(bound.call(args).toString(), "20");
  // Base members are found through the chain.
  EXPECT_TRUE(w->callMember("init", {}).has_value());
}

// A parameter declared as Owner* receives null for an object of another class, so the call goes
// through and answers false.
TEST(Reflected, ObjectParametersAreCastToTheirClass) {
  Owner owner;
  testclasses::NotOwner other;
  auto w = makeWalking(&owner);
  const Value mine[] = {Value(&owner)}, theirs[] = {Value(&other)};
  EXPECT_TRUE(w->callMember("_customBlock_IsOwner", mine)->boolValue());
  EXPECT_FALSE(w->callMember("_customBlock_IsOwner", theirs)->boolValue());
}

// The bound function outlives its object here. It has to notice that the object is gone rather
// than call through a dangling pointer, and it answers null.
TEST(Reflected, BoundMemberOfAGoneObjectDoesNothing) {
  auto w = makeWalking();
  Value bound = w->getField("_customEvent_Hit");
  w.reset();
  EXPECT_TRUE(bound.call({}).isNull());
}

// A result means that the member ran. An empty one means that the message went to `forwardMessage`
// instead, either because there is no such member or because it threw a ScriptError; each case
// adds one entry to `forwarded`.
TEST(Reflected, MessagesFallBackToForwardMessage) {
  auto w = makeWalking();
  Value args[] = {2.0, false};
  std::optional<Value> r = w->deliverMessage("_customBlock_Scale", args);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->toString(), "4");
  EXPECT_TRUE(w->forwarded.empty());

  EXPECT_FALSE(w->deliverMessage("_customEvent_Missing", {}).has_value());
  EXPECT_FALSE(w->deliverMessage("_customEvent_Fails", {}).has_value());  // a thrown text
  EXPECT_EQ(w->forwarded, (std::vector<std::string>{"_customEvent_Missing", "_customEvent_Fails"}));

  // Other errors are not messages' business.
  EXPECT_THROW(w->deliverMessage("_customEvent_Breaks", {}), Error);
  // Still the two earlier entries: the Error left before anything was forwarded.
  EXPECT_EQ(w->forwarded.size(), 2u);
}

// callMember also accepts a field, provided that it holds a function at that moment: two arguments
// give 2 * 10 = 20. With 5 in the field the result is empty, as for an unknown member.
TEST(Reflected, FunctionValueInAFieldIsCallableAsAMember) {
  auto w = makeWalking();
  w->setField("_Anything", Value::function([](std::span<const Value> a) { return Value(static_cast<int32_t>(a.size()) * 10); }));
  Value args[] = {1, 2};
  EXPECT_EQ(w->callMember("_Anything", args)->intValue(), 20);
  w->setField("_Anything", 5);
  EXPECT_FALSE(w->callMember("_Anything", {}).has_value());
}

TEST(Reflected, StaticsByName) {
  const ClassInfo& cls = testclasses::BaseScript::staticClass();
  // The write converts to the static's type, so 41.9 is stored as 41.
  cls.setStatic("counter", 41.9);
  EXPECT_EQ(testclasses::BaseScript::counter, 41);
  EXPECT_EQ(cls.getStatic("counter").intValue(), 41);
  Value describe = cls.getStatic("describe");
  ASSERT_TRUE(describe.isFunction());
  Value args[] = {3};
  EXPECT_EQ(describe.call(args).text(), "n=3");
  // Runs the registered setter, which leaves 10 / 2 = 5 in `counter`.
  cls.setStatic("doubled", 10);
  EXPECT_EQ(cls.getStatic("counter").intValue(), 5);
  EXPECT_EQ(cls.getStatic("doubled").intValue(), 10);
  EXPECT_TRUE(cls.getStatic("nothing").isNull());
  try {
    cls.setStatic("nothing", 1);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "Invalid field:nothing");
  }
  // Statics are the class's own: a derived class does not answer for them.
  EXPECT_TRUE(Walking::staticClass().getStatic("counter").isNull());
  testclasses::BaseScript::counter = 0;
}

namespace {
// A separate C++ type used to claim a name that is already taken. The lookup is dereferenced
// unchecked, so it depends on BaseScript being registered.
struct Impostor : Reflected {
  const ClassInfo& classInfo() const override { return *ClassRegistry::find("test.BaseScript"); }
};
// Adds no entries, since only the clash of names matters.
void describeImpostor(ClassBuilder<Impostor>&) {}
}  // namespace

TEST(Reflected, SecondClassUnderATakenNameIsLoggedAndNotFound) {
  std::vector<std::string> errors;
  // The sink refers to the local `errors`, so it has to be replaced before the test returns.
  log::setSink([&](const std::string& line, bool error) {
    if (error) errors.push_back(line);
  });
  // The newcomer still gets a ClassInfo of its own, but the name keeps leading to the first class
  // and is listed once.
  const ClassInfo& impostor = ClassRegistry::define<Impostor, NoBase>("test.BaseScript", &describeImpostor);
  log::setSink({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("test.BaseScript"), std::string::npos);
  EXPECT_EQ(ClassRegistry::find("test.BaseScript"), &testclasses::BaseScript::staticClass());
  EXPECT_NE(&impostor, &testclasses::BaseScript::staticClass());
  auto names = ClassRegistry::names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "test.BaseScript"), 1);
}

namespace {

// Entries made in a loop from one lambda each, every entry holding values of its own: the
// table keeps each entry's captured values, never one set for all entries of that lambda.
class Dials : public Reflected {
  KETTRIN_REFLECTED(Dials)
  Dials(int32_t base, const std::string* tag) : base(base), tag(tag) {}
  int32_t base = 0;
  // Not owned: the string must outlive the object, as the namespace constants kTagA and kTagB do.
  const std::string* tag = nullptr;
  int32_t dials[3] = {};
};

// `index` picks the slot in `dials` and must stay below 3. `scale` multiplies on reading and is
// added on a bump.
struct DialRow {
  const char* name;
  int32_t index;
  int32_t scale;
};
constexpr DialRow kDialRows[] = {{"low", 0, 1}, {"mid", 1, 10}, {"high", 2, 100}};
// Stands behind "total" and the scaled "total_" statics alike.
int32_t dialTotal = 0;
const std::string kTagA = "a";
const std::string kTagB = "b";

}  // namespace

KETTRIN_REGISTER(Dials, "test.Dials", ::platform::NoBase) {
  for (const DialRow& row : kDialRows) {
    // Copies for the lambdas to capture by value, because the lambdas are called long after the
    // loop has ended.
    const int32_t index = row.index;
    const int32_t scale = row.scale;
    // Only reading applies the scale: 3 written to "mid" is stored as 3 and reads back as 30.
    c.property(
        row.name, [index, scale](const Dials& d) { return Value(d.dials[index] * scale); },
        [index](Dials& d, const Value& v) { d.dials[index] = ValueConvert<int32_t>::from(v); }, "int");
    // Works on the stored number and returns it unscaled, so "bump_mid" turns 3 into 13, not 40.
    c.method(std::string("bump_") + row.name, [index, scale](Dials& d, std::span<const Value>) {
      d.dials[index] += scale;
      return Value(d.dials[index]);
    });
    // The null setter makes the static read only. With a total of 5, "total_mid" reads 50.
    c.staticProperty(std::string("total_") + row.name, [scale] { return Value(dialTotal * scale); }, nullptr, "int");
  }
  c.staticProperty(
      "total", [] { return Value(dialTotal); }, [](const Value& v) { dialTotal = ValueConvert<int32_t>::from(v); }, "int");
  c.readOnly("tag", [](const Dials& d) { return Value(d.tag ? *d.tag : std::string()); }, "text");
  // The factory keeps a copy of this pointer, which stays valid because kTagB is a namespace
  // constant.
  const std::string* tag = &kTagB;
  int32_t base = 7;  // held by the factory, as a row's value would be
  // Adds the number of arguments to the captured base, so that both show in the result: two
  // arguments give 7 + 2 = 9.
  c.factory([tag, base](std::span<const Value> args) {
    return std::make_unique<Dials>(base + static_cast<int32_t>(args.size()), tag);
  });
}

TEST(Reflected, EntriesMadeFromOneLambdaKeepTheirOwnCapturedValues) {
  // Made directly, not through the factory, so its tag reads "a" where a created instance reads
  // "b".
  Dials d(0, &kTagA);
  struct Case {
    const char* name;
    int32_t written;
    int32_t read;     // written times the row's scale
    int32_t bumped;   // written plus the row's scale
  };
  const Case cases[] = {{"low", 3, 3, 4}, {"mid", 3, 30, 13}, {"high", 2, 200, 102}};
  // All the writes come before the first read. If the entries shared one set of captured values,
  // they would write to the same slot and the reads below would differ.
  for (const Case& k : cases) d.setField(k.name, k.written);
  for (const Case& k : cases) {
    EXPECT_EQ(d.getField(k.name), Value(k.read)) << k.name;
    std::optional<Value> r = d.callMember(std::string("bump_") + k.name, {});
    ASSERT_TRUE(r.has_value()) << k.name;
    EXPECT_EQ(*r, Value(k.bumped)) << k.name;
  }
  // The slots hold the bumped numbers without the scale: 3 + 1, 3 + 10 and 2 + 100.
  EXPECT_EQ(d.dials[0], 4);
  EXPECT_EQ(d.dials[1], 13);
  EXPECT_EQ(d.dials[2], 102);
  EXPECT_EQ(d.getField("tag"), Value("a"));

  const ClassInfo& cls = Dials::staticClass();
  cls.setStatic("total", 5);
  EXPECT_EQ(cls.getStatic("total_low"), Value(5));
  EXPECT_EQ(cls.getStatic("total_mid"), Value(50));
  EXPECT_EQ(cls.getStatic("total_high"), Value(500));
  // A static given without a setter is read only.
  try {
    cls.setStatic("total_mid", 1);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "Read-only field:total_mid");
  }
  dialTotal = 0;

  // The factory's captured values reach the instance it makes.
  const Value args[] = {1, 2};
  std::unique_ptr<Reflected> made = ClassRegistry::create("test.Dials", args);
  ASSERT_NE(made, nullptr);
  auto* dials = dynamic_cast<Dials*>(made.get());
  ASSERT_NE(dials, nullptr);
  EXPECT_EQ(dials->base, 9);
  EXPECT_EQ(made->getField("tag"), Value("b"));
}

namespace {

// A member that calls the function in its field `next`: made to call itself by name, as a
// script's functions may call each other without end.
class Echo : public Reflected {
  KETTRIN_REFLECTED(Echo)
  Echo() = default;
  // What `ring` calls next. While it holds no function, a call to `ring` ends there.
  Value next;
  int32_t calls = 0;
  int32_t deepest = 0;
  // Counts and notes the depth before calling on, so both numbers stand even when the nested call
  // throws.
  void ring() {
    ++calls;
    deepest = std::max(deepest, CallDepth::current());
    if (next.isFunction()) next.call({});
  }
  // The object `ringStatic` works on, since a static has none of its own. It must be set before
  // that static is called.
  static Echo* last;
  // Looks itself up by name instead of calling itself directly, so each round passes through the
  // call by name that is being counted. In this path `next` is empty, and `ring` returns at once.
  static void ringStatic() {
    last->ring();
    Echo::staticClass().getStatic("ringStatic").call({});
  }
};
Echo* Echo::last = nullptr;

}  // namespace

KETTRIN_REGISTER(Echo, "test.Echo", ::platform::NoBase) {
  c.field("next", &Echo::next);
  c.method("ring", &Echo::ring);
  c.staticMethod("ringStatic", &Echo::ringStatic);
}

TEST(Reflected, CallsByNameNestToABoundedDepthBeyondWhichTheCallIsTheRuntimesError) {
  // The bound is written out here, while the counts below use CallDepth::LIMIT, so a change to the
  // limit has to be made here too.
  const std::string tooDeep = "Calls by name nested deeper than 200";
  struct Path {
    const char* name;
    std::function<void(Echo&)> wire;  // makes `ring` lead back to itself by name
    std::function<void(Echo&)> start;
  };
  // Three routes by which a call by name can lead back to itself: a bound member, a function value
  // that names the member, and a static.
  const Path paths[] = {
      {"a member bound by name", [](Echo& e) { e.setField("next", e.getField("ring")); },
       [](Echo& e) { e.callMember("ring", {}); }},
      {"a function calling the member by name",
       [](Echo& e) {
         Echo* self = &e;
         // The result is dereferenced without a check: `ring` is registered, so it is present, and
         // the error for too deep a nesting leaves before the dereference.
         e.setField("next", Value::function([self](std::span<const Value>) { return *self->callMember("ring", {}); }));
       },
       [](Echo& e) { e.callMember("ring", {}); }},
      {"a static calling itself by name", [](Echo&) {}, [](Echo&) { Echo::staticClass().getStatic("ringStatic").call({}); }},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    // A new object for each path, so `calls` and `deepest` start from 0.
    Echo e;
    Echo::last = &e;
    p.wire(e);
    try {
      p.start(e);
      FAIL() << "calls without end end in the runtime's error";
    } catch (const ScriptError& err) {
      EXPECT_EQ(err.what(), tooDeep);
    }
    // The call that goes beyond the bound is refused before it reaches `ring`, so the count equals
    // the limit and not one more.
    EXPECT_EQ(e.calls, CallDepth::LIMIT) << "each call up to the bound ran";
    EXPECT_EQ(e.deepest, CallDepth::LIMIT);
    EXPECT_EQ(CallDepth::current(), 0) << "the error unwinds every level";
    // The next call starts from the top again.
    e.next = Value();
    e.calls = 0;
    // With `next` cleared nothing recurses, so exactly one call shows that an earlier error does
    // not block later ones.
    e.callMember("ring", {});
    EXPECT_EQ(e.calls, 1);
  }
}
