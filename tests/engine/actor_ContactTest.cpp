// Physics contacts of actors: records per step, their flags and points, and the end of
// contacts when an actor is destroyed or rebuilds its fixtures; death and destruction.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actor_Fixture.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/Region.h"
#include "engine/models/Terrain.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/CollisionPoint.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"

using kettrin::models::Actor;
using kettrin::models::PhysicsMode;
using kettrin::models::Region;
using kettrin::models::Terrain;
using kettrin::models::actor::Collision;
using kettrin::models::actor::CollisionPtr;
using kettrin::testing::ActorFixture;

namespace {

// Drives whole actors through physics steps and checks what their listeners receive and which
// counts and pools change. A contact leads to a collision record, which reaches the actor's
// collision listeners in each step while the contact lasts; ending the contact lowers both actors'
// counts and may return the record's points to the static pool. Destroying an actor or rebuilding
// its fixtures ends its contacts at once. Later tests cover dying, listener lists, the queued
// entries and exits of regions, and resting on terrain.
std::shared_ptr<physics::KpShape> contactBox(double hw, double hh) {
  auto s = std::make_shared<physics::KpPolygonShape>();
  s->setAsBox(hw, hh);
  return s;
}

// A static ground of group 2 under a falling 20 x 20 dynamic actor.
struct Resting {
  ActorFixture world;
  Actor* ground = nullptr;
  Actor* crate = nullptr;
  std::vector<CollisionPtr> seen;
  Resting() {
    world.gravity.y = 10;
    // Positions are centres here: the ground's top is at 300 - 10 = 290, which is also the crate's
    // bottom at 280 + 10, so the two touch from the start.
    ground = world.adopt(std::make_unique<Actor>(&world.engine(), 1, 2, 200, 300, -1, 400, 20, nullptr, nullptr,
                                                 nullptr, nullptr, false, true));
    crate = world.makeActor(PhysicsMode::NORMAL_PHYSICS, 200, 280, 20, 20);
    crate->cacheWidth = crate->cacheHeight = 20;
    // The count is a field apart from the listener list, so the set-up fills it in by hand.
    crate->collisionListenerCount = 1;
    crate->collisionListeners->add(
        [this](CollisionPtr c, kettrin::models::CollisionListeners&) { seen.push_back(c); });
  }
  // Lets the crate come to rest, then drops the records gathered on the way. Tests then count only
  // their own steps, and no listener still holds the record.
  void settle() {
    for (int i = 0; i < 200; ++i) world.step({crate, ground});
    seen.clear();
  }
};

TEST(ActorContacts, RestingBodiesGiveOneRecordPerStep) {
  Resting r;
  r.settle();
  r.world.step({r.crate, r.ground}, 3);
  ASSERT_EQ(r.seen.size(), 3u);
  EXPECT_EQ(r.seen[0], r.seen[2]) << "one record kept for the contact's life";
  const Collision& c = *r.seen.back();
  EXPECT_EQ(c.thisActor, r.crate);
  EXPECT_EQ(c.otherActor, r.ground);
  // Y grows downward, as the positive gravity shows, so a crate lying on the ground touches with
  // its bottom and the ground with its top.
  EXPECT_TRUE(c.thisFromBottom);
  EXPECT_TRUE(c.otherFromTop);
  EXPECT_FALSE(c.thisFromTop);
  EXPECT_TRUE(c.thisCollidedWithActor);
  EXPECT_FALSE(c.thisCollidedWithTile);
  // Two boxes meeting face to face touch along an edge, which the solver describes by its two end
  // points.
  EXPECT_EQ(c.points->size(), 2u);
  EXPECT_EQ(Actor::lastCollided, r.ground);
  EXPECT_EQ(r.crate->contactCount, 1);
  EXPECT_EQ(r.crate->collisionsCount, 1);
}

TEST(ActorContacts, PointsOnTheAxesAreRealPoints) {
  // A contact right at y = 0 in physics units: its points are kept, judged by the count.
  ActorFixture world;
  world.gravity.y = 10;
  // The ground's top is at 10 - 10 = 0 and the crate's bottom at -10 + 10 = 0, so the contact
  // points have a y of about zero. A test for zero coordinates would take them for unused slots.
  Actor* ground = world.adopt(std::make_unique<Actor>(&world.engine(), 1, 2, 0, 10, -1, 400, 20, nullptr, nullptr,
                                                      nullptr, nullptr, false, true));
  Actor* crate = world.makeActor(PhysicsMode::NORMAL_PHYSICS, 0, -10, 20, 20);
  std::vector<CollisionPtr> seen;
  crate->collisionListenerCount = 1;
  crate->collisionListeners->add([&](CollisionPtr c, kettrin::models::CollisionListeners&) { seen.push_back(c); });
  for (int i = 0; i < 200; ++i) world.step({crate, ground});
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back()->points->size(), 2u);
  EXPECT_TRUE(seen.back()->thisFromBottom);
}

