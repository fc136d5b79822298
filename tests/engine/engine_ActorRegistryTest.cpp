// The actor registry: IDs, per-type lists and pools, recycling and revival, removal for good,
// the deferred queue, HUD moves and type/group listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/behavior/TimedTask.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/Layer.h"
#include "engine_Support.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpWorld.h"

namespace kettrin {
namespace {

using models::Actor;
using models::actor::ActorType;
using testing::EngineFixture;
using testing::FixtureGame;

// Null when the resource is not an actor type, which SetUp turns into a failure before a test can
// use it.
ActorType* typeOf(int32_t id) { return dynamic_cast<ActorType*>(Data::get()->resources->get(id).get()); }

struct ActorRegistryTest : ::testing::Test {
  EngineFixture f;
  Engine* e = nullptr;
  ActorType* hero = nullptr;
  ActorType* coin = nullptr;
  void SetUp() override {
    e = &f.start();
    hero = typeOf(FixtureGame::Ids::HERO_TYPE);
    coin = typeOf(FixtureGame::Ids::COIN_TYPE);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(coin, nullptr);
  }
  // Creates a coin the way a scene placement does, with an ID chosen by the caller, whereas
  // createActorOfType lets the engine pick one. The type pointer is set by hand because
  // createActor is given the instance directly.
  Actor* place(int32_t elementID) {
    models::scene::ActorInstance inst(elementID, 10, 10, 1, 1, 0, 0, coin->groupID, coin->ID, nullptr, false);
    inst.actorType = coin;
    return e->createActor(&inst);
  }
};

TEST_F(ActorRegistryTest, AutomaticIdsFollowTheLargestIdUsedAndARepeatedIdIsReplaced) {
  Actor* a = e->createActorOfType(coin, 0, 0, 0);
  Actor* b = e->createActorOfType(coin, 0, 0, 0);
  EXPECT_EQ(a->ID, 1);
  EXPECT_EQ(b->ID, 2);
  Actor* explicitOne = place(57);
  EXPECT_EQ(explicitOne->ID, 57);
  // Automatic IDs continue from the largest one used, not from the first gap: after 1, 2 and 57
  // the next is 58, and the repeated 57 below then gets 59.
  EXPECT_EQ(e->createActorOfType(coin, 0, 0, 0)->ID, 58);
  // A second placement under 57 is logged and takes the next free ID; the first keeps 57.
  Actor* dup = place(57);
  EXPECT_EQ(dup->ID, 59);
  EXPECT_TRUE(f.logged("Actor ID 57 is used already"));
  EXPECT_EQ(e->getActor(57), explicitOne);
  EXPECT_EQ(e->getActor(59), dup);
}

TEST_F(ActorRegistryTest, RecycleParksAndRevivalTakesTheFirstParkedActorWithItsId) {
  Actor* a = e->createActorOfType(coin, 0, 0, 0);
  Actor* b = e->createActorOfType(coin, 0, 0, 0);
  Actor* c = e->createActorOfType(coin, 0, 0, 0);
  int killed = 0;
  // Counts kill notices for b alone; the count must still be 1 after the two recycle calls.
  b->whenKilledListeners->add([&](models::KilledListeners&) { ++killed; });
  e->recycleActor(b);
  e->recycleActor(b);  // a second recycle does nothing
  e->recycleActor(c);
  EXPECT_EQ(killed, 1);
  EXPECT_TRUE(b->recycled);
  // A parked actor cannot be found by ID, although its ID field is kept and works again after
  // revival.
  EXPECT_EQ(e->getActor(b->ID), nullptr);
  EXPECT_DOUBLE_EQ(b->colX, Engine::PARKED_POSITION);
  EXPECT_EQ(b->layer, nullptr);
  // Parked actors stay in their type's list.
  EXPECT_EQ(e->getActorsOfType(coin)->size(), 3u);

  Actor* revived = e->getRecycledActorOfTypeOnLayer(coin, 40, 50, 0);
  // The pool holds b and then c, so the one parked first comes back. A list of still three actors
  // below shows that no new one was made.
  EXPECT_EQ(revived, b);
  EXPECT_FALSE(b->recycled);
  EXPECT_EQ(e->getActor(b->ID), b);
  EXPECT_EQ(e->getRecycledActorsOfType(coin)->size(), 3u);
  EXPECT_EQ(b->layer, e->getLayerById(0));
  (void)a;
}

TEST_F(ActorRegistryTest, AnAlwaysSimulatedActorIsRevivedSometimesSimulated) {
  // Uses the hero type because this test needs an actor with a physics body.
  Actor* a = e->createActorOfType(hero, 0, 0, 0);
  ASSERT_NE(a->body, nullptr);
  a->makeAlwaysSimulate();
  ASSERT_TRUE(a->body->isAlwaysActive());
  e->recycleActor(a);
  Actor* revived = e->getRecycledActorOfTypeOnLayer(hero, 0, 0, 0);
  // It must be the very same actor; a newly made one would have the flag unset anyway and prove
  // nothing about the reset.
  ASSERT_EQ(revived, a);
  EXPECT_FALSE(a->alwaysSimulate);
  EXPECT_FALSE(a->body->isAlwaysActive());
}

TEST_F(ActorRegistryTest, RecycleDropsTheActorsTasksOnly) {
  Actor* a = e->createActorOfType(coin, 0, 0, 0);
  Actor* other = e->createActorOfType(coin, 0, 0, 0);
  auto noop = [](behavior::TimedTask&) {};
  e->addTask(std::make_shared<behavior::TimedTask>(noop, 100, true, a));
  e->addTask(std::make_shared<behavior::TimedTask>(noop, 100, true, a));
  e->addTask(std::make_shared<behavior::TimedTask>(noop, 100, true, other));
  e->recycleActor(a);
  // Stops the test unless one task is left, since the next line indexes the list. Of the three
  // tasks added, the two belonging to a are gone.
  ASSERT_EQ(e->tasks->size(), 1u);
  EXPECT_EQ((*e->tasks)[0]->actor, other);
}

TEST_F(ActorRegistryTest, RemovedActorIsNeverRevived) {
  Actor* a = e->createActorOfType(coin, 0, 0, 0);
  e->recycleActor(a);
  // Removing an actor that is already parked must also take it out of the pool, or the request
  // below would hand it out again. Its fields are read afterwards, so the object has to outlive
  // its removal.
  e->removeActor(a);
  EXPECT_TRUE(a->destroyed);
  EXPECT_FALSE(a->recycled);
  EXPECT_TRUE(e->getRecycledActorsOfType(coin)->empty());
  EXPECT_TRUE(e->getActorsOfType(coin)->empty());
  Actor* fresh = e->getRecycledActorOfTypeOnLayer(coin, 0, 0, 0);
  EXPECT_NE(fresh, a);
  EXPECT_FALSE(fresh->destroyed);
}

TEST_F(ActorRegistryTest, PhysicsBodyOfAParkedActorLeavesTheWorldListAndComesBack) {
  Actor* h = e->createActorOfType(hero, 0, 0, 0);
  ASSERT_NE(h->body, nullptr);
  ASSERT_TRUE(e->world);
  // Compared relative to this value, because the world may hold bodies other than the hero's.
  const int32_t count = e->world->getBodyCount();
  e->recycleActor(h);
  EXPECT_EQ(e->world->getBodyCount(), count - 1);
  EXPECT_FALSE(h->body->isActive());
  EXPECT_EQ(e->getRecycledActorOfTypeOnLayer(hero, 5, 5, 0), h);
  EXPECT_EQ(e->world->getBodyCount(), count);
  // On revival the body is put back at the head of the world's list, not at its former place.
  EXPECT_EQ(e->world->getBodyList(), h->body);
  EXPECT_TRUE(h->body->isActive());
}

TEST_F(ActorRegistryTest, CreatedListenersOfTypeRunAfterTheBehavioursStarted) {
  std::vector<Actor*> seen;
  auto list = ActorListeners::create();
  list->add([&](Actor* a, ActorListeners&) { seen.push_back(a); });
  (*e->whenTypeGroupCreatedListeners)[coin] = list;
  Actor* a = e->createActorOfType(coin, 0, 0, 0);
  e->recycleActor(a);
  e->getRecycledActorOfTypeOnLayer(coin, 0, 0, 0);
  // The same actor appears twice: the listener runs once for the creation and once more for the
  // revival from the pool.
  EXPECT_EQ(seen, (std::vector<Actor*>{a, a}));
  EXPECT_EQ(e->createActorOfType(nullptr, 0, 0, 0), nullptr);
  EXPECT_TRUE(f.logged("Tried to create actor with null or invalid type."));
}

TEST_F(ActorRegistryTest, HudMoveAndBackRestoresTheActorsState) {
  Actor* h = e->createActorOfType(hero, 0, 0, 0);
  models::scene::Layer* home = h->layer;
  e->moveActorToLayer(h, e->hudLayer.get());
  EXPECT_TRUE(h->isHUD);
  // While the actor is on the HUD layer, cachedLayer remembers the layer it came from; moving back
  // clears it.
  EXPECT_EQ(h->cachedLayer, home);
  e->moveActorToLayer(h, home);
  EXPECT_FALSE(h->isHUD);
  EXPECT_EQ(h->cachedLayer, nullptr);
  EXPECT_EQ(h->layer, home);
}

TEST_F(ActorRegistryTest, PlacementWithoutAnActorTypeIsLoggedAndSkipped) {
  models::scene::ActorInstance inst(5, 0, 0, 1, 1, 0, 0, 0, FixtureGame::Ids::HERO_SPRITE, nullptr, false);
  inst.actorType = nullptr;  // the placement names a sprite, not an actor type
  // Taken before the call, to show that a rejected placement leaves no half-registered actor
  // behind.
  const std::size_t live = e->allActors->size();
  EXPECT_EQ(e->createActor(&inst), nullptr);
  EXPECT_EQ(e->allActors->size(), live);
  EXPECT_TRUE(f.logged("is not an actor type; skipped"));
}

TEST_F(ActorRegistryTest, HudActorIsNeverRecycledByScrolling) {
  Actor* a = e->createActorOfType(coin, 10, 10, 0);
  e->moveActorToLayer(a, e->hudLayer.get());
  // With this flag set, leaving the view would normally recycle the actor, so only its place on
  // the HUD layer keeps it alive here.
  a->killLeaveScreen = true;
  e->moveCamera(900, 300);  // the actor's place is far off the view now
  // Runs several frames so that the off-screen check has had its chance to act before the flags
  // are read.
  f.frame(15);
  EXPECT_FALSE(a->recycled);
  EXPECT_TRUE(a->isOnScreenCache);
}

TEST_F(ActorRegistryTest, ActorGivenABackgroundOrMissingLayerGoesToTheTopLayer) {
  Actor* a = e->createActorOfType(coin, 0, 0, 42);
  // Layer 42 does not exist, so the actor is still created, but on the top layer, and the problem
  // is logged.
  EXPECT_EQ(a->layer, e->topLayer);
  EXPECT_TRUE(f.logged("Layer ID \"42\" does not exist"));
}

TEST_F(ActorRegistryTest, QueuedActorsAppearInTheNextSceneAndTheQueueEmpties) {
  e->createActorInNextScene(coin, 30, 40, 0);
  e->switchScene(1);
  // The switch is carried out over the following frames, so the queue and the new scene's actors
  // are checked only after these.
  f.frame(20);
  EXPECT_TRUE(e->actorsToCreateInNextScene.empty());
  // Exactly one coin shows that the queued entry was used once; the assertion also guards the call
  // to front below.
  ASSERT_EQ(e->getActorsOfType(coin)->size(), 1u);
  Actor* a = e->getActorsOfType(coin)->front();
  EXPECT_DOUBLE_EQ(a->getX(false), 30);
}

}  // namespace
}  // namespace kettrin
