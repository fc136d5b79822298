// Listener registration: which list a script's callback joins, the records on its own actor
// that take the callbacks out again when the actor goes, and the counters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/Region.h"
#include "support/BehaviorEngine.h"
#include "support/BehaviorLog.h"

using kettrin::Engine;
using kettrin::behavior::ActorScript;
using kettrin::behavior::ControlList;
using kettrin::behavior::PlainList;
using kettrin::behavior::SceneScript;
using kettrin::behavior::UpdateList;
using kettrin::models::Actor;
using kettrin::testing::BehaviorEngine;
using kettrin::testing::BehaviorLog;

namespace {

// Both fixture actors are built alike except for their id. The caller owns the actor, which is
// tied to the engine passed in.
std::unique_ptr<Actor> makeActor(Engine* engine, int32_t id) {
  return std::make_unique<Actor>(engine, id, 3, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr, nullptr, false, false, false,
                                 false, kettrin::models::ActorShape{}, true, false,
                                 kettrin::models::PhysicsMode::SIMPLE_PHYSICS);
}

// Members are built in the order they are declared: the engine first, then the actors that take
// its address, then the script that takes the hero's pointer. Destruction runs the other way, so
// the scripts go before the actors and the actors before the engine. Keep this order when adding
// members.
class Listeners : public ::testing::Test {
 protected:
  BehaviorEngine fixture;
  Engine& engine = *fixture.engine;
  std::unique_ptr<Actor> hero = makeActor(&engine, 1);
  std::unique_ptr<Actor> other = makeActor(&engine, 2);
  ActorScript heroScript{hero.get()};
  // Built without an actor or an engine, yet its registrations below land in the lists of the
  // fixture's engine.
  SceneScript sceneScript;
};

// With a null actor the kind of script picks the list: an actor script falls back to its own
// actor, a scene script to the engine.
TEST_F(Listeners, UpdatesJoinTheOwnActorOrTheEngine) {
  int heroCalls = 0, sceneCalls = 0;
  // The callbacks capture locals by reference, while the lists belong to fixture members that
  // outlive the test body. They may only be invoked before the body returns.
  heroScript.addWhenUpdatedListener(nullptr, [&](double, UpdateList&) { ++heroCalls; });
  sceneScript.addWhenUpdatedListener(nullptr, [&](double, UpdateList&) { ++sceneCalls; });
  ASSERT_TRUE(hero->whenUpdatedListeners);
  EXPECT_EQ(hero->whenUpdatedListeners->size(), 1u);
  ASSERT_TRUE(engine.whenUpdatedListeners);
  EXPECT_EQ(engine.whenUpdatedListeners->size(), 1u);
  // Both lists are run once, so a callback that had joined both of them would count 2 instead of
  // 1.
  Engine::invokeListeners2(hero->whenUpdatedListeners, 10.0);
  Engine::invokeListeners2(engine.whenUpdatedListeners, 10.0);
  EXPECT_EQ(heroCalls, 1);
  EXPECT_EQ(sceneCalls, 1);
}

// For these two registrations null has no fallback, unlike for updates: each refused call logs one
// error and the script carries on.
TEST_F(Listeners, ANullActorIsLoggedWithTheBehavioursClass) {
  BehaviorLog log;
  kettrin::behavior::Behavior wrapper(nullptr, nullptr, 5, "Walker", "scripts.Design_5_5_Walker", true, false, {},
                                      "actor", false);
  // The log prefix comes from this wrapper's class name, not from its shorter name "Walker".
  sceneScript.wrapper = &wrapper;
  sceneScript.addWhenCreatedListener(nullptr, [](PlainList&) {});
  sceneScript.addActorEntersRegionListener(nullptr, [](Actor*, kettrin::behavior::ActorList&) {});
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"Error in scripts.Design_5_5_Walker: Cannot add listener function to null actor.",
                                      "Error in scripts.Design_5_5_Walker: Cannot add listener function to null region."}));
}

// The first pass gives a, b, c and the second b, c. If the removal moved the later entries up
// without correcting the position of the running pass, b would be missed in the first one.
TEST_F(Listeners, ACallbackRemovingItselfSkipsNobody) {
  std::vector<std::string> calls;
  sceneScript.addMousePressedListener([&](PlainList& list) {
    calls.push_back("a");
    list.removeCurrent();
  });
  sceneScript.addMousePressedListener([&](PlainList&) { calls.push_back("b"); });
  sceneScript.addMousePressedListener([&](PlainList&) { calls.push_back("c"); });
  Engine::invokeListeners(engine.whenMousePressedListeners);
  Engine::invokeListeners(engine.whenMousePressedListeners);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "b", "c"}));
}

