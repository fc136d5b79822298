// Every game script of an actor made by name with an actor that a scene change then frees (given
// the actor as its creation argument, or written into "actor" by name): the actor reads as
// null, and every member called by name is the runtime's error, as for a script with no actor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Reflected.h"
#include "support/scenario/Scenario.h"

namespace {

using kettrin::behavior::ActorScript;
using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using platform::Value;

Value byName(const char* name, std::vector<Value> args) { return Script::staticClass().getStatic(name).call(args); }

struct Made {
  std::string className;
  Value script;
};

TEST(ScriptsOfAGoneActor, EveryMemberByNameIsRefusedAndTheActorReadsNull) {
  Scenario s({.scene = 4});
  s.step(5);
  // The player's type, as the game's scripts make actors.
  Value actor = byName("createActor", {byName("getActorType", {Value(480)}), Value(100.0), Value(100.0), Value(0)});
  ASSERT_TRUE(actor.isObject());

  // Actor behaviours that register an "Actor" attribute of their own are among them.
  std::vector<Made> made;
  for (const std::string& name : platform::ClassRegistry::names()) {
    const platform::ClassInfo* cls = platform::ClassRegistry::find(name);
    if (name.rfind("scripts.", 0) != 0 || !cls->creatable() || !cls->derivesFrom(ActorScript::staticClass())) continue;
    const Value args[] = {Value(0), actor, Value()};
    auto given = std::shared_ptr<platform::Reflected>(cls->create(args));
    auto written = std::shared_ptr<platform::Reflected>(cls->create({}));
    ASSERT_TRUE(given && written) << name;
    written->setField("actor", actor);
    ASSERT_EQ(given->getField("actor").object(), actor.object()) << name;
    ASSERT_EQ(written->getField("actor").object(), actor.object()) << name;
    made.push_back({name, Value(given)});
    made.push_back({name, Value(written)});
  }
  for (const char* expected :
       {"scripts.Design_430_430_DieOnLeavingScreen", "scripts.Design_485_485_SavingStatueBehavior",
        "scripts.Design_202_202_DieinPit", "scripts.Design_335_335_LockedDoorBehavior",
        "scripts.Design_234_234_ExplodeOnDeath", "scripts.Design_389_389_FlickerOnCollision",
        "scripts.Design_522_522_TreasureBehavior", "scripts.Design_312_312_DoorSwitchBehavior",
        "scripts.Design_233_233_HealthManager", "scripts.Design_236_236_FadeAfterTime"}) {
    EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const Made& m) { return m.className == expected; }))
        << expected;
  }

  s.engine().switchScene(8);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 8; }, 300));
  ASSERT_TRUE(actor.isNull()) << "the scene change did not free the actor";

  const std::vector<std::vector<Value>> argLists = {
      {}, {Value("Walking"), Value("_Speed"), Value(2)}, {Value(), Value::function([](auto) { return Value(); })}};
  for (const Made& m : made) {
    SCOPED_TRACE(m.className);
    auto* script = m.script.as<platform::Reflected>();
    EXPECT_TRUE(script->getField("actor").isNull());
    for (const platform::ClassInfo* cls = &script->classInfo(); cls != nullptr; cls = cls->base()) {
      for (const auto& member : cls->ownMethods()) {
        for (const auto& args : argLists) {
          EXPECT_THROW(script->callMember(member.name, args), platform::Error) << member.name;
        }
      }
    }
  }
  // The game goes on in the new scene.
  s.step(20);
  EXPECT_EQ(s.sceneID(), 8);
}

}  // namespace
