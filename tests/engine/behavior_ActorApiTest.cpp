// The scripting interface over actors and physics on a running engine: creating and reviving
// actors, the layer picked by order, finding types, actors and groups, the live lists of a
// type, gravity with and without a physics world, continuous collision and physics units.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/Layer.h"
#include "engine_Support.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpWorld.h"
#include "support/BehaviorEngine.h"
#include "support/BehaviorLog.h"

namespace kettrin::behavior {
namespace {

using models::Actor;
using models::actor::ActorType;
using platform::Value;
using testing::BehaviorEngine;
using testing::BehaviorLog;
using testing::EngineFixture;
using testing::FixtureGame;

// An engine running scene 0 with the physics engine: actor layers "Front" (ID 0, order 0) and
// "Back" (ID 1, order 1).
class ActorApi : public ::testing::Test {
 protected:
  // The engine has to run before the types are looked up. The log is cleared last, so messages
  // from the start do not count in a test. A missing type stops the test here, before its body
  // would use a null pointer.
  void SetUp() override {
    engine = &f.start();
    hero = Script::getActorType(FixtureGame::Ids::HERO_TYPE);
    coin = Script::getActorType(FixtureGame::Ids::COIN_TYPE);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(coin, nullptr);
    f.log.clear();
  }
  // The continuous physics switch is static and outlives the engine, so it is turned off again for
  // the tests that follow.
  void TearDown() override { physics::KpWorld::setContinuousPhysics(false); }

  EngineFixture f;
  Engine* engine = nullptr;
  ActorType* hero = nullptr;
  ActorType* coin = nullptr;
};

// Follows one coin through creation, parking and revival, then asks for another while the first is
// in use. An actor is taken from the pool if one is parked there and made anew otherwise, so the
// same call can give an old pointer with its old ID or a new one.
TEST_F(ActorApi, RecyclingKeepsTheIdAndTheNextCallMakesANewActor) {
  Actor* first = Script::createRecycledActor(coin, 1, 2, Script::FRONT);
  ASSERT_NE(first, nullptr);
  const int32_t id = first->ID;
  EXPECT_EQ(Script::getLastCreatedActor(), first);
  Script::recycleActor(first);
  // A parked actor cannot be found by ID, although the pointer to it is still good and its ID is
  // kept for the revival.
  EXPECT_EQ(Script::getActor(id), nullptr);

  Actor* revived = Script::createRecycledActor(coin, 10.7, 20.2, Script::FRONT);
  EXPECT_EQ(revived, first);
  EXPECT_EQ(revived->ID, id);
  EXPECT_EQ(Script::getActor(id), revived);
  // A revived actor takes the position as given (up to the body's own precision), not cut.
  EXPECT_NEAR(revived->getX(false), 10.7, 1e-6);
  EXPECT_NEAR(revived->getY(false), 20.2, 1e-6);

  // The one coin in the pool is live again, so this call has to make a new actor with an ID of its
  // own.
  Actor* fresh = Script::createRecycledActor(coin, 0, 0, Script::FRONT);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, first);
  EXPECT_NE(fresh->ID, id);
  EXPECT_EQ(Script::getLastCreatedActor(), fresh);

  // A new actor sits at the whole-number parts.
  Actor* made = Script::createActor(coin, 10.7, 20.2, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_DOUBLE_EQ(made->getX(false), 10);
  EXPECT_DOUBLE_EQ(made->getY(false), 20);
  EXPECT_EQ(Script::getLastCreatedActor(), made);
}

// Covers both ways an actor can come from the call during a pause: made new, and revived from the
// pool.
TEST_F(ActorApi, WhileTheGameIsPausedARecycledActorComesPaused) {
  // The flag belongs to the type and not to one actor, so its old value is kept and put back at
  // the end.
  const bool pausable = coin->pausable;
  coin->pausable = true;
  engine->pause();
  ASSERT_TRUE(Engine::paused);
  Actor* fresh = Script::createRecycledActor(coin, 0, 0, Script::FRONT);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->isPaused());
  // Parked and fetched while the pause still holds, so the revival itself has to leave the actor
  // paused.
  Script::recycleActor(fresh);
  Actor* revived = Script::createRecycledActor(coin, 0, 0, Script::FRONT);
  EXPECT_EQ(revived, fresh);
  EXPECT_TRUE(revived->isPaused());
  engine->unpause();
  // The earlier coin is live, so this checks a newly made actor, which must come unpaused once the
  // game runs again.
  EXPECT_FALSE(Script::createRecycledActor(coin, 0, 0, Script::FRONT)->isPaused());
  coin->pausable = pausable;
}

// One pool serves a type on all layers: the coin parked from layer 1 is the one that comes back
// when layer 0 is asked for, and the layer passed in replaces the one it had.
TEST_F(ActorApi, RecycledActorsOnAGivenLayer) {
  auto* back = engine->getLayerById(1);
  ASSERT_NE(back, nullptr);
  Actor* a = Script::createRecycledActorOnLayer(coin, 5, 5, back);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->layer, back);
  Script::recycleActor(a);
  Actor* again = Script::createRecycledActorOnLayer(coin, 5, 5, engine->getLayerById(0));
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->layer, engine->getLayerById(0));
}

