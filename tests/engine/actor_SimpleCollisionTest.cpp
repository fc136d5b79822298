// Mask collision without the physics engine: the destination test, the sweep and the snap,
// thin walls, the record cycle, and regions entered and left by moving actors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "actor_Fixture.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/Region.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Masklist.h"

using kettrin::models::Actor;
using kettrin::models::GameModel;
using kettrin::models::PhysicsMode;
using kettrin::models::Region;
using kettrin::models::actor::CollisionPtr;
using namespace kettrin::models::collision;
using kettrin::testing::ActorFixture;

namespace {

// Sets up a world without physics bodies in which one actor carries a tile grid as its mask and
// movers with small hitboxes run into it. Tests set tiles, move an actor directly or through world
// steps, then read its position, its speed and its table of collision records. A move tests for
// collisions just when its caller asks for it, while regions notice actors during the world's
// step. The collision groups live in the shared GameModel, so each level adds its entry on
// construction and takes it out on destruction.
struct Level {
  ActorFixture world{true};
  Actor* tiles = nullptr;
  std::shared_ptr<Grid> grid;

  Level() {
    // Group 3 is the movers' group, 1 the tiles' and 4 the thin wall's; this entry has to stand
    // before a mover tests for collisions.
    GameModel::instance->groupsCollidesWith[3] = {1, 4, -2};
    // Cells are 16 by 16, so tile (column, row) starts at (16 * column, 16 * row): tile (7, 6)
    // starts at (112, 96).
    grid = std::make_shared<Grid>(2000, 1000, 16, 16);
    tiles = world.adopt(std::make_unique<Actor>(&world.engine(), 100000000, 1, 0, 0, -1, 2000, 1000, nullptr, nullptr,
                                                nullptr, nullptr, false, false, false, false,
                                                kettrin::models::ActorShape{std::shared_ptr<Mask>(grid)}, true, false,
                                                PhysicsMode::SIMPLE_PHYSICS));
    // Puts the grid's origin at the world's origin, so tile indices turn into world positions
    // without an offset.
    tiles->colX = tiles->colY = 0;
  }
  // GameModel::instance outlives the level, so the entry is removed or it would carry over into
  // later tests.
  ~Level() { GameModel::instance->groupsCollidesWith.erase(3); }

  // A simple actor of group 3, 16 wide, whose one hitbox is (hx, 0, hw, 16), centred at (x, y).
  Actor* mover(double x, double y, int32_t hx = 0, int32_t hw = 16) {
    Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, x, y, 16, 16);
    auto list = std::make_shared<Masklist>(std::vector<std::shared_ptr<Mask>>{std::make_shared<Hitbox>(hw, 16, hx, 0,
                                                                                                       true, -1000)},
                                           a);
    // The shape is replaced first and HITBOX taken from _mask after it, so that both name the new
    // mask; the position is then set again with the new shape in place.
    a->set_shape(list);
    a->HITBOX = a->_mask;
    a->resetReal(x, y);
    return a;
  }
};

// The snap works from the hitbox's edge, not from the actor's. Full width: the right edge is x +
// 8, which meets the tile's left side at 112 when x is 104. Narrow: the box runs from x - 6 to x +
// 4, so it meets 112 when x is 108.
TEST(SimpleCollision, SnapStopsAtTheObstacle) {
  struct Case {
    int32_t hx, hw;
    double snapped;
  };
  for (Case c : {Case{0, 16, 104}, Case{2, 10, 108}}) {
    SCOPED_TRACE(c.hx);
    Level level;
    level.grid->setTile(7, 6);  // x 112..128, y 96..112
    Actor* a = level.mover(100.5, 104, c.hx, c.hw);
    // A speed other than zero, so that the check below shows the hit clearing it.
    a->xSpeed = 50;
    // The last argument, false, asks for collision testing. Unhindered, the move would end at
    // 110.5, with the right edge at 118.5 or 114.5, inside the tile in both cases.
    a->moveActorBy(10, 0, false);
    EXPECT_EQ(a->realX, c.snapped);
    EXPECT_EQ(a->xSpeed, 0);
    ASSERT_EQ(a->simpleCollisions->size(), 1u);
    const auto& record = *a->simpleCollisions->entries()[0].second;
    EXPECT_TRUE(record.thisFromRight);
    EXPECT_TRUE(record.thisCollidedWithTile);
    EXPECT_FALSE(record.thisCollidedWithActor) << "the tiles are not an actor";
    EXPECT_TRUE(record.otherCollidedWithActor);
    EXPECT_TRUE(record.solidCollision);
    EXPECT_EQ(level.tiles->simpleCollisions->size(), 1u) << "the mirror sits in the other actor's table";
  }
}

