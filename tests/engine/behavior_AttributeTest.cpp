// Attribute values: the conversion of every type keyword, and what the script's members get.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/GameModel.h"
#include "engine/models/Resource.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/FixtureGame.h"

using kettrin::behavior::Attribute;
using kettrin::behavior::AttributeMap;
using kettrin::behavior::Behavior;
using kettrin::testing::FixtureGame;
using platform::Value;
using Ids = FixtureGame::Ids;

namespace scripts {

// Checks how a stored attribute value becomes what a script sees, in two stages.
// Attribute::getRealValue first converts it by its type keyword and keeps a result that is not
// null. Then initScript writes the results to the script's members, found by registered name or
// field name, and converts them again to the member's own type. Lists and maps are copied on this
// second stage, so scripts can change theirs freely. This class is the script that receives the
// values, and its registration has to match the class name the behavior is built with.
class Design_7_7_Holder : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(Design_7_7_Holder, SceneScript)
  platform::ListPtr _Names;
  platform::MapPtr _Options;
  // Left as a Value, so it shows the result of the keyword's conversion with no further conversion
  // by the member.
  Value _Anything;
  // An integer member, so a fraction assigned to it is cut.
  int32_t _Count = 0;
};

}  // namespace scripts

// The text is the key by which holderWith finds the class again, so the two must stay the same.
KETTRIN_REGISTER(scripts::Design_7_7_Holder, "scripts.Design_7_7_Holder", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Names", _Names);
  KETTRIN_ATTRIBUTE("Options", _Options);
  KETTRIN_ATTRIBUTE("Anything", _Anything);
  KETTRIN_ATTRIBUTE("Count", _Count);
}

