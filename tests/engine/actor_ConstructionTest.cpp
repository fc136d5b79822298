// Building actors in each physics mode and construction mode, and starting their scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actor_Fixture.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/Region.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Mask.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/KpWorld.h"
#include "platform/bitmap/BitmapData.h"

using kettrin::models::Actor;
using kettrin::models::ActorShape;
using kettrin::models::PhysicsMode;
using kettrin::models::Region;
using kettrin::models::actor::Animation;
using kettrin::models::actor::Sprite;
using kettrin::models::ShapeList;
using kettrin::testing::ActorFixture;

namespace {

// Builds actors and regions directly through their constructors and checks what comes out: the
// mode, body, fixtures, mask and flags. A table runs one constructor call over the combinations of
// engine setting, requested mode and given shape or body definition, and single tests cover
// default values, regions, placement and pausing. ActorFixture supplies the engine and owns the
// actors handed to it. Sizes are given in pixels for actors and in physics units for shapes, with
// ten pixels to a unit.
int fixtureCount(const physics::KpBody* body) {
  int n = 0;
  for (auto* f = body->getFixtureList(); f != nullptr; f = f->getNext()) ++n;
  return n;
}

// Returns the base type, so the result fits both a single shape and an entry of a ShapeList. The
// arguments are half-extents: box(1, 1) is 2 units wide.
std::shared_ptr<physics::KpShape> box(double hw, double hh) {
  auto s = std::make_shared<physics::KpPolygonShape>();
  s->setAsBox(hw, hh);
  return s;
}

enum class Given { BodyDef, Shape, ShapeList, Mask, Nothing };

// The first fields are the input and those from builtMode on are the expected result. The bullet
// flag goes into the body definition, so it has an effect only where that definition is given.
struct ConstructionCase {
  const char* name;
  bool noPhysics;
  int32_t mode;
  Given given;
  bool bullet;
  // Expected
  int32_t builtMode;
  bool hasBody;
  int fixtures;
  bool isTerrain;
  // True only when a bullet definition ends up in simple mode. In normal mode the same flag shows
  // in the physics world's static setting instead.
  bool continuous;
};

class ConstructionTable : public ::testing::TestWithParam<ConstructionCase> {};

TEST_P(ConstructionTable, BuildsWhatTheModeAsks) {
  const ConstructionCase& c = GetParam();
  ActorFixture world(c.noPhysics);
  physics::KpBodyDef def;
  def.type = physics::KpBody::kp_dynamicBody;
  def.bullet = c.bullet;
  def.mass = 2;
  // Chosen to differ from the actor's group 3, so the checks below can tell the caller's
  // definition from the actor's copy.
  def.groupID = 77;
  ActorShape shape;
  if (c.given == Given::Shape) shape = box(1, 1);
  if (c.given == Given::ShapeList) shape = ShapeList{box(1, 1), box(0.5, 0.5)};
  // The grid is converted to its Mask base first, so the shape holds a Mask pointer.
  if (c.given == Given::Mask) shape = std::shared_ptr<kettrin::models::collision::Mask>(
                                  std::make_shared<kettrin::models::collision::Grid>(64, 64, 16, 16));
  // This setting is static and a bullet case turns it on, so each case must start from false for
  // the comparison with c.bullet to mean anything.
  physics::KpWorld::setContinuousPhysics(false);
  auto actor = std::make_unique<Actor>(&world.engine(), 5, 3, 40, 60, -1, 32, 32, nullptr, nullptr, nullptr,
                                       c.given == Given::BodyDef ? &def : nullptr, false, false, false, true, shape,
                                       true, false, c.mode);
  EXPECT_EQ(actor->physicsMode, c.builtMode);
  EXPECT_EQ(actor->body != nullptr, c.hasBody);
  if (actor->body != nullptr) {
    EXPECT_EQ(fixtureCount(actor->body), c.fixtures);
    EXPECT_EQ(actor->body->getUserData(), actor.get());
  }
  EXPECT_EQ(actor->isTerrain, c.isTerrain);
  EXPECT_EQ(actor->continuousCollision, c.continuous);
  // With type id -1 there is no actor type to take a name from, and the name falls back to a fixed
  // word.
  EXPECT_EQ(actor->typeID, -1);
  EXPECT_EQ(actor->getName(), "Unknown");
  EXPECT_EQ(actor->get_shape(), actor->_mask.get());
  EXPECT_EQ(actor->_mask->parent, actor.get());
  // A type's definition can serve many actors, so the constructor must write only to its own copy:
  // the caller's keeps group 77 and null user data, while the copy and the body get group 3.
  if (c.given == Given::BodyDef && c.builtMode == PhysicsMode::NORMAL_PHYSICS) {
    EXPECT_EQ(def.groupID, 77) << "the type's definition is not changed";
    EXPECT_EQ(def.userData, nullptr);
    ASSERT_TRUE(actor->bodyDef);
    EXPECT_EQ(actor->bodyDef->groupID, 3);
    EXPECT_EQ(actor->body->groupID, 3);
    EXPECT_EQ(actor->getMass(), 2);
    EXPECT_EQ(physics::KpWorld::m_continuousPhysics, c.bullet);
  }
  if (c.given == Given::Mask) {
    // The cached size follows the 32 x 32 passed to the constructor, not the 64 x 64 given to the
    // grid.
    EXPECT_EQ(actor->cacheWidth, 32);
    EXPECT_EQ(actor->cacheHeight, 32);
  }
}

// The table shows two rules that cut across the modes: a mask gives a terrain actor without a body
// even in normal mode, and an engine without physics turns a normal request into simple. Case
// names become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Actors, ConstructionTable,
    ::testing::Values(
        ConstructionCase{"normal_def", false, PhysicsMode::NORMAL_PHYSICS, Given::BodyDef, false,
                         PhysicsMode::NORMAL_PHYSICS, true, 1, false, false},
        ConstructionCase{"normal_def_bullet", false, PhysicsMode::NORMAL_PHYSICS, Given::BodyDef, true,
                         PhysicsMode::NORMAL_PHYSICS, true, 1, false, false},
        ConstructionCase{"normal_default_box", false, PhysicsMode::NORMAL_PHYSICS, Given::Nothing, false,
                         PhysicsMode::NORMAL_PHYSICS, true, 1, false, false},
        ConstructionCase{"normal_shape_list", false, PhysicsMode::NORMAL_PHYSICS, Given::ShapeList, false,
                         PhysicsMode::NORMAL_PHYSICS, true, 2, false, false},
        ConstructionCase{"normal_mask", false, PhysicsMode::NORMAL_PHYSICS, Given::Mask, false,
                         PhysicsMode::NORMAL_PHYSICS, false, 0, true, false},
        ConstructionCase{"no_physics_normal_becomes_simple", true, PhysicsMode::NORMAL_PHYSICS, Given::BodyDef, true,
                         PhysicsMode::SIMPLE_PHYSICS, false, 0, false, true},
        ConstructionCase{"simple_def", false, PhysicsMode::SIMPLE_PHYSICS, Given::BodyDef, true,
                         PhysicsMode::SIMPLE_PHYSICS, false, 0, false, true},
        ConstructionCase{"simple_shape", false, PhysicsMode::SIMPLE_PHYSICS, Given::Shape, false,
                         PhysicsMode::SIMPLE_PHYSICS, false, 0, false, false},
        ConstructionCase{"minimal_nothing", false, PhysicsMode::MINIMAL_PHYSICS, Given::Nothing, false,
                         PhysicsMode::MINIMAL_PHYSICS, false, 0, false, false},
        ConstructionCase{"minimal_mask", false, PhysicsMode::MINIMAL_PHYSICS, Given::Mask, false,
                         PhysicsMode::MINIMAL_PHYSICS, false, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ActorConstruction, DefaultBoxListsAndFlags) {
  ActorFixture world;
  // Omitted size 32 x 32: a default box of half-extents 1.6.
  Actor plain(&world.engine(), 1, 3);
  ASSERT_NE(plain.body, nullptr);
  auto* poly = static_cast<physics::KpPolygonShape*>(plain.body->getFixtureList()->getShape());
  // Vertex 2 is a corner on the box's positive x side: 32 pixels are 3.2 units, and half of that
  // is 1.6.
  EXPECT_DOUBLE_EQ(poly->getVertices()[2].x, 1.6);
  EXPECT_EQ(plain.body->getFixtureList()->groupID, -1000);
  EXPECT_EQ(plain.body->getType(), physics::KpBody::kp_dynamicBody);

  // A list: one fixture per shape, all in group 1, none a sensor, whatever isSensor says.
  Actor listed(&world.engine(), 2, 3, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr, nullptr, true, true, true, false,
               ShapeList{box(1, 1), box(1, 1)});
  for (auto* f = listed.body->getFixtureList(); f != nullptr; f = f->getNext()) {
    EXPECT_EQ(f->groupID, 1);
    EXPECT_FALSE(f->isSensor());
  }
  EXPECT_EQ(listed.body->getType(), physics::KpBody::kp_staticBody) << "stationary wins over kinematic";
  // Follows from the last of the four flags in the call, which is false here and true in the
  // table's call.
  EXPECT_TRUE(listed.body->isFixedRotation());
}

TEST(ActorConstruction, RegionWithoutPhysicsGetsATruncatedHitbox) {
  ActorFixture world(true);
  // The shape list is empty, so the size can come only from the rectangle. Its width of 31.9 is
  // picked to tell truncation (31) from rounding (32).
  Region region(&world.engine(), 10, 20, {}, platform::Rectangle(0, 0, 31.9, 20));
  auto* hitbox = dynamic_cast<kettrin::models::collision::Hitbox*>(region._mask.get());
  ASSERT_NE(hitbox, nullptr);
  EXPECT_EQ(hitbox->_width, 31);
  EXPECT_EQ(hitbox->groupID, -2);
  EXPECT_FALSE(hitbox->solid);
  EXPECT_TRUE(region.isTerrain);
  EXPECT_EQ(region.regionWidth, 32) << "the region's own size is rounded";
  EXPECT_EQ(region.colX, 10);
  EXPECT_EQ(region.colY, 20);
}

TEST(ActorConstruction, InitScriptsCallsCreatedListenersUnlessMinimal) {
  ActorFixture world;
  Actor* normal = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  std::vector<std::string> calls;
  auto first = normal->whenCreatedListeners->add([&](kettrin::models::CreatedListeners& list) {
    calls.push_back("first");
    // The listener removes itself while the list is being walked; the walk must not skip the one
    // that moves up into its place.
    list.removeCurrent();
  });
  normal->whenCreatedListeners->add([&](kettrin::models::CreatedListeners&) {
    calls.push_back("second");
    // The error has to stay within this one listener, or the third would not run and the call
    // itself would fail.
    throw platform::ScriptError("oops");
  });
  normal->whenCreatedListeners->add([&](kettrin::models::CreatedListeners&) { calls.push_back("third"); });
  normal->initScripts();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(normal->handlesCollisions);

  // Minimal mode is the exception: initScripts neither calls the listener nor turns on collision
  // handling.
  Actor* minimal = world.makeActor(PhysicsMode::MINIMAL_PHYSICS, 0, 0);
  bool called = false;
  minimal->whenCreatedListeners->add([&](kettrin::models::CreatedListeners&) { called = true; });
  minimal->initScripts();
  EXPECT_FALSE(called);
  EXPECT_FALSE(minimal->handlesCollisions);
}

TEST(ActorConstruction, PhysicsModeNames) {
  const std::string lower = "normal_physics";
  EXPECT_EQ(PhysicsMode::fromString(lower), 0);
  // Null is accepted and gives mode 0, the normal one.
  EXPECT_EQ(PhysicsMode::fromString(nullptr), 0);
  EXPECT_EQ(PhysicsMode::fromString(std::string("MINIMAL_PHYSICS")), 2);
  // A number that stands for no mode also ends at normal.
  EXPECT_EQ(PhysicsMode::toString(-1), "NORMAL_PHYSICS");
  EXPECT_EQ(PhysicsMode::toString(1), "SIMPLE_PHYSICS");
}

// A placed simple actor's collision box is where it is placed, whatever its frame size: for a
// frame one pixel across the placement is a move of nothing.
TEST(ActorConstruction, ASimpleActorsCollisionCornerIsWhereItIsPlaced) {
  struct Case {
    int32_t w, h;
  };
  for (Case c : {Case{1, 1}, Case{1, 24}, Case{3, 1}, Case{16, 24}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    // Declared before the world, so it is destroyed after it: the actor that the world adopts
    // keeps a pointer to this sprite.
    Sprite sprite{1, -1, "dot", 0, true};
    ActorFixture world(true);
    // The origin is half the frame size, so a width of 1 gives 0.5. Such a fraction must not shift
    // the corner, which has to be exactly 100.
    auto anim = std::make_shared<Animation>(0, "dot", &sprite, nullptr, nullptr, false, false, c.w, c.h, c.w / 2.0,
                                            c.h / 2.0, std::vector<int32_t>{100}, 1, 1, 1);
    anim->frames = {std::make_shared<platform::BitmapData>(c.w, c.h)};
    sprite.animations[0] = anim;
    Actor* a = world.adopt(std::make_unique<Actor>(&world.engine(), 1, 3, 100, 60, -1, c.w, c.h, &sprite, nullptr,
                                                   nullptr, nullptr, false, false, false, false, ActorShape{}, true,
                                                   false, PhysicsMode::SIMPLE_PHYSICS));
    ASSERT_EQ(a->physicsMode, PhysicsMode::SIMPLE_PHYSICS);
    EXPECT_EQ(a->colX, 100);
    EXPECT_EQ(a->colY, 60);
  }
}

TEST(ActorConstruction, TypelessActorIsNotPausable) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::NORMAL_PHYSICS, 50, 50);
  a->pause();
  EXPECT_FALSE(a->isPaused());
  // The body is checked as well, because a refused pause must not leave the body stopped under an
  // actor that still counts as running.
  EXPECT_FALSE(a->body->isPaused());
}

}  // namespace