TEST(ActorContacts, SensorRecordsHaveKindFlagsButNoPoints) {
  ActorFixture world;
  Actor* sensor = world.adopt(std::make_unique<Actor>(&world.engine(), 1, 3, 100, 100, -1, 40, 40, nullptr, nullptr,
                                                      nullptr, nullptr, true, true));
  // The crate lies wholly inside the 40 x 40 sensor and there is no gravity, so they overlap from
  // the first step.
  Actor* crate = world.makeActor(PhysicsMode::NORMAL_PHYSICS, 100, 100, 20, 20);
  std::vector<CollisionPtr> seen;
  sensor->collisionListenerCount = 1;
  sensor->collisionListeners->add([&](CollisionPtr c, kettrin::models::CollisionListeners&) { seen.push_back(c); });
  world.step({sensor, crate}, 2);
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back()->points->empty());
  // The sides are worked out from contact points, and a sensor contact has none, so no side may be
  // set.
  EXPECT_FALSE(seen.back()->thisFromTop || seen.back()->thisFromBottom || seen.back()->thisFromLeft ||
               seen.back()->thisFromRight);
  // Seen from the sensor's own listener, the other party is the crate, and it is the crate that
  // has hit a sensor.
  EXPECT_TRUE(seen.back()->otherCollidedWithSensor);
  EXPECT_TRUE(seen.back()->thisCollidedWithActor);
}

TEST(ActorContacts, ContactsEndOnDestroyAndRebuildAndEndingTwiceIsHarmless) {
  {
    Resting r;
    r.settle();
    // The pool is static and may already hold points, so the test compares its growth and not its
    // size.
    const auto pooled = kettrin::models::actor::CollisionPoint::freedCollisionPoints.size();
    // No step runs before the next checks, so the counts must drop inside destroy itself.
    r.ground->destroy();
    EXPECT_EQ(r.crate->contactCount, 0);
    EXPECT_EQ(r.crate->collisionsCount, 0);
    EXPECT_EQ(kettrin::models::actor::CollisionPoint::freedCollisionPoints.size(), pooled + 2)
        << "the record's points go back to the pool";
    EXPECT_EQ(Actor::lastCollided, nullptr);
    r.ground->destroy();
    // The ground is gone and must not be stepped. The surviving crate must not report the ended
    // contact again.
    r.world.step({r.crate});
    EXPECT_TRUE(r.seen.empty());
  }
  {
    Resting r;
    r.settle();
    // Every actor holds the placeholder animation; switching to it, forced, rebuilds the fixtures.
    r.crate->switchAnimation("recyclingDefault", true);
    EXPECT_EQ(r.crate->contactCount, 0);
    EXPECT_EQ(r.crate->collisionsCount, 0);
    EXPECT_EQ(r.ground->contactCount, 0);
    // The contacts have already ended, so a second call must find nothing to do and must not push
    // the counts below zero.
    r.crate->endAllContacts();
    EXPECT_EQ(r.ground->contactCount, 0);
  }
}