TEST_F(Listeners, AnActorsDeathTakesItsScriptsCallbacksFromEveryList) {
  int others = 0;
  // One function object registered twice makes two entries, so a removal that stopped at the first
  // match would leave one behind.
  auto twice = PlainList::callback([](PlainList&) {});
  // The hero's script joins the engine's "Jump" list, the other actor's killed list and, twice
  // with one function, the engine's mouse list.
  heroScript.addKeyStateListener("Jump", [](bool, bool, ControlList&) {});
  // This list belongs to the other actor while the record of it is kept on the hero, so clearing
  // the hero has to reach into another actor's list.
  heroScript.addWhenKilledListener(other.get(), [](PlainList&) {});
  heroScript.addMousePressedListener(twice);
  heroScript.addMousePressedListener(twice);
  // A scene script's callbacks in the same lists stay.
  sceneScript.addKeyStateListener("Jump", [&](bool, bool, ControlList&) { ++others; });
  sceneScript.addWhenKilledListener(other.get(), [](PlainList&) {});
  EXPECT_TRUE(engine.hasKeyPressedListeners);
  // Fetched before the removal, so the same list is examined before and after it.
  auto jump = engine.whenKeyPressedListeners->at("Jump");
  EXPECT_EQ(jump->size(), 2u);
  EXPECT_EQ(engine.whenMousePressedListeners->size(), 2u);

  // Called directly instead of destroying the hero, which stays alive as a fixture member.
  hero->removeAllListeners();
  EXPECT_EQ(jump->size(), 1u);
  EXPECT_EQ(other->whenKilledListeners->size(), 1u);
  EXPECT_EQ(engine.whenMousePressedListeners->size(), 0u);
  // The size of 1 does not tell whose callback is left. Running the list does, since only the
  // scene script's callback raises the counter.
  Engine::invokeListeners3(jump, true, false);
  EXPECT_EQ(others, 1);
}

TEST_F(Listeners, CountersAndKeyedLists) {
  heroScript.addCollisionListener(other.get(), [](std::shared_ptr<kettrin::models::actor::Collision>,
                                                  kettrin::behavior::CollisionList&) {});
  heroScript.addActorPositionListener(hero.get(), [](bool, bool, bool, bool, kettrin::behavior::PositionList&) {});
  // The count goes to the actor being listened to, not to the one whose script registers.
  EXPECT_EQ(other->collisionListenerCount, 1);
  EXPECT_EQ(hero->positionListenerCount, 1);
  // A scene collision registration by an actor script counts on its own actor, and both
  // first keys get an inner map.
  heroScript.addSceneCollisionListener(20, 1000003, [](std::shared_ptr<kettrin::models::actor::Collision>,
                                                       kettrin::behavior::CollisionList&) {});
  // A count of exactly 1 also shows that the earlier registration on the other actor added nothing
  // to the hero.
  EXPECT_EQ(hero->collisionListenerCount, 1);
  // The callback is stored under the keys in the order given, 20 and then 1000003. The second key
  // gets an outer entry too, but that one stays empty.
  EXPECT_EQ(engine.collisionListeners->at(20).at(1000003)->size(), 1u);
  EXPECT_TRUE(engine.collisionListeners->at(1000003).empty());
  sceneScript.addSceneCollisionListener(20, 1000003, [](std::shared_ptr<kettrin::models::actor::Collision>,
                                                        kettrin::behavior::CollisionList&) {});
  EXPECT_EQ(engine.collisionListeners->at(20).at(1000003)->size(), 2u);
  // The scene script's callback joins the same list, taking it from 1 to 2, but raises no count on
  // the hero.
  EXPECT_EQ(hero->collisionListenerCount, 1);

  sceneScript.addSoundListener(3, [](PlainList&) {});
  EXPECT_EQ(engine.channelListeners->at(3)->size(), 1u);
  sceneScript.addActorTypeGroupPositionListener(1000000, [](Actor*, bool, bool, bool, bool,
                                                            kettrin::behavior::TypeGroupPositionList&) {});
  EXPECT_EQ(engine.typeGroupPositionListeners->at(1000000)->size(), 1u);
}

TEST_F(Listeners, MultiTouchRegistersNothing) {
  // The list may not exist yet, which is read as size 0 here and below, so the comparison holds
  // whether or not the call creates an empty list.
  auto before = engine.whenMTStartListeners ? engine.whenMTStartListeners->size() : 0u;
  sceneScript.addMultiTouchStartListener([](const platform::TouchEvent&, kettrin::behavior::TouchList&) {});
  EXPECT_EQ(engine.whenMTStartListeners ? engine.whenMTStartListeners->size() : 0u, before);
}

TEST_F(Listeners, NativeListenersAreRecordedAndNeverCalled) {
  std::size_t before = engine.nativeListeners ? engine.nativeListeners->size() : 0;
  bool called = false;
  sceneScript.addMobileAdListener(1, [&](const std::string*) { called = true; });
  // Compared with the size before, because the list may already hold entries; after the
  // registration it must exist.
  EXPECT_EQ(engine.nativeListeners->size(), before + 1);
  EXPECT_FALSE(called);
}

}  // namespace