namespace {

// Makes a new attribute for each call. A converted value is kept inside its attribute, so sharing
// one would let an earlier result answer for a later case.
Value convert(const std::string& type, Value stored, Value parent = Value()) {
  Attribute a(1, "f", "F", std::move(stored), type, std::move(parent));
  return a.getRealValue();
}

// Gives the class name of the object held, or "null" for a value that holds none, so that a failed
// conversion shows as a readable mismatch.
std::string classOf(const Value& v) {
  auto* r = v.as<platform::Reflected>();
  return r ? r->classInfo().name() : "null";
}

class AttributeValues : public ::testing::Test {
 protected:
  // Data and GameModel keep static state, so it is reset both before and after each test. The
  // fixture's members, game among them, are already built when this runs.
  void SetUp() override {
    kettrin::Data::resetStatics();
    kettrin::models::GameModel::resetStatics();
  }
  void TearDown() override {
    kettrin::models::GameModel::resetStatics();
    kettrin::Data::resetStatics();
  }
  FixtureGame game;
};

TEST_F(AttributeValues, PlainKeywordsGiveTheStoredValueItself) {
  Value list = Value::list({Value(1)});
  for (const char* type : {"int", "float", "number", "bool", "boolean", "color", "actorgroup", "control", "effect",
                           "animation", "game-attribute", "text", "joint", "region"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(convert(type, Value(42)).intValue(), 42);
    EXPECT_EQ(convert(type, Value("x")).text(), "x");
    // Compares the pointers: at this stage the list is the stored one itself. Copying comes later,
    // on assignment to a script.
    EXPECT_EQ(convert(type, list).list(), list.list());
    EXPECT_TRUE(convert(type, Value()).isNull());
  }
}

// Wrong case, an empty keyword and near misses must not be taken for a known keyword, and the
// stored 3 must not slip through unconverted.
TEST_F(AttributeValues, KeywordsAreExactAndUnknownOnesGiveNull) {
  for (const char* type : {"Int", "TEXT", "", "string", "actors"}) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(convert(type, Value(3)).isNull());
  }
}

TEST_F(AttributeValues, ResourcesOfTheirOwnKindOnly) {
  // Actor type 20 is an actor type; font 50 is a font; neither is a sound.
  EXPECT_EQ(classOf(convert("actortype", Value(Ids::HERO_TYPE))), "com.kettrin.models.actor.ActorType");
  // An ID stored as text finds the same resource as the number 20.
  EXPECT_EQ(classOf(convert("actortype", Value("20"))), "com.kettrin.models.actor.ActorType");
  EXPECT_TRUE(convert("actortype", Value(Ids::SCORE_FONT)).isNull());
  EXPECT_TRUE(convert("font", Value(Ids::HERO_TYPE)).isNull());
  EXPECT_TRUE(convert("sound", Value(Ids::SCORE_FONT)).isNull());
  // An ID of -1 names no resource, whether stored as a whole number or as a fraction type; nor
  // does a missing value or a text that is no number.
  EXPECT_TRUE(convert("sound", Value(-1)).isNull());
  EXPECT_TRUE(convert("sound", Value(-1.0)).isNull());
  EXPECT_TRUE(convert("sound", Value()).isNull());
  EXPECT_TRUE(convert("font", Value("none")).isNull());
}

TEST_F(AttributeValues, ScenesByIDWithNoValueMeaningSceneZero) {
  // The result is the scene's ID as a number, not an object. Scene 7 does not exist in the
  // fixture's game, so it gives null and not the ID back.
  EXPECT_EQ(convert("scene", Value()).intValue(), 0);
  EXPECT_EQ(convert("scene", Value("1")).intValue(), 1);
  EXPECT_TRUE(convert("scene", Value(7)).isNull());
}

TEST_F(AttributeValues, ListsAndMapsEmptyWhenStoredEmpty) {
  // A missing value and an empty text must both give a real, empty container, so that a script can
  // use it without testing for null.
  for (Value empty : {Value(), Value("")}) {
    Value l = convert("list", empty);
    ASSERT_TRUE(l.isList());
    EXPECT_TRUE(l.list()->empty());
    Value m = convert("map", empty);
    ASSERT_TRUE(m.isMap());
    EXPECT_TRUE(m.map()->empty());
  }
}

TEST_F(AttributeValues, ActorsByIDThisActorAsTheOwnerAndNoNumberAsNull) {
  EXPECT_EQ(convert("actor", Value("12")).intValue(), 12);
  // A leading space is skipped and the prefix means base 16: 1f is 1 * 16 + 15 = 31.
  EXPECT_EQ(convert("actor", Value(" 0x1f")).intValue(), 31);
  EXPECT_TRUE(convert("actor", Value()).isNull());
  // A text that is no number names no actor (not actor 0).
  EXPECT_TRUE(convert("actor", Value("somebody")).isNull());
  auto owner = std::make_unique<kettrin::behavior::SceneScript>();
  // The word stands for the attribute's parent, so the very object passed in as parent comes back.
  EXPECT_EQ(convert("actor", Value("thisactor"), Value(owner.get())).object(), owner.get());
}

TEST_F(AttributeValues, AConversionThatYieldsSomethingIsKept) {
  Attribute a(1, "f", "F", Value(5), "int");
  EXPECT_EQ(a.getRealValue().intValue(), 5);
  // Changed after the first conversion has been kept, so the new 6 is not seen.
  a.value = Value(6);
  EXPECT_EQ(a.getRealValue().intValue(), 5);
  // One that yields nothing runs again.
  Attribute s(2, "g", "G", Value(7), "scene");
  EXPECT_TRUE(s.getRealValue().isNull());
  s.value = Value(1);
  EXPECT_EQ(s.getRealValue().intValue(), 1);
}

// ---- assignment to the script ----

std::unique_ptr<Behavior> holderWith(AttributeMap attributes) {
  // Builds a behavior around the given attributes and makes its script. The class has to be set
  // before initScript, which creates the script from it. The behavior owns the script, so callers
  // must keep the result as long as they use the script.
  auto b = std::make_unique<Behavior>(nullptr, nullptr, 7, "Holder", "scripts.Design_7_7_Holder", true, false,
                                      std::move(attributes), "scene", false);
  b->cls = platform::ClassRegistry::find(b->classname);
  b->initScript(true);
  return b;
}

TEST(AttributeAssignment, ListsAndMapsReachTheScriptAsCopies) {
  Value stored = Value::list({Value("a"), Value(2)});
  Value options = Value::newMap();
  options.map()->set("1", Value("one"));
  AttributeMap attributes;
  attributes.set("1", std::make_shared<Attribute>(1, "Names", "Names", stored, "list"));
  attributes.set("2", std::make_shared<Attribute>(2, "Options", "Options", options, "map"));
  auto b = holderWith(std::move(attributes));
  // A cast to a reference throws when the script is of another class, so the test fails here and
  // does not go on with a null pointer.
  auto& s = dynamic_cast<scripts::Design_7_7_Holder&>(*b->script);
  ASSERT_TRUE(s._Names);
  EXPECT_NE(s._Names, stored.list());
  EXPECT_EQ(s._Names->size(), 2u);
  s._Names->push_back(Value(3));
  // The script's list now has three entries while the attribute's converted value still has two.
  EXPECT_EQ(b->attributes.find("1")->get()->getRealValue().list()->size(), 2u);
  ASSERT_TRUE(s._Options);
  EXPECT_NE(s._Options, options.map());
  EXPECT_EQ(s._Options->find("1")->text(), "one");
}

// A script made again from the same data (an actor revived) starts from the stored list, not
// from what an earlier script did with its copy, and two scripts never share one list.
TEST(AttributeAssignment, EachScriptMadeAgainGetsAFreshCopyOfTheStoredList) {
  const Value stored = Value::list({Value("a"), Value(2)});
  // Each call makes new attributes around the same stored list, so nothing but the copy made on
  // assignment keeps the scripts apart.
  auto attributesOf = [&] {
    AttributeMap attributes;
    attributes.set("1", std::make_shared<Attribute>(1, "Names", "Names", stored, "list"));
    return attributes;
  };
  // Repeated because damage to the stored list would show in the next round: a shared list would
  // then start with "changed" and more than two entries.
  for (int round = 0; round < 3; ++round) {
    auto first = holderWith(attributesOf());
    auto& a = dynamic_cast<scripts::Design_7_7_Holder&>(*first->script);
    ASSERT_TRUE(a._Names);
    ASSERT_EQ(a._Names->size(), 2u) << "round " << round;
    EXPECT_EQ((*a._Names)[0].text(), "a");
    // Changes both the length and an existing entry, so a list shared in either respect would be
    // noticed by the second script.
    a._Names->push_back(Value(3));
    (*a._Names)[0] = Value("changed");
    auto second = holderWith(attributesOf());
    auto& b = dynamic_cast<scripts::Design_7_7_Holder&>(*second->script);
    ASSERT_TRUE(b._Names);
    EXPECT_NE(b._Names, a._Names);
    ASSERT_EQ(b._Names->size(), 2u);
    EXPECT_EQ((*b._Names)[0].text(), "a");
    b._Names->clear();
    EXPECT_EQ(a._Names->size(), 3u) << "one script's change never reaches the other's list";
    EXPECT_EQ(stored.list()->size(), 2u);
  }
}

TEST(AttributeAssignment, EmptyListsAndPlainValues) {
  AttributeMap attributes;
  attributes.set("1", std::make_shared<Attribute>(1, "Names", "Names", Value(""), "list"));
  // The keyword "int" passes 4.7 on as stored; the cut to 4 happens when the value reaches the
  // int32_t member.
  attributes.set("2", std::make_shared<Attribute>(2, "_Count", "Count", Value(4.7), "int"));
  attributes.set("3", std::make_shared<Attribute>(3, "Anything", "Anything", Value("x"), "nonsense"));
  auto b = holderWith(std::move(attributes));
  auto& s = dynamic_cast<scripts::Design_7_7_Holder&>(*b->script);
  ASSERT_TRUE(s._Names);
  EXPECT_TRUE(s._Names->empty());
  // The field name itself works too, and the member's type converts the value.
  EXPECT_EQ(s._Count, 4);
  // An unknown keyword converts to null.
  EXPECT_TRUE(s._Anything.isNull());
}

}  // namespace