TEST(ActorContacts, ARecordKeptByAListenerIsNotChangedWhenItsContactEnds) {
  Resting r;
  r.settle();
  r.world.step({r.crate, r.ground});
  ASSERT_FALSE(r.seen.empty());
  CollisionPtr kept = r.seen.back();
  ASSERT_EQ(kept->points->size(), 2u);
  // Saved by value, since the kept record's point would be overwritten if it were pooled and
  // reused.
  const double x0 = (*kept->points)[0]->x;
  const auto pooled = kettrin::models::actor::CollisionPoint::freedCollisionPoints.size();
  r.ground->destroy();
  EXPECT_EQ(kettrin::models::actor::CollisionPoint::freedCollisionPoints.size(), pooled)
      << "the kept record's points are not handed out again";
  // Takes a point as the next collision would. Had the kept record's points gone to the pool, this
  // call could have overwritten one with 123.
  auto fresh = kettrin::models::actor::CollisionPoint::get(123, 456, 0, 0);
  EXPECT_EQ((*kept->points)[0]->x, x0);
  EXPECT_TRUE(kept->thisFromBottom);
}

// The ground's group decides how the crate's record describes it: 2 counts as an actor, 1 as a
// tile and -2 as neither. The crate is an actor in each case, so the flag for the other side stays
// true.
TEST(ActorContacts, ThisCollidedWithActorFollowsTheGroups) {
  struct Case {
    int32_t group;
    bool actor, tile;
  };
  for (Case c : {Case{2, true, false}, Case{1, false, true}, Case{-2, false, false}}) {
    SCOPED_TRACE(c.group);
    ActorFixture world;
    world.gravity.y = 10;
    world.adopt(std::make_unique<Actor>(&world.engine(), 1, c.group, 200, 300, -1, 400, 20, nullptr,
                                                        nullptr, nullptr, nullptr, false, true));
    Actor* crate = world.makeActor(PhysicsMode::NORMAL_PHYSICS, 200, 280, 20, 20);
    std::vector<CollisionPtr> seen;
    crate->collisionListenerCount = 1;
    crate->collisionListeners->add([&](CollisionPtr r, kettrin::models::CollisionListeners&) { seen.push_back(r); });
    for (int i = 0; i < 100; ++i) world.step({crate});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back()->thisCollidedWithActor, c.actor);
    EXPECT_EQ(seen.back()->thisCollidedWithTile, c.tile);
    EXPECT_TRUE(seen.back()->otherCollidedWithActor);
  }
}

TEST(ActorLife, DieAnnouncesOnceAndDestroyReleases) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  int first = 0, second = 0;
  a->whenKilledListeners->add([&](kettrin::models::KilledListeners& list) {
    ++first;
    list.removeCurrent();
  });
  a->whenKilledListeners->add([&](kettrin::models::KilledListeners&) { ++second; });
  auto registered = a->whenUpdatedListeners->add([](double, kettrin::models::UpdatedListeners&) {});
  a->registerListener(a->whenUpdatedListeners, registered);
  // Registering the same listener twice must leave one reference, so that it is also removed once.
  a->registerListener(a->whenUpdatedListeners, registered);
  EXPECT_EQ(a->allListenerReferences->size(), 1u);
  a->die();
  a->die();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1) << "a listener after one that removed itself still runs, and dying twice announces once";
  EXPECT_TRUE(a->isDying());
  EXPECT_FALSE(a->isAlive());
  // Dying walks the registered references and takes each listener out of its list, which is why
  // only registered ones are sure to leave.
  EXPECT_TRUE(a->whenUpdatedListeners->empty()) << "the scripts' listeners leave their lists";

  Actor* b = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  // Set to a different actor than the one destroyed: destroy clears this static pointer whichever
  // actor it names.
  Actor::lastCollided = a;
  b->destroy();
  EXPECT_EQ(Actor::lastCollided, nullptr);
  EXPECT_TRUE(b->destroyed);
  EXPECT_EQ(b->registry, nullptr);
  // The registry is already null at this point, so a repeated destroy must return before using it.
  b->destroy();
}