TEST_F(ActorApi, LayerOrderPicksTheLayerAndAnUnknownOrderIsLoggedAsTheTop) {
  struct Case {
    int32_t order;
    models::scene::Layer* layer;
    bool logged;
  };
  // The three named orders are taken silently. The last two rows, 5 and -1, lie on either side of
  // them and must both fall back to the top layer with a message.
  const Case cases[] = {{Script::FRONT, engine->topLayer, false},
                        {Script::MIDDLE, engine->middleLayer, false},
                        {Script::BACK, engine->bottomLayer, false},
                        {5, engine->topLayer, true},
                        {-1, engine->topLayer, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    // A new log for each case, so the message of one order cannot be mistaken for that of the
    // next.
    BehaviorLog log;
    // The coins of earlier rounds are not recycled, so each round makes a new actor.
    Actor* a = Script::createRecycledActor(coin, 0, 0, c.order);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->layer, c.layer);
    const std::string line = "Layer order identifier \"" + std::to_string(c.order) + "\" is not FRONT, MIDDLE, or BACK.";
    EXPECT_EQ(log.has(line), c.logged);
    EXPECT_EQ(log.has("Assuming top layer"), c.logged);
    if (c.logged) {
      // The two lines, in this order.
      std::vector<std::string> lines = log.messages();
      auto at = std::find(lines.begin(), lines.end(), line);
      // This has to hold before at + 1 is formed, and the next check before it is read, because
      // stepping past the end of the list is undefined.
      ASSERT_NE(at, lines.end());
      ASSERT_NE(at + 1, lines.end());
      EXPECT_EQ(*(at + 1), "Assuming top layer");
    }
  }
}