// The wall is 4 wide and the move is 50 long. At the destination, 150.5, the mover would cover
// 142.5 to 158.5 and no longer touch the wall at 130 to 134, so a test of the destination alone
// would find nothing. The path between has to be swept.
TEST(SimpleCollision, ThinWallsStopFastMoves) {
  Level level;
  Actor* wall = level.world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 132, 104, 4, 64, 4);
  auto wallMask = std::make_shared<Masklist>(std::vector<std::shared_ptr<Mask>>{std::make_shared<Hitbox>(4, 64, 0, 0,
                                                                                                         true, 4)},
                                             wall);
  wall->set_shape(wallMask);
  wall->resetReal(132, 104);  // x 130..134
  Actor* a = level.mover(100.5, 104);
  a->moveActorBy(50, 0, false);
  EXPECT_LE(a->realX + 8, 130) << "the move stops at the wall instead of jumping over it";
  // Touching exactly: 122 + 8 is the wall's left side, 130.
  EXPECT_EQ(a->realX, 122);
}

// Without collision testing the mover may end inside a tile: at 120.5 it covers 112.5 to 128.5,
// over the tile at 112. A NaN distance must leave the position as it was, because a NaN once added
// to a coordinate would stay there.
TEST(SimpleCollision, FreeMovesAndNaN) {
  Level level;
  level.grid->setTile(7, 6);
  Actor* a = level.mover(100.5, 104);
  a->moveActorBy(20, 0);  // default: no collision testing
  EXPECT_EQ(a->realX, 120.5);
  a->moveActorBy(std::numeric_limits<double>::quiet_NaN(), 0, false);
  EXPECT_EQ(a->realX, 120.5);
  a->moveActorBy(0, std::numeric_limits<double>::quiet_NaN(), false, true);
  EXPECT_EQ(a->realY, 104);
}

TEST(SimpleCollision, RecordsAreRenewedEachStepAndDisposedAfter) {
  Level level;
  level.world.engine().gravityY = 100;
  // Columns 0 to 19 of row 10, so the floor spans x 0 to 320 and its top is at 16 * 10 = 160.
  level.grid->setRect(0, 10, 20, 1);  // a floor at y 160
  Actor* a = level.mover(100, 140);
  int calls = 0;
  // The count is a field apart from the listener list, so the test sets it to match the one
  // listener added.
  a->collisionListenerCount = 1;
  a->collisionListeners->add([&](CollisionPtr c, kettrin::models::CollisionListeners&) {
    ++calls;
    EXPECT_TRUE(c->thisFromBottom);
  });
  // Long enough to fall from 140 and settle. The mover is 16 tall, so it rests with its centre at
  // 160 - 8 = 152.
  for (int i = 0; i < 60; ++i) level.world.step({a});
  EXPECT_EQ(a->realY, 152) << "standing on the floor";
  // Hits during the fall and the settling are dropped from the count, leaving one call for each of
  // the five steps that follow.
  calls = 0;
  level.world.step({a}, 5);
  EXPECT_EQ(calls, 5) << "the floor is hit and reported again every step";
  EXPECT_EQ(a->collisionsCount, 1);
  // Gravity goes off and the speed points up, since y grows downwards; otherwise the actor would
  // be pressed onto the floor again and its record renewed.
  level.world.engine().gravityY = 0;
  a->ySpeed = -100;
  level.world.step({a}, 2);
  EXPECT_EQ(a->collisionsCount, 0) << "a pair no longer hit is dropped";
  EXPECT_TRUE(a->simpleCollisions->empty());
}