TEST(ActorLife, ResetListenersEmptiesListsInPlace) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  // A second handle on the same list, to show that the reset empties it in place. Whoever holds
  // the list goes on seeing the one the actor uses.
  auto updated = a->whenUpdatedListeners;
  updated->add([](double, kettrin::models::UpdatedListeners&) {});
  a->whenCreatedListeners->add([](kettrin::models::CreatedListeners&) {});
  a->collisionListenerCount = 3;
  a->resetListeners();
  EXPECT_EQ(a->whenUpdatedListeners, updated);
  EXPECT_TRUE(updated->empty());
  // The created listeners are the exception and survive the reset.
  EXPECT_EQ(a->whenCreatedListeners->size(), 1u);
  EXPECT_EQ(a->collisionListenerCount, 0);
}

TEST(ActorRegions, PhysicsRegionAnnouncesEntriesAndExitsInOrder) {
  ActorFixture world;
  // Half-extents of 2.5 units make a region 5 units, or 50 pixels, wide.
  auto region = std::make_unique<Region>(&world.engine(), 0, 0, kettrin::models::ShapeList{contactBox(2.5, 2.5)},
                                         platform::Rectangle());
  Region* r = world.adopt(std::move(region));
  r->ID = 7;
  (*world.engine().regions)[7] = r;
  r->setXY(100, 100);  // centre at (100, 100): covers 75..125
  EXPECT_EQ(r->getWidth(), 50);
  std::vector<std::string> events;
  r->whenActorEntersListeners->add([&](Actor* a, kettrin::models::RegionListeners&) {
    events.push_back("enter " + std::to_string(a->ID));
  });
  r->whenActorExitsListeners->add([&](Actor* a, kettrin::models::RegionListeners&) {
    events.push_back("exit " + std::to_string(a->ID));
  });
  Actor* a = world.makeActor(PhysicsMode::NORMAL_PHYSICS, 100, 100, 10, 10);
  Actor* b = world.makeActor(PhysicsMode::NORMAL_PHYSICS, 110, 100, 10, 10);
  world.step({a, b});
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(r->containsActor(a));
  EXPECT_TRUE(r->containsActor(b));
  events.clear();

  // Entries and exits wait for the region's step; the most recent entry is announced first.
  Actor* c = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 900, 900);
  Actor* d = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 900, 900);
  r->addActor(c);
  r->addActor(d);
  r->removeActor(c);
  // Removing an actor that has already left must not queue a second exit; the list below has just
  // one for c.
  r->removeActor(c);
  EXPECT_TRUE(events.empty());
  r->innerUpdate(10, false);
  // The entries run backwards, d before c, and the exits follow. An actor that came and went
  // within one step is still announced both ways.
  EXPECT_EQ(events, (std::vector<std::string>{"enter " + std::to_string(d->ID), "enter " + std::to_string(c->ID),
                                              "exit " + std::to_string(c->ID)}));
  r->removeActor(d);
  r->addActor(d);  // left and came back within one step: nothing to say
  events.clear();
  r->innerUpdate(10, false);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(r->containsActor(d));
  events.clear();
  // The region covers 75 to 125, so at 500 the actor is well outside. The exit is found by the
  // physics step, and b, which did not move, stays silent.
  a->setXY(500, 500);
  world.step({a, b});
  EXPECT_EQ(events, (std::vector<std::string>{"exit " + std::to_string(a->ID)}));
  EXPECT_FALSE(r->containsActor(a));
}

