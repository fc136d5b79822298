// Parking an actor in the recycling pool and reviving it, as the engine does it, seen from
// the actor: the parked state, the contacts and regions left, and the state after revival.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actor_Fixture.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/Region.h"
#include "engine/models/actor/ActorTweenProperties.h"
#include "engine/models/actor/ActorType.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"

using kettrin::Engine;
using kettrin::models::Actor;
using kettrin::models::PhysicsMode;
using kettrin::models::Region;
using kettrin::models::actor::ActorType;
using kettrin::testing::ActorFixture;

namespace {

// Runs one crate through its whole pool cycle: it is built by hand, filed in the pool, given state
// of its own, parked with recycleActor and fetched back. A region it stands in records entries and
// exits, so the test also sees what parking does to contacts. The order matters: the crate must be
// inside the region and carry changed state before it is parked, or the later checks would pass
// without proving a reset.
TEST(ActorRecycle, ParkedAndRevivedStates) {
  ActorFixture world;
  auto def = std::make_shared<physics::KpBodyDef>();
  def->type = physics::KpBody::kp_dynamicBody;
  def->mass = 1;
  // The type's ID, 30, is also the key under which the crate is filed in the pool below.
  ActorType type(30, -1, "Crate", 3, -1, nullptr, def, PhysicsMode::NORMAL_PHYSICS, true, true, true);
  // The map is made just when the engine has none, so entries already filed are kept.
  if (!world.engine().recycledActorsOfType) {
    world.engine().recycledActorsOfType = std::make_shared<std::map<int32_t, std::shared_ptr<Engine::ActorList>>>();
  }
  Actor* crate = world.adopt(std::make_unique<Actor>(&world.engine(), 12, 3, 100, 100, -1, 20, 20, nullptr, nullptr,
                                                     &type, def.get(), false, false, false, false,
                                                     kettrin::models::ActorShape{}, true, true));
  // The engine files every actor it makes in its type's pool, where revival looks.
  (*world.engine().recycledActorsOfType)[30] = std::make_shared<Engine::ActorList>(Engine::ActorList{crate});
  auto box = std::make_shared<physics::KpPolygonShape>();
  box->setAsBox(5, 5);
  Region* region = world.adopt(std::make_unique<Region>(&world.engine(), 0, 0, kettrin::models::ShapeList{box},
                                                        platform::Rectangle()));
  // The region's ID and its key in the engine's map must agree, here both 4.
  region->ID = 4;
  (*world.engine().regions)[4] = region;
  region->setXY(100, 100);
  std::vector<std::string> events;
  region->whenActorEntersListeners->add([&](Actor*, kettrin::models::RegionListeners&) { events.push_back("in"); });
  region->whenActorExitsListeners->add([&](Actor*, kettrin::models::RegionListeners&) { events.push_back("out"); });
  // Two steps but a single "in": entering is reported once, not again while the crate stays
  // inside.
  world.step({crate}, 2);
  ASSERT_EQ(events, (std::vector<std::string>{"in"}));

  // From here to the moveBy each call changes something that parking or revival has to undo: a
  // stored value, the gravity flag, the speed, the simulate flag and a running tween.
  crate->setActorValue("coins", platform::Value(3));
  crate->setIgnoreGravity(false);
  crate->xSpeed = 5;
  crate->makeAlwaysSimulate();
  crate->moveBy(100, 0, 1);
  world.engine().recycleActor(crate);
  EXPECT_TRUE(crate->recycled);
  EXPECT_FALSE(crate->isAlive());
  EXPECT_EQ(crate->ID, 12);
  EXPECT_EQ(crate->colX, 1000000);
  EXPECT_EQ(crate->colY, 1000000);
  EXPECT_FALSE(crate->tweenProps->xy.active);
  EXPECT_FALSE(crate->alwaysSimulate);
  EXPECT_FALSE(crate->body->isActive());
  EXPECT_EQ(crate->contactCount, 0);
  // The crate is not handed to this step, so its exit has to be reported without an update of its
  // own.
  world.step({}, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"in", "out"})) << "a recycled actor leaves the region";

  world.engine().recycleActor(crate);  // parked already: nothing happens
  EXPECT_TRUE(crate->recycled);

  // The pool of type 30 holds just this crate, so revival must give back the same pointer, not a
  // new actor.
  Actor* revived = world.engine().getRecycledActorOfTypeOnLayer(&type, 40, 50, -1);
  ASSERT_EQ(revived, crate);
  EXPECT_EQ(revived->ID, 12) << "a revived actor keeps its ID";
  EXPECT_TRUE(revived->isAlive());
  EXPECT_FALSE(revived->hasActorValue("coins"));
  EXPECT_TRUE(revived->ignoresGravity()) << "back to the value given at construction";
  EXPECT_TRUE(revived->body->isActive());
  EXPECT_EQ(revived->realScaleX, 1);
  // The position is read after an update, and the tolerance leaves room for floating-point
  // rounding.
  revived->internalUpdate(0, false);
  EXPECT_NEAR(revived->getX(false), 40, 1e-9);
}

}  // namespace