// Each refused call must do three things: log its own line, return null and overwrite the last
// created actor with that null. The number of actors shows that nothing was made on the way.
TEST_F(ActorApi, MissingTypeOrLayerIsLoggedAndGivesNoActor) {
  Actor* before = Script::createActor(coin, 0, 0, 0);
  ASSERT_NE(before, nullptr);
  // Taken after the first coin is made, so that coin is part of the number each case is compared
  // with.
  const std::size_t actors = engine->allActors->size();
  struct Case {
    const char* name;
    std::function<Actor*()> call;
    const char* line;
  };
  auto* layer = engine->getLayerById(0);
  const Case cases[] = {
      {"recycled, no type", [] { return Script::createRecycledActor(nullptr, 0, 0, Script::FRONT); },
       "Tried to create a recycled actor with no type."},
      {"on a layer, no type", [&] { return Script::createRecycledActorOnLayer(nullptr, 0, 0, layer); },
       "Tried to create a recycled actor with no type."},
      {"on no layer", [&] { return Script::createRecycledActorOnLayer(coin, 0, 0, nullptr); },
       "Tried to create a recycled actor on no layer."},
      {"new, no type", [] { return Script::createActor(nullptr, 0, 0, 0); },
       "Tried to create actor with null or invalid type."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set back to a real actor before each case. Without this the null left by one case would make
    // the check of the next pass by itself.
    Script::lastCreatedActor = before;
    BehaviorLog log;
    EXPECT_EQ(c.call(), nullptr);
    EXPECT_TRUE(log.has(c.line));
    // The null answer is the last created actor now; no actor was made.
    EXPECT_EQ(Script::getLastCreatedActor(), nullptr);
    EXPECT_EQ(engine->allActors->size(), actors);
  }
}

// The result has two kinds. For a type with living actors it is the engine's own list, which
// changes as actors come; for a type without any it is a new list that stays empty whatever
// happens later.
TEST_F(ActorApi, ActorsOfATypeAreTheLiveListOrANewEmptyOne) {
  Actor* a = Script::createActor(coin, 0, 0, 0);
  std::shared_ptr<std::vector<Actor*>> coins = Script::getActorsOfType(coin);
  ASSERT_EQ(coins->size(), 1u);
  EXPECT_EQ((*coins)[0], a);
  // The engine's own list: later creations show in it.
  EXPECT_EQ(coins, Script::getActorsOfType(coin));
  // The list fetched before this creation is not fetched again, yet it must show the second coin.
  Actor* b = Script::createActor(coin, 0, 0, 0);
  EXPECT_EQ(*coins, (std::vector<Actor*>{a, b}));

  // No hero lives: an empty list that the engine does not keep.
  auto heroes = Script::getActorsOfType(hero);
  EXPECT_TRUE(heroes->empty());
  // Two questions give two different lists, and asking leaves no entry for the type in the
  // engine's map.
  EXPECT_NE(heroes, Script::getActorsOfType(hero));
  EXPECT_EQ(engine->actorsOfType->count(hero->ID), 0u);
  // Now a hero lives, but the list handed out earlier is not tied to the engine, so a script
  // holding it sees no change.
  Script::createActor(hero, 0, 0, 0);
  EXPECT_TRUE(heroes->empty());

  BehaviorLog log;
  EXPECT_TRUE(Script::getActorsOfType(nullptr)->empty());
  EXPECT_TRUE(log.has("Error: getActorsOfType was passed a null type"));
}

// Looks each kind of thing up by a key that exists and by one that does not. Misses give null
// throughout; for actor types by name or by ID a log line must come as well.
TEST_F(ActorApi, TypesActorsAndGroupsAreFound) {
  EXPECT_EQ(Script::getActorTypeByName("Hero"), hero);
  EXPECT_EQ(Script::getActorTypeByName("Coin"), coin);
  {
    BehaviorLog log;
    EXPECT_EQ(Script::getActorTypeByName("Nobody"), nullptr);
    EXPECT_TRUE(log.has("Resource with name Nobody doesn't exist."));
  }
  {
    BehaviorLog log;
    EXPECT_EQ(Script::getActorType(12345), nullptr);
    EXPECT_TRUE(log.has("Error: resource with id 12345 doesn't exist."));
  }
  {
    // A resource of another kind is no actor type, and no error either.
    BehaviorLog log;
    EXPECT_EQ(Script::getActorType(FixtureGame::Ids::HERO_SPRITE), nullptr);
    // The ID exists, so the message about a missing resource must not appear even though the
    // answer is null.
    EXPECT_TRUE(log.lines.empty());
  }
  std::vector<ActorType*> all = Script::getAllActorTypes();
  EXPECT_NE(std::find(all.begin(), all.end(), hero), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), coin), all.end());
  // Resources of other kinds must be left out of the list, not passed on as null entries.
  for (ActorType* t : all) EXPECT_NE(t, nullptr);

  Actor* a = Script::createActor(coin, 0, 0, 0);
  EXPECT_EQ(Script::getActor(a->ID), a);
  // Far above the IDs given out so far in this test, so no living actor can have it.
  EXPECT_EQ(Script::getActor(a->ID + 1000), nullptr);
  models::actor::Group* pickups = Script::getActorGroup(5);
  ASSERT_NE(pickups, nullptr);
  EXPECT_EQ(pickups->name, "Pickups");
  EXPECT_EQ(Script::getActorGroup(777), nullptr);
}

TEST_F(ActorApi, NextSceneActorsWaitInTheQueue) {
  Actor* last = Script::createActor(coin, 0, 0, 0);
  // Both sizes are compared with their values before the call, so the test does not depend on how
  // many actors or waiting entries the scene starts with.
  const std::size_t queued = engine->actorsToCreateInNextScene.size();
  const std::size_t actors = engine->allActors->size();
  Script::createActorInNextScene(coin, 30, 40, 1);
  EXPECT_EQ(engine->actorsToCreateInNextScene.size(), queued + 1);
  EXPECT_EQ(engine->allActors->size(), actors);
  // Queueing makes no actor yet, so the last created one has to stay as it was.
  EXPECT_EQ(Script::getLastCreatedActor(), last);
}