TEST(ActorRegions, SizesAndResizeKeepTheCorner) {
  ActorFixture world;
  auto left = std::make_shared<physics::KpPolygonShape>();
  left->setAsArray({physics::KpVec2(0, 0), physics::KpVec2(2, 0), physics::KpVec2(2, 1), physics::KpVec2(0, 1)});
  auto right = std::make_shared<physics::KpPolygonShape>();
  // The second shape starts where the first ends. Together they span 0 to 5 units, so the region
  // is 50 pixels wide and 10 high.
  right->setAsArray({physics::KpVec2(2, 0), physics::KpVec2(5, 0), physics::KpVec2(5, 1), physics::KpVec2(2, 1)});
  Region* two = world.adopt(std::make_unique<Region>(&world.engine(), 0, 0, kettrin::models::ShapeList{left, right},
                                                     platform::Rectangle()));
  EXPECT_EQ(two->regionWidth, 50);
  EXPECT_EQ(two->regionHeight, 10);
  int fixtures = 0;
  for (auto* f = two->body->getFixtureList(); f != nullptr; f = f->getNext()) ++fixtures;
  EXPECT_EQ(fixtures, 2) << "one fixture per shape";

  auto circle = std::make_shared<physics::KpCircleShape>(1.25);
  Region* round = world.adopt(std::make_unique<Region>(&world.engine(), 0, 0, kettrin::models::ShapeList{circle},
                                                       platform::Rectangle()));
  EXPECT_EQ(round->regionWidth, 25);
  // The sides differ on purpose: the result of 40 by 40 shows that the width sets the diameter.
  round->setRegionSize(40, 60);
  EXPECT_EQ(round->regionWidth, 40);
  EXPECT_EQ(round->regionHeight, 40) << "a circle keeps one diameter";

  Region* square = world.adopt(std::make_unique<Region>(&world.engine(), 0, 0, kettrin::models::ShapeList{contactBox(2.5, 2.5)},
                                                        platform::Rectangle()));
  square->setLocation(100, 200);
  EXPECT_EQ(square->getX(), 100);
  // Keeping the corner means moving the centre: as the width grows from 50 to 100, the centre goes
  // from x 125 to 150.
  square->setRegionSize(100, 50);
  EXPECT_EQ(square->getX(), 100);
  EXPECT_EQ(square->getY(), 200);
  EXPECT_EQ(square->getWidth(), 100);
}

TEST(ActorTerrain, ActorRestsOnTerrainAndOnAResizedOne) {
  for (bool resized : {false, true}) {
    SCOPED_TRACE(resized);
    ActorFixture world;
    world.gravity.y = 10;
    // Half-extents of 20 and 1 units give a floor of 400 x 20 pixels.
    Terrain* floor = world.adopt(std::make_unique<Terrain>(&world.engine(), 0, 0,
                                                           kettrin::models::ShapeList{contactBox(20, 1)}, 1));
    floor->setLocation(0, 300);  // 400 x 20 from (0, 300)
    EXPECT_EQ(floor->getWidth(), 400);
    if (resized) {
      // At x 100 the crate is still above the floor when it covers only 0 to 300. The new fixture
      // must be solid too, or the crate would fall through it.
      floor->setRegionSize(300, 20);
      EXPECT_EQ(floor->getWidth(), 300);
      EXPECT_FALSE(floor->body->getFixtureList()->isSensor());
    }
    Actor* crate = world.makeActor(PhysicsMode::NORMAL_PHYSICS, 100, 250, 20, 20);
    crate->cacheWidth = crate->cacheHeight = 20;
    for (int i = 0; i < 300; ++i) world.step({crate});
    crate->internalUpdate(0, false);
    // getY gives the crate's top edge, so adding its height of 20 gives the bottom. The margin of
    // half a pixel allows for the small error a solver leaves in a resting contact.
    EXPECT_NEAR(crate->getY(false) + 20, 300, 0.5) << "resting on the terrain's top";
    // The position is tied to the cached width, which may differ from the resized one. Adding half
    // the cached width gives the centre, and taking off half the real width gives the true left
    // edge.
    EXPECT_NEAR(floor->getX(false) + floor->cacheWidth / 2 - floor->getWidth() / 2, 0, 1e-9)
        << "the corner stays at x 0";
  }
}

}  // namespace
