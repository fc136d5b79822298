// The scripting interface on a running engine: game attributes, timed tasks, the scene's
// behaviours and messages, regions, and attribute values that name actors, regions and groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/Region.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/Group.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/BehaviorEngine.h"
#include "support/BehaviorLog.h"

using kettrin::Engine;
using kettrin::behavior::Attribute;
using kettrin::behavior::AttributeMap;
using kettrin::behavior::Behavior;
using kettrin::behavior::Script;
using kettrin::behavior::TimedTask;
using kettrin::models::Actor;
using kettrin::models::Region;
using kettrin::models::actor::Group;
using kettrin::testing::BehaviorEngine;
using kettrin::testing::BehaviorLog;
using platform::Value;

namespace scripts {

// What a new Design_6_6_Pointer's target is before its attributes are assigned.
Actor* notAssigned = nullptr;

// An actor behaviour with members of the kinds that name other objects.
class Design_6_6_Pointer : public kettrin::behavior::ActorScript {
  // A behaviour reaches these members through the display names registered further down, so each
  // value the tests check arrives by an attribute assignment and not by a constructor.
  KETTRIN_SCRIPT(Design_6_6_Pointer, ActorScript)
  // Starts as the marker the test sets, so that an assignment of null shows.
  platform::Ref<Actor> _Target{notAssigned};
  platform::Ref<Actor> _Self;
  platform::Ref<Region> _Zone;
  platform::Ref<Group> _Team;
  Value _Raw;
  // Raised only by the custom event below; no test reads it back.
  int32_t hits = 0;
  void _customEvent_Hit() { ++hits; }
};

// Members for a joint and a scene, which are no script values.
class Design_6_7_Linked : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(Design_6_7_Linked, SceneScript)
  platform::Ref<physics::KpJoint> _Hinge;
  platform::Ref<kettrin::models::Scene> _Next;
  // Starts at -1 so that the 1 assigned by the joint and scene test can be told from a member left
  // untouched.
  int32_t _NextID = -1;
};

}  // namespace scripts

// The quoted name is what the tests hand to Behavior to get an instance, so the two spellings must
// agree. The joint and the scene have registration macros of their own, while the plain integer
// uses the general one.
KETTRIN_REGISTER(scripts::Design_6_7_Linked, "scripts.Design_6_7_Linked", kettrin::behavior::SceneScript) {
  KETTRIN_JOINT_ATTRIBUTE("Hinge", _Hinge);
  KETTRIN_SCENE_ATTRIBUTE("Next", _Next);
  KETTRIN_ATTRIBUTE("Next ID", _NextID);
}

// "Actor" is bound to the actor member that comes from the base class, so toInternalName("Actor")
// answers "actor". The other display names lead to the underscored members declared above.
KETTRIN_REGISTER(scripts::Design_6_6_Pointer, "scripts.Design_6_6_Pointer", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Target", _Target);
  KETTRIN_ATTRIBUTE("Self", _Self);
  KETTRIN_ATTRIBUTE("Zone", _Zone);
  KETTRIN_ATTRIBUTE("Team", _Team);
  KETTRIN_ATTRIBUTE("Raw", _Raw);
  // Registers the handler under its own name, the same text that the scene test passes to
  // shoutToScene.
  KETTRIN_MEMBER(_customEvent_Hit);
}

namespace {

// Builds an actor that differs from the others only in its ID; the 3 after the ID is its group,
// which the collision test relies on. The caller owns the result, and it is not entered in
// engine.allActors here: a test that wants the actor found by ID has to add it.
std::unique_ptr<Actor> makeSceneActor(Engine* engine, int32_t id) {
  return std::make_unique<Actor>(engine, id, 3, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr, nullptr, false, false, false,
                                 false, kettrin::models::ActorShape{}, true, false,
                                 kettrin::models::PhysicsMode::SIMPLE_PHYSICS);
}

// Gives each test a fresh engine with physics switched off. The flag is static and would carry
// over into later tests, so TearDown puts it back even for a test that changed it midway. The
// engine is a member and is therefore built before SetUp sets the flag.
class SceneApi : public ::testing::Test {
 protected:
  void SetUp() override { Engine::NO_PHYSICS = true; }
  void TearDown() override { Engine::NO_PHYSICS = false; }