// setGravity writes to both the engine's fields and the world's vector, and getGravity returns a
// reference to the latter. Comparing addresses shows that it is the vector itself and not an equal
// copy.
TEST_F(ActorApi, GravityWithAWorldIsTheWorldsOwnVector) {
  ASSERT_TRUE(engine->world);
  Script::setGravity(1.5, -4);
  EXPECT_EQ(engine->gravityX, 1.5);
  EXPECT_EQ(engine->gravityY, -4);
  // Kept as a reference: a copy would have an address of its own and writing to it would not reach
  // the world.
  physics::KpVec2& g = Script::getGravity();
  EXPECT_EQ(&g, &engine->world->getGravity());
  EXPECT_NE(&g, &Script::dummyVec);
  EXPECT_EQ(g.x, 1.5);
  EXPECT_EQ(g.y, -4);
  // The live vector: writing it changes the world's gravity.
  g.y = 9;
  EXPECT_EQ(engine->world->getGravity().y, 9);
}

// With no world to ask, the gravity is handed out through one static vector that is filled again
// on each call. A script that keeps the reference therefore sees later values too.
TEST(ActorApiNoWorld, GravityWithoutAWorldIsTheSameDummyVector) {
  BehaviorEngine fixture;
  ASSERT_FALSE(fixture.engine->world);
  Script::setGravity(3, 4);
  physics::KpVec2& one = Script::getGravity();
  EXPECT_EQ(&one, &Script::dummyVec);
  // Checked before gravity is set again, because the next getGravity call writes to this same
  // object.
  EXPECT_EQ(one.x, 3);
  EXPECT_EQ(one.y, 4);
  Script::setGravity(-1, 0.5);
  physics::KpVec2& two = Script::getGravity();
  EXPECT_EQ(&two, &one);
  EXPECT_EQ(two.x, -1);
  EXPECT_EQ(two.y, 0.5);
  EXPECT_EQ(fixture.engine->gravityX, -1);
  // The vector is static, so it is put back to zero for later tests.
  Script::dummyVec = physics::KpVec2(0, 0);
}

// The world switch is shared by all bodies while the bullet flag belongs to one body. Letting one
// actor pass through must not turn the switch off for another that still needs it.
TEST_F(ActorApi, ContinuousCollisionStaysOnUntilTheLastBulletPassesThrough) {
  Actor* one = Script::createActor(hero, 0, 0, 0);
  Actor* two = Script::createActor(hero, 50, 0, 0);
  ASSERT_NE(one->body, nullptr);
  ASSERT_NE(two->body, nullptr);
  ASSERT_EQ(one->physicsMode, models::PhysicsMode::NORMAL_PHYSICS);
  // Starts from off, so that the first two calls have to turn it on.
  physics::KpWorld::setContinuousPhysics(false);

  Script::makeActorNotPassThroughTerrain(one);
  Script::makeActorNotPassThroughTerrain(two);
  EXPECT_TRUE(physics::KpWorld::m_continuousPhysics);
  EXPECT_TRUE(one->body->isBullet());
  EXPECT_TRUE(two->body->isBullet());

  // One bullet is left, so the switch stays on; clearing the second leaves none and turns it off.
  Script::makeActorPassThroughTerrain(one);
  EXPECT_FALSE(one->body->isBullet());
  EXPECT_TRUE(physics::KpWorld::m_continuousPhysics);
  Script::makeActorPassThroughTerrain(two);
  EXPECT_FALSE(two->body->isBullet());
  EXPECT_FALSE(physics::KpWorld::m_continuousPhysics);

  // With no actor the switch still goes on; passing through with none changes nothing.
  Script::makeActorNotPassThroughTerrain(nullptr);
  EXPECT_TRUE(physics::KpWorld::m_continuousPhysics);
  Script::makeActorPassThroughTerrain(nullptr);
  EXPECT_TRUE(physics::KpWorld::m_continuousPhysics);

  // The lines above leave the switch on, so it is cleared here to make enableContinuousCollisions
  // turn it on by itself.
  physics::KpWorld::setContinuousPhysics(false);
  Script::enableContinuousCollisions();
  EXPECT_TRUE(physics::KpWorld::m_continuousPhysics);
}

