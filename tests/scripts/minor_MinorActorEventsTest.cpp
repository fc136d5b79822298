// The minor actor event scripts: created by class name with their name maps, defaults and text
// forms, fields converted by type, messages they do not answer dropped, and the types that
// keep their actor simulating off screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Reflected.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace {

// Holds the scripts made by the class registry against a table of expected names, and against the
// ones the engine attached to real actors. Both sides are looked up through behaviorOf, which
// turns 987 into "ActorEvents_987"; the registry's class name puts "scripts." in front. The other
// tests reach the scripts through their actors, by field writes, messages and the simulating flag.
std::string behaviorOf(int typeID) { return "ActorEvents_" + std::to_string(typeID); }

struct MinorCase {
  int typeID;
  // Display name -> field name, in declaration order.
  std::vector<std::pair<std::string, std::string>> attributes;
};

// 987 stands for a script without fields of its own, where the inherited ones must start at index
// 0.
const MinorCase kCases[] = {
    {987, {}},
    {563, {{"Input", "_Input"}, {"X Offset", "_XOffset"}, {"Y Offset", "_YOffset"}, {"Respawning?", "_Respawning"}}},
    {965,
     {{"X Offset", "_XOffset"}, {"Y Offset", "_YOffset"}, {"Saving", "_Saving"}, {"Respawning?", "_Respawning"},
      {"Can Use?", "_CanUse"}}},
};

TEST(MinorActorEvents, CreatedByNameWithTheirNameMapsDefaultsAndTextForms) {
  Scenario s({.scene = 36});
  for (const MinorCase& c : kCases) {
    SCOPED_TRACE(c.typeID);
    Actor* actor = s.create(c.typeID, 100, 100);
    ASSERT_NE(actor, nullptr);
    const std::string className = "scripts." + behaviorOf(c.typeID);
    // The actor goes in as the second constructor argument and must come back as the script's
    // actor.
    const Value args[] = {Value(0), Value(actor), Value()};
    // This instance belongs to the test and is destroyed at the end of the loop pass; the script
    // the engine attached to the actor is a separate object.
    std::unique_ptr<platform::Reflected> made = platform::ClassRegistry::create(className, args);
    auto* script = dynamic_cast<kettrin::behavior::ActorScript*>(made.get());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->actor, actor);
    EXPECT_EQ(Value(script).toString(), behaviorOf(c.typeID));
    // Equal sizes rule out extra names that the loop below, which walks the table only, would not
    // notice.
    ASSERT_EQ(script->nameMap.size(), c.attributes.size());
    std::vector<std::string> fields = script->fieldNames();
    for (std::size_t i = 0; i < c.attributes.size(); ++i) {
      const auto& [display, field] = c.attributes[i];
      EXPECT_EQ(script->toInternalName(display), field);
      ASSERT_LT(i, fields.size());
      EXPECT_EQ(fields[i], field) << "own fields first, in declaration order";
      const Value v = script->getField(field);
      // Yes/no fields must start as false and the others as the number 0; a field left null fails
      // both ways.
      EXPECT_TRUE(v.isBool() ? !v.boolValue() : v.isNumber() && v.number() == 0) << field << " starts at its default";
    }
    // For 965, with five fields of its own, this looks at index 5. If nothing follows them, the
    // empty text fails the comparison.
    EXPECT_EQ(fields.size() > c.attributes.size() ? fields[c.attributes.size()] : "", "actor")
        << "then the fields of ActorScript";
    // The engine made the actor's own script the same way.
    Script* own = s.script(actor, behaviorOf(c.typeID));
    ASSERT_NE(own, nullptr);
    // Comparing addresses shows that both scripts share one class description, not merely an equal
    // name.
    EXPECT_EQ(&own->classInfo(), &script->classInfo());
    EXPECT_TRUE(own->scriptInit);
  }
}

TEST(MinorActorEvents, FieldsAreReadByDisplayNameAndConvertedOnWrite) {
  Scenario s({.scene = 36});
  Actor* actor = s.create(965, 100, 100);
  ASSERT_NE(actor, nullptr);
  const std::string b = behaviorOf(965);
  EXPECT_EQ(actor->getValue(b, "Can Use?"), Value(false));
  // Writes go by field name and reads by display name, so each pair also tests the name map. The
  // number 1 must come back as true, since the field holds a yes/no value.
  actor->setValue(b, "_CanUse", Value(1));
  EXPECT_EQ(actor->getValue(b, "Can Use?"), Value(true));
  actor->setValue(b, "_CanUse", Value(0));
  EXPECT_EQ(actor->getValue(b, "Can Use?"), Value(false));
  actor->setValue(b, "_XOffset", Value(2.5));
  EXPECT_EQ(actor->getValue(b, "X Offset"), Value(2.5));
  Script* script = s.script(actor, b);
  ASSERT_NE(script, nullptr);
  // An unknown name throws instead of quietly adding a field.
  EXPECT_THROW(script->setField("_NoSuchField", Value(1)), platform::ScriptError);
}

TEST(MinorActorEvents, MessagesTheyDoNotAnswerAreDropped) {
  Scenario s({.scene = 36});
  Actor* actor = s.create(987, 100, 100);
  ASSERT_NE(actor, nullptr);
  EXPECT_TRUE(actor->shout("_customEvent_Nothing", {}).isNull());
  // shout addresses the actor as a whole and say a single behaviour; an unanswered message gives
  // null either way.
  EXPECT_TRUE(actor->say(behaviorOf(987), "_customBlock_Nothing", {Value(1)}).isNull());
  s.step();
  EXPECT_TRUE(actor->isAlive());
}

TEST(MinorActorEvents, TheSimulatingTypesKeepTheirActorsSimulatingOffScreen) {
  Scenario s({.scene = 36});
  struct Case {
    int typeID;
    bool simulates;
  };
  for (const Case& c : {Case{967, true}, Case{518, true}, Case{875, true}, Case{987, false}, Case{504, false}}) {
    SCOPED_TRACE(c.typeID);
    // Far outside the view, where an actor is not kept simulating unless its script asks for it;
    // 987 and 504 show that case.
    Actor* actor = s.create(c.typeID, -2000, -2000);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->alwaysSimulates(), c.simulates);
    if (c.simulates) {
      // Asking again must leave the flag set and not toggle it.
      actor->makeAlwaysSimulate();
      EXPECT_TRUE(actor->alwaysSimulates());
    }
  }
}

}  // namespace