  // Enters the region in the engine's table as a plain pointer, while the returned unique_ptr owns
  // it. The caller has to keep that pointer for as long as the test looks regions up.
  std::unique_ptr<Region> makeRegion(int32_t id) {
    auto region = std::make_unique<Region>(&engine, 0, 0, kettrin::models::ShapeList{}, platform::Rectangle(0, 0, 10, 10));
    region->ID = id;
    (*engine.regions)[id] = region.get();
    return region;
  }

  // Must stay ahead of the reference below: members are initialised in declaration order, and the
  // reference binds to the engine that this one holds.
  BehaviorEngine fixture;
  Engine& engine = *fixture.engine;
};

TEST_F(SceneApi, GameAttributesAndTasks) {
  Script::setGameAttribute("Lives", Value(3));
  EXPECT_EQ(Script::getGameAttribute("Lives").intValue(), 3);
  EXPECT_TRUE(Script::getGameAttribute("Never Set").isNull());

  // Counted first, so that the check below holds however many tasks the engine already has.
  std::size_t before = engine.tasks->size();
  // The fraction is cut off and not rounded: 99.9 becomes an interval of 99, where rounding would
  // give 100.
  auto later = Script::runLater(99.9, [](TimedTask&) {});
  auto periodic = Script::runPeriodically(250, [](TimedTask&) {});
  EXPECT_EQ(later->interval, 99);
  EXPECT_FALSE(later->repeats);
  EXPECT_EQ(periodic->interval, 250);
  EXPECT_TRUE(periodic->repeats);
  ASSERT_EQ(engine.tasks->size(), before + 2);
  // New tasks go to the end of the list, so the one made last is at the back.
  EXPECT_EQ(engine.tasks->back(), periodic);
  EXPECT_EQ(Script::getStepSize(), 10);
}

TEST_F(SceneApi, SceneBehavioursAndMessages) {
  BehaviorLog log;
  ASSERT_TRUE(engine.behaviors);
  // The engine is passed as the parent too, where the attribute test passes an actor. Together
  // with the "actor" type this sets up the mismatch that initScripts has to report.
  auto b = std::make_shared<Behavior>(&engine, &engine, 6, "Pointer", "scripts.Design_6_6_Pointer", true, false,
                                      AttributeMap{}, "actor", false);
  engine.behaviors->add(b);
  engine.behaviors->initScripts();
  // An actor behaviour owned by the scene gets an empty stand-in, and says why.
  EXPECT_TRUE(log.has("Actor behavior Pointer failed to init because parent is scene.  Open and save the scene to resolve "
                      "this error."));
  // The failed init does not take the behaviour off the scene: it is still found by name, and a
  // message sent to it gives null instead of throwing.
  EXPECT_TRUE(Script::sceneHasBehavior("Pointer"));
  EXPECT_TRUE(Script::shoutToScene("_customEvent_Hit").isNull());

  Script::disableBehaviorForScene("Pointer");
  EXPECT_FALSE(Script::isBehaviorEnabledForScene("Pointer"));
  Script::enableBehaviorForScene("Pointer");
  EXPECT_TRUE(Script::isBehaviorEnabledForScene("Pointer"));
  // Emptied so that the warning checked next can only come from the lookup of "Nobody".
  log.clear();
  EXPECT_TRUE(Script::getValueForScene("Nobody", "x").isNull());
  EXPECT_TRUE(log.has("Warning: Behavior does not exist - Nobody"));
}

TEST_F(SceneApi, RegionsSkipGoneActorsAndUnknownIDs) {
  BehaviorLog log;
  auto hero = makeSceneActor(&engine, 12);
  (*engine.allActors)[12] = hero.get();
  auto region = makeRegion(4);
  // One live entry and one null entry: the query has to return the hero alone, with no null in the
  // vector for a script to trip over.
  region->containedActors[12] = hero.get();
  region->containedActors[77] = nullptr;  // an actor that no longer exists
  EXPECT_EQ(Script::getActorsInRegion(region.get()), (std::vector<Actor*>{hero.get()}));
  EXPECT_EQ(Script::getRegion(4), region.get());
  EXPECT_EQ(Script::getRegion(5), nullptr);
  EXPECT_EQ(Script::getAllRegions(), (std::vector<Region*>{region.get()}));
  // A null region answers false and leaves a log line; it does not throw.
  EXPECT_FALSE(Script::isInRegion(hero.get(), nullptr));
  EXPECT_TRUE(log.has("Region does not exist."));
  // An ID that names no region does nothing.
  Script::removeRegion(99);
  // Region 4 is still there, so the removal of 99 took nothing else with it.
  EXPECT_EQ(engine.regions->size(), 1u);
}

TEST_F(SceneApi, AttributesNamingActorsRegionsAndGroups) {
  BehaviorLog log;
  auto owner = makeSceneActor(&engine, 1);
  auto target = makeSceneActor(&engine, 12);
  (*engine.allActors)[12] = target.get();
  auto marker = makeSceneActor(&engine, 13);
  // Has to be set before any script is made, because _Target copies it when the script is
  // constructed. The marker is neither the owner nor the target, so a _Target that was never
  // assigned cannot pass for a right answer.
  scripts::notAssigned = marker.get();
  // Clears the global on every way out of the test, an exception included. It is declared after
  // the marker and so destroyed before it, which keeps the global from pointing at a dead actor.
  struct Unmark {
    ~Unmark() { scripts::notAssigned = nullptr; }
  } unmark;
  auto zone = makeRegion(3);
  auto team = std::make_shared<Group>(4, "Enemies");
  (*engine.groups)[4] = team;

  auto attr = [](int32_t id, const char* field, const char* type, Value v) {
    return std::make_shared<Attribute>(id, field, field, std::move(v), type);
  };
  // Each call makes a new behaviour on the same owner and initialises its script, so no values
  // carry over between the cases. The caller must hold the returned pointer while it uses a
  // reference to the script.
  auto run = [&](AttributeMap attributes) {
    auto b = std::make_shared<Behavior>(owner.get(), &engine, 6, "Pointer", "scripts.Design_6_6_Pointer", true, false,
                                        std::move(attributes), "actor", false);
    b->initScript(true);
    return b;
  };

  AttributeMap named;
  // IDs come both as text, like "12" here, and as numbers, like the 3 for the zone; both have to
  // resolve. "thisactor" is no ID at all and stands for the actor that owns the behaviour.
  named.set("1", attr(1, "Target", "actor", Value("12")));
  named.set("2", attr(2, "Self", "actor", Value("thisactor")));
  named.set("3", attr(3, "Zone", "region", Value(3)));
  named.set("4", attr(4, "Team", "actorgroup", Value("4")));
  // "actor" on an actor script keeps the script's own actor.
  named.set("5", attr(5, "actor", "actor", Value(12)));
  auto b = run(std::move(named));
  auto& s = dynamic_cast<scripts::Design_6_6_Pointer&>(*b->script);
  EXPECT_EQ(s.actor, owner.get());
  EXPECT_EQ(s._Target, target.get());
  EXPECT_EQ(s._Self, owner.get());
  EXPECT_EQ(s._Zone, zone.get());
  EXPECT_EQ(s._Team, team.get());
  EXPECT_EQ(s.toInternalName("Actor"), "actor");

  // Texts that are no number name nothing, not the actor, region or group 0.
  (*engine.allActors)[0] = owner.get();
  // With the owner entered under ID 0, a text wrongly read as 0 would put the owner into _Target
  // and fail the check below.
  AttributeMap unnamed;
  unnamed.set("1", attr(1, "Target", "actor", Value("nobody")));
  unnamed.set("3", attr(3, "Zone", "region", Value("")));
  unnamed.set("4", attr(4, "Team", "actorgroup", Value("none")));
  auto c = run(std::move(unnamed));
  auto& t = dynamic_cast<scripts::Design_6_6_Pointer&>(*c->script);
  // Null here was really written, since _Target began as the marker.
  EXPECT_EQ(t._Target, nullptr);
  EXPECT_EQ(t._Zone, nullptr);
  EXPECT_EQ(t._Team, nullptr);
  // An ID whose actor does not exist gives null too.
  AttributeMap missing;
  // A well-formed number this time, but the test entered no actor under 55.
  missing.set("1", attr(1, "Target", "actor", Value(55)));
  auto d = run(std::move(missing));
  EXPECT_EQ(dynamic_cast<scripts::Design_6_6_Pointer&>(*d->script)._Target, nullptr);
}

TEST_F(SceneApi, CollisionGroupsOfEitherSide) {
  BehaviorLog log;
  auto hero = makeSceneActor(&engine, 1);
  auto enemy = makeSceneActor(&engine, 2);
  // Three groups with different IDs, so the answer shows its source: 3 is the group both actors
  // were made with, 4 and 5 are the two sides of the event.
  for (int32_t id : {3, 4, 5}) (*engine.groups)[id] = std::make_shared<Group>(id, "G" + std::to_string(id));
  kettrin::models::actor::Collision event;
  event.actorA = hero.get();
  event.actorB = enemy.get();
  event.groupA = 4;
  event.groupB = 5;
  kettrin::behavior::SceneScript script;
  // Without the physics engine the record's groups decide.
  EXPECT_EQ(script.internalGetGroup(hero.get(), nullptr, &event)->ID, 4);
  // The side is picked by matching the actor against the record: the enemy is actorB, so groupB
  // answers.
  EXPECT_EQ(script.internalGetGroup(enemy.get(), nullptr, &event)->ID, 5);
  // With it, a missing shape is warned about and the actor's own group answers.
  Engine::NO_PHYSICS = false;
  // Same actor and same event as in the first check, yet the answer goes from 4 to 3 because the
  // flag is now off and no shape was passed.
  EXPECT_EQ(script.internalGetGroup(hero.get(), nullptr, &event)->ID, 3);
  EXPECT_TRUE(log.has("internalGetGroup - Warning - null shape passed in"));
}

TEST_F(SceneApi, JointsAndScenesThroughTheirLookups) {
  // The joint is only looked up, never used, here.
  auto* hinge = reinterpret_cast<physics::KpJoint*>(&engine);
  (*engine.joints)[8] = hinge;
  AttributeMap attributes;
  attributes.set("1", std::make_shared<Attribute>(1, "Hinge", "Hinge", Value("8"), "joint"));
  // This attribute and the next have the same type and the same value 1. The member decides what
  // is stored: the scene reference gets the scene itself, the integer keeps the ID.
  attributes.set("2", std::make_shared<Attribute>(2, "Next", "Next", Value(1), "scene"));
  attributes.set("3", std::make_shared<Attribute>(3, "Next ID", "Next ID", Value(1), "scene"));
  auto b = std::make_shared<Behavior>(&engine, &engine, 6, "Linked", "scripts.Design_6_7_Linked", true, false,
                                      std::move(attributes), "scene", false);
  b->initScript(true);
  auto& s = dynamic_cast<scripts::Design_6_7_Linked&>(*b->script);
  EXPECT_EQ(s._Hinge, hinge);
  // Asserted, not just expected, because the next line dereferences it.
  ASSERT_NE(s._Next, nullptr);
  EXPECT_EQ(s._Next->name, "Level 1");
  EXPECT_EQ(s._NextID, 1);
  // A joint ID that names nothing gives null.
  AttributeMap other;
  // Only joint 8 was entered above, so 9 finds nothing.
  other.set("1", std::make_shared<Attribute>(1, "Hinge", "Hinge", Value(9), "joint"));
  auto c = std::make_shared<Behavior>(&engine, &engine, 6, "Linked", "scripts.Design_6_7_Linked", true, false,
                                      std::move(other), "scene", false);
  c->initScript(true);
  EXPECT_EQ(dynamic_cast<scripts::Design_6_7_Linked&>(*c->script)._Hinge, nullptr);
}

TEST_F(SceneApi, AScriptClassCreatedByNameGetsItsActor) {
  auto owner = makeSceneActor(&engine, 1);
  // The actor is the second argument, after a plain 0; the check below shows that it ends up in
  // the script's actor member.
  const Value args[] = {Value(0), Value(owner.get()), Value()};
  auto made = platform::ClassRegistry::create("scripts.Design_6_6_Pointer", args);
  auto* s = dynamic_cast<scripts::Design_6_6_Pointer*>(made.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->actor, owner.get());
  // Reading by name gives the same object as the C++ member, so both ways lead to one field.
  EXPECT_EQ(s->getField("actor").object(), owner.get());
}

}  // namespace