// Actors without a physics body carry the wish in a flag of their own. Simple physics takes the
// flag on and off, minimal physics ignores the call, and the world switch stays off for both.
TEST(ActorApiNoWorld, SimplePhysicsActorsCollideContinuouslyWithoutTheWorldSwitch) {
  BehaviorEngine fixture;
  // Static state, put back to false on the last line of the test.
  Engine::NO_PHYSICS = true;
  physics::KpWorld::setContinuousPhysics(false);
  // Held by the test and declared after the fixture. Locals go in reverse order, so both actors
  // are gone before the engine they point to.
  auto simple = std::make_unique<Actor>(fixture.engine.get(), 1, 3, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr, nullptr,
                                        false, false, false, false, models::ActorShape{}, true, false,
                                        models::PhysicsMode::SIMPLE_PHYSICS);
  auto minimal = std::make_unique<Actor>(fixture.engine.get(), 2, 3, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr,
                                         nullptr, false, false, false, false, models::ActorShape{}, true, false,
                                         models::PhysicsMode::MINIMAL_PHYSICS);
  Script::makeActorNotPassThroughTerrain(simple.get());
  Script::makeActorNotPassThroughTerrain(minimal.get());
  EXPECT_TRUE(simple->continuousCollision);
  EXPECT_FALSE(minimal->continuousCollision);
  EXPECT_FALSE(physics::KpWorld::m_continuousPhysics);
  Script::makeActorPassThroughTerrain(simple.get());
  EXPECT_FALSE(simple->continuousCollision);
  Engine::NO_PHYSICS = false;
}

TEST(ActorApiUnits, PhysicsUnitsAreTenPixels) {
  // The table below is worked out for a scale of 10, so with another scale the test stops here
  // instead of failing row by row.
  ASSERT_EQ(Engine::physicsScale, 10);
  struct Case {
    double pixels, physical;
  };
  // Each row is read in both directions: 25 pixels give 25 / 10 = 2.5 units, and 2.5 * 10 gives 25
  // again. Zero, a negative value and fractions are included.
  for (Case c : {Case{0, 0}, Case{25, 2.5}, Case{-7, -0.7}, Case{1, 0.1}, Case{12345, 1234.5}}) {
    SCOPED_TRACE(c.pixels);
    // Compared with a small tolerance, since values such as 0.1 and -0.7 have no exact binary
    // form.
    EXPECT_DOUBLE_EQ(Script::toPhysicalUnits(c.pixels), c.physical);
    EXPECT_DOUBLE_EQ(Script::toPixelUnits(c.physical), c.pixels);
  }
}

// Reaches the same static methods by name through the class information, with arguments and
// results wrapped as Value. This adds conversions the direct calls do not have: numbers to the
// parameter's type, objects to their class and lists back to a Value.
TEST_F(ActorApi, ByNameArgumentsAreConvertedAndWrongObjectsReadAsNull) {
  const platform::ClassInfo& cls = Script::staticClass();
  // Copies the arguments into a vector, the form in which a call by name takes them.
  auto call = [&](const char* name, std::initializer_list<Value> args) {
    std::vector<Value> list(args);
    return cls.getStatic(name).call(list);
  };
  // The position mixes a fraction and a whole number; both have to be accepted as coordinates.
  Value made = call("createRecycledActor", {Value(coin), Value(3.5), Value(4), Value(Script::FRONT)});
  Actor* a = made.as<Actor>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(call("getLastCreatedActor", {}).as<Actor>(), a);
  EXPECT_EQ(call("getActor", {Value(a->ID)}).as<Actor>(), a);
  Value coins = call("getActorsOfType", {Value(coin)});
  ASSERT_TRUE(coins.list());
  EXPECT_EQ(coins.list()->size(), 1u);
  EXPECT_EQ(call("getActorTypeByName", {Value("Hero")}).as<ActorType>(), hero);
  EXPECT_DOUBLE_EQ(call("toPixelUnits", {Value(2)}).number(), 20);
  // An actor where a type belongs is no type: the call logs and gives null.
  BehaviorLog log;
  EXPECT_TRUE(call("createRecycledActor", {Value(a), Value(0), Value(0), Value(0)}).isNull());
  EXPECT_TRUE(log.has("Tried to create a recycled actor with no type."));
}

}  // namespace
}  // namespace kettrin::behavior