TEST(SimpleCollision, ARecordAScriptKeepsIsNotClearedWhenTheNextStepRenewsIt) {
  Level level;
  level.world.engine().gravityY = 100;
  level.grid->setRect(0, 10, 20, 1);  // a floor at y 160
  Actor* a = level.mover(100, 140);
  CollisionPtr kept;
  a->collisionListenerCount = 1;
  // Each call overwrites the kept pointer, so after the loop it holds the most recent record.
  a->collisionListeners->add([&](CollisionPtr c, kettrin::models::CollisionListeners&) { kept = c; });
  for (int i = 0; i < 60; ++i) level.world.step({a});
  ASSERT_TRUE(kept);
  // A second pointer keeps the older record alive while the listener replaces the first. It also
  // makes the comparison below sound, as a new record cannot take the address of one still held.
  const CollisionPtr last = kept;
  // The next steps renew the floor's record with new ones; the kept one stays as it was seen.
  level.world.step({a}, 2);
  ASSERT_NE(kept, last) << "each step reports a renewed record";
  EXPECT_TRUE(last->thisFromBottom);
  EXPECT_EQ(last->thisActor, a);
  EXPECT_EQ(last->otherActor, level.tiles);
  EXPECT_TRUE(last->solidCollision);
  EXPECT_TRUE(kept->thisFromBottom);
}

TEST(SimpleCollision, QueriesSkipRegionsAndHonourTheBox) {
  Level level;
  level.grid->setTile(7, 6);
  Actor* a = level.mover(100, 104);
  // At x 120 the mover covers 112 to 128, exactly the tile; at 100 it ends at 108, short of it.
  // The position is passed in, so the actor need not be moved for the question.
  EXPECT_EQ(a->collide(1, 120, 104), level.tiles);
  EXPECT_EQ(a->collide(1, 100, 104), nullptr);
  EXPECT_EQ(a->realX, 100) << "queries put the actor back";
  // This call and the next belong in this order: the first finds the tiles and records them, so
  // the second, at the same place, has nothing new to add and gives null. collideWith afterwards
  // still names the tiles.
  EXPECT_EQ(a->collideTypes({-2, 1}, 120, 104), level.tiles);
  EXPECT_EQ(a->collideTypes({1}, 120, 104), nullptr) << "nothing new added";
  EXPECT_EQ(a->collideWith(level.tiles, 120, 104), level.tiles);
}

// Level's constructor runs first, so the world is ready when the region is added. The region has
// no shapes, just a 50 by 50 rectangle placed at x 200, and both listeners write to one list,
// which keeps the order of the events.
struct RegionLevel : Level {
  Region* region = nullptr;
  std::vector<std::string> events;
  RegionLevel() {
    region = world.adopt(std::make_unique<Region>(&world.engine(), 200, 0, kettrin::models::ShapeList{},
                                                  platform::Rectangle(0, 0, 50, 50)));
    region->ID = 1;
    (*world.engine().regions)[1] = region;
    region->whenActorEntersListeners->add(
        [&](Actor*, kettrin::models::RegionListeners&) { events.push_back("enter"); });
    region->whenActorExitsListeners->add(
        [&](Actor*, kettrin::models::RegionListeners&) { events.push_back("exit"); });
  }
};

TEST(SimpleCollision, RegionsWithoutPhysicsSeeFreeMoves) {
  RegionLevel level;
  EXPECT_EQ(level.region->getWidth(), 50);
  Actor* a = level.mover(100, 20);
  // Ends at x 220, covering 212 to 228.
  a->moveActorBy(120, 0);  // into the region, no collision testing asked for
  // The step gets no actors, so the region has to notice the mover by itself, without the mover's
  // own update.
  level.world.step({});
  EXPECT_EQ(level.events, (std::vector<std::string>{"enter"}));
  EXPECT_TRUE(level.region->containsActor(a));
  // Ends at x 420, well past the region.
  a->moveActorBy(200, 0);
  level.world.step({});
  EXPECT_EQ(level.events, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_FALSE(level.region->containsActor(a));
}

TEST(SimpleCollision, RecycledActorLeavesItsRegion) {
  RegionLevel level;
  Actor* a = level.mover(100, 20);
  a->moveActorBy(120, 0);
  level.world.step({});
  // Just the flag changes and the actor stays at x 220, so the exit that follows comes from being
  // recycled and not from a move.
  a->recycled = true;
  level.world.step({});
  EXPECT_EQ(level.events, (std::vector<std::string>{"enter", "exit"}));
}

}  // namespace
