// The world: lifetime of bodies and joints, the lock, controllers, the island solve, the
// screen-bounds activation, queries and ray casts.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "dynamics_support.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/KpDestructionListener.h"
#include "physics/dynamics/KpIsland.h"
#include "physics/dynamics/contacts/KpContactSolver.h"
#include "physics/dynamics/controllers/KpController.h"
#include "physics/collision/KpDynamicTreeBroadPhase.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {
namespace {

using testing::FakeActor;
using testing::TestWorld;

// A joint that holds nothing and records the solver calls it gets.
class FakeJoint : public KpJoint {
 public:
  using KpJoint::KpJoint;
  KpVec2 getAnchorA() const override { return KpVec2(1, 2); }
  KpVec2 getAnchorB() const override { return KpVec2(3, 4); }
  void initVelocityConstraints(const KpTimeStep&) override { ++inits; }
  void solveVelocityConstraints(const KpTimeStep&) override { ++velocitySolves; }
  bool solvePositionConstraints(double) override {
    ++positionSolves;
    // This joint moves nothing itself, so a stale flag seen here was left by whatever moved the
    // body earlier in the step.
    if (m_bodyA->m_transformStale || m_bodyB->m_transformStale) ++staleReads;
    // The joint always reports itself as satisfied, so it never asks for another position pass;
    // the contacts decide that.
    return true;
  }
  int inits = 0;
  int velocitySolves = 0;
  int positionSolves = 0;
  // Position passes that found a body whose transform lagged behind its sweep.
  int staleReads = 0;
};

// Builds the fake joint through the same virtual call the world uses for real ones, so a test may
// cast the created joint to FakeJoint.
class FakeJointDef : public KpJointDef {
 public:
  FakeJointDef(KpBody* a, KpBody* b, bool collide) {
    // Any kind other than 0 would do; with 0 the world would create nothing.
    type = e_revoluteJointType;
    bodyA = a;
    bodyB = b;
    collideConnected = collide;
  }
  std::unique_ptr<KpJoint> createJoint() const override { return std::make_unique<FakeJoint>(*this); }
  static constexpr int32_t e_revoluteJointType = 1;
};

using testing::GoodbyeRecorder;

TEST(KpWorldTest, NewWorldHoldsTheGroundBody) {
  TestWorld t;
  // The ground body counts as a body, which is why counts elsewhere are one higher than the bodies
  // a test creates.
  EXPECT_EQ(t.world.getBodyCount(), 1);
  ASSERT_NE(t.world.getGroundBody(), nullptr);
  EXPECT_EQ(t.world.getBodyList(), t.world.getGroundBody());
  EXPECT_EQ(t.world.getGroundBody()->getType(), KpBody::kp_staticBody);
  EXPECT_FALSE(t.world.isLocked());
}

TEST(KpWorldTest, BodiesAreListedNewestFirstAndUnlinkedOnDestruction) {
  TestWorld t;
  KpBody* a = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpBody* c = t.body(KpBody::kp_dynamicBody, 0, 0);
  EXPECT_EQ(t.world.getBodyList(), c);
  EXPECT_EQ(c->getNext(), b);
  // Removing the middle body tests both links: c must now lead to a, and a must point back to c.
  t.world.destroyBody(b);
  EXPECT_EQ(c->getNext(), a);
  EXPECT_EQ(a->m_prev, c);
  EXPECT_EQ(t.world.getBodyCount(), 3);
  t.world.destroyBody(b);  // twice: nothing more
  EXPECT_EQ(t.world.getBodyCount(), 3);
}

TEST(KpWorldTest, DestroyingABodyEndsItsContactsJointsAndFixtures) {
  TestWorld t;
  GoodbyeRecorder goodbye;
  t.world.setDestructionListener(&goodbye);
  FakeActor groundActor, boxActor;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  t.box(ground, 5, 0.5, 0, 0.2, &groundActor);
  // The two half heights add up to 1, so at 0.99 the boxes overlap by 0.01 and touch in the first
  // step.
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0.99);
  KpFixture* f = t.box(b, 0.5, 0.5, 1, 0.2, &boxActor);
  KpBody* other = t.body(KpBody::kp_dynamicBody, 5, 5);
  KpJoint* j = t.world.createJoint(FakeJointDef(b, other, true));
  other->setAwake(false);
  t.run(1);
  ASSERT_EQ(boxActor.contactCount, 1);
  // The step can wake this body through the joint. It is put to sleep again so that the later
  // check proves that destroying the joint woke it.
  other->setAwake(false);

  t.world.destroyBody(b);
  // Neither the joint nor the fixture was destroyed directly, so the listener has to hear of both
  // through the body.
  EXPECT_EQ(goodbye.joints, std::vector<KpJoint*>{j});
  EXPECT_EQ(goodbye.fixtures, std::vector<KpFixture*>{f});
  EXPECT_EQ(t.world.getJointCount(), 0);
  EXPECT_EQ(other->getJointList(), nullptr);
  EXPECT_TRUE(other->isAwake());
  EXPECT_EQ(boxActor.contactCount, 0);
  EXPECT_EQ(groundActor.contactCount, 0);
  EXPECT_EQ(t.world.getContactCount(), 0);
  // What remains is the proxy of the ground box; the other body has no fixtures.
  EXPECT_EQ(t.world.getProxyCount(), 1);
  EXPECT_EQ(b->getFixtureList(), nullptr);
}

TEST(KpWorldTest, JointsLinkBothBodiesAndFilterTheirContacts) {
  TestWorld t;
  KpBody* a = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0.5);
  t.box(a, 0.5, 0.5);
  t.box(b, 0.5, 0.5);
  t.run(1);
  ASSERT_EQ(t.world.getContactCount(), 1);
  // The contact already exists at this point, so forbidding collision has to act on it as well as
  // on future pairs.
  KpJoint* j = t.world.createJoint(FakeJointDef(a, b, false));
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(t.world.getJointList(), j);
  EXPECT_EQ(a->getJointList()->other, b);
  EXPECT_EQ(b->getJointList()->other, a);
  // Creating the joint just marks the contact for another filter check. The next step makes that
  // check and removes it.
  EXPECT_NE(t.world.getContactList()->m_flags & KpContact::e_filterFlag, 0);
  t.run(1);
  EXPECT_EQ(t.world.getContactCount(), 0);  // the joint forbids the pair
  auto* fj = static_cast<FakeJoint*>(j);
  EXPECT_GT(fj->inits, 0);
  // Each preparation is followed by the three velocity iterations that run() asks for.
  EXPECT_EQ(fj->velocitySolves, 3 * fj->inits);

  t.world.destroyJoint(j);
  EXPECT_EQ(t.world.getJointCount(), 0);
  EXPECT_EQ(a->getJointList(), nullptr);
  t.world.destroyJoint(j);  // twice: nothing
  EXPECT_EQ(t.world.getJointCount(), 0);

  KpJointDef none;  // type 0 names no joint kind
  none.bodyA = a;
  none.bodyB = b;
  EXPECT_EQ(t.world.createJoint(none), nullptr);
  EXPECT_EQ(t.world.getJointCount(), 0);
}

// Calls `action` once, from inside a step (through the listener of a beginning contact).
struct InStep : FakeActor {
  void setContact(int32_t key, KpContact* c) override {
    FakeActor::setContact(key, c);
    if (action) {
      // The action is taken out and cleared before it runs, so a contact that begins during it
      // cannot start it again, even if it throws. A moved-from std::function has no specified
      // content, hence the explicit null.
      auto run = std::move(action);
      action = nullptr;
      run();
    }
  }
  std::function<void()> action;
};

TEST(KpWorldTest, DestructionAskedForDuringAStepWaitsUntilItEnds) {
  TestWorld t;
  InStep actor;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  t.box(ground, 5, 0.5);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0.99);
  t.box(b, 0.5, 0.5, 1, 0.2, &actor);
  KpBody* c = t.body(KpBody::kp_dynamicBody, 5, 5);
  KpJoint* j = t.world.createJoint(FakeJointDef(c, ground, true));
  // Starting at -1 makes the checks fail if the action never ran.
  int32_t bodiesDuring = -1;
  int32_t jointsDuring = -1;
  actor.action = [&] {
    // Each destruction is asked for twice, to show that a request already waiting is not carried
    // out a second time.
    t.world.destroyBody(b);
    t.world.destroyBody(b);
    t.world.destroyJoint(j);
    t.world.destroyJoint(j);
    bodiesDuring = t.world.getBodyCount();
    jointsDuring = t.world.getJointCount();
  };
  const int32_t bodies = t.world.getBodyCount();
  t.run(1);
  // Inside the step nothing has left the world yet: the body count is unchanged and the joint is
  // still counted.
  EXPECT_EQ(bodiesDuring, bodies);
  EXPECT_EQ(jointsDuring, 1);
  EXPECT_EQ(t.world.getBodyCount(), bodies - 1);
  EXPECT_EQ(t.world.getJointCount(), 0);
  // The delayed destruction still ends the touching contact, so the actor's count returns to 0.
  EXPECT_EQ(actor.contactCount, 0);
}

TEST(KpWorldTest, TheLockIsReleasedWhenTheStepThrows) {
  TestWorld t;
  InStep actor;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  t.box(ground, 5, 0.5);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0.99);
  t.box(b, 0.5, 0.5, 1, 0.2, &actor);
  // The exception starts in the listener and passes through the whole step, at a time when the
  // world is locked.
  actor.action = [] { throw std::runtime_error("listener failed"); };
  EXPECT_THROW(t.world.step(0.01, 3, 3), std::runtime_error);
  EXPECT_FALSE(t.world.isLocked());
  EXPECT_NE(t.world.createBody(KpBodyDef()), nullptr);
  // The action was cleared before it threw, so this step runs normally and shows that the world
  // can still be used.
  t.run(1);
}

TEST(KpWorldTest, Controllers) {
  TestWorld t;
  TestWorld other;
  KpController c;
  EXPECT_EQ(c.getBodyList(), nullptr);
  EXPECT_EQ(c.getWorld(), nullptr);
  t.world.createController(&c);
  EXPECT_EQ(c.getWorld(), &t.world);
  EXPECT_EQ(t.world.m_controllerCount, 1);
  // Written as try and catch because the message is checked as well as the type.
  try {
    other.world.createController(&c);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Controller can only be a member of one world");
  }
  // The refused controller must leave no trace in the second world.
  EXPECT_EQ(other.world.m_controllerCount, 0);

  KpBody* a = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpBody* d = t.body(KpBody::kp_dynamicBody, 0, 0);
  c.addBody(a);
  c.addBody(b);
  c.addBody(d);
  EXPECT_EQ(c.m_bodyCount, 3);
  EXPECT_EQ(c.getBodyList()->body, d);
  // The list reads d, b, a, newest first. Taking out b tests the links in both directions between
  // its neighbours.
  c.removeBody(b);
  EXPECT_EQ(c.getBodyList()->nextBody->body, a);
  EXPECT_EQ(c.getBodyList()->nextBody->prevBody, c.getBodyList());

  KpController c2;
  t.world.addController(&c2);
  // A body may belong to several controllers, and it keeps its own list of them beside each
  // controller's list of bodies.
  c2.addBody(a);
  EXPECT_EQ(a->m_controllerCount, 2);
  // Leaves c2 as the single entry in the body's list, so both of its neighbour links must be null.
  c.removeBody(a);
  EXPECT_EQ(a->m_controllerCount, 1);
  EXPECT_EQ(a->getControllerList()->controller, &c2);
  EXPECT_EQ(a->getControllerList()->prevController, nullptr);
  EXPECT_EQ(a->getControllerList()->nextController, nullptr);

  t.world.destroyBody(a);  // leaves c2 without bodies
  EXPECT_EQ(c2.m_bodyCount, 0);
  // Destroying a controller first lets go of its bodies; d, the last one in it, drops to no
  // controllers.
  t.world.destroyController(&c);
  EXPECT_EQ(c.m_bodyCount, 0);
  EXPECT_EQ(d->m_controllerCount, 0);
  EXPECT_EQ(t.world.m_controllerCount, 1);
  // c2 is a local object that is destroyed before the world, so it is taken out while both still
  // exist.
  t.world.removeController(&c2);
}

TEST(KpIslandTest, IntegrationGravityDampingAndClamps) {
  struct Case {
    const char* name;
    double vx, w, damping;
    bool ignoreGravity;
    double expVx, expVy, expW;
  };
  const double g = -10;
  // Each case is one step of 0.01. Damping scales the velocity by 1 - 0.01 * damping, held between
  // 0 and 1: 100 gives 0 and stops the body, while -5 would give 1.05 and is held at 1. A speed of
  // 300 would move the body 3 units in the step and is cut to 200, which moves it 2. Turning is
  // limited in the same way to kp_maxRotation a step, with the sign kept.
  const Case cases[] = {
      {"gravity", 0, 0, 0, false, 0, 0.01 * g, 0},
      {"ignores gravity", 1, 0, 0, true, 1, 0, 0},
      {"damping stops", 1, 0, 100, true, 0, 0, 0},
      {"negative damping never speeds up", 1, 0, -5, true, 1, 0, 0},
      {"translation clamp", 300, 0, 0, true, 200, 0, 0},
      {"rotation clamp", 0, 200, 0, true, 0, 0, KpSettings::kp_maxRotation / 0.01},
      {"negative rotation clamp", 0, -200, 0, true, 0, 0, -KpSettings::kp_maxRotation / 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t(0, g);
    KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
    b->setIgnoreGravity(c.ignoreGravity);
    b->setLinearDamping(c.damping);
    b->setLinearVelocity(KpVec2(c.vx, 0));
    b->setAngularVelocity(c.w);
    const double x0 = b->getPosition().x;
    t.run(1);
    EXPECT_NEAR(b->getLinearVelocity().x, c.expVx, 1e-12);
    EXPECT_NEAR(b->getLinearVelocity().y, c.expVy, 1e-12);
    EXPECT_NEAR(b->getAngularVelocity(), c.expW, 1e-9);
    // Shows that the position is advanced with the limited velocity: 200 * 0.01 = 2 units, not 3.
    if (c.vx == 300) {
      EXPECT_NEAR(b->getPosition().x - x0, 2.0, 1e-12);
    }
  }
}

TEST(KpIslandTest, SleepOnlyWhenAllowed) {
  for (bool allowSleep : {false, true}) {
    // The world is built by hand because TestWorld always turns sleeping off.
    KpVec2 gravity(0, 0);
    KpWorld world(gravity, allowSleep);
    KpAABB bounds;
    bounds.lowerBound.set(-100, -100);
    bounds.upperBound.set(100, 100);
    world.setScreenBounds(&bounds);
    KpBodyDef d;
    d.type = KpBody::kp_dynamicBody;
    KpBody* b = world.createBody(d);
    b->size.set(1, 1);
    // A body at rest falls asleep after half a second, which is 50 steps of 0.01. The loop stops
    // one step short and the next call completes it.
    for (int i = 0; i < 49; ++i) world.step(0.01, 3, 3);
    EXPECT_TRUE(b->isAwake());
    world.step(0.01, 3, 3);
    EXPECT_EQ(b->isAwake(), !allowSleep);
  }
}

// The shared impulse arrays after an island's report are those that handing over each
// contact's impulses in turn would leave: grown to the most points (new entries 0), entry j
// from the last contact with more than j points, older entries kept where no contact reaches.
TEST(KpIslandTest, ReportLeavesTheImpulsesOfTheLastContactsReachingEachEntry) {
  struct Case {
    const char* name;
    std::vector<int32_t> pointCounts;
    std::vector<double> before;  // the arrays' entries before the report
  };
  // Worked through for {2, 2, 1}: entry 0 comes from the last contact, but that has no second
  // point, so entry 1 comes from the contact before it. For {2, 1} with old entries 7, 8, 9, the
  // first two are replaced and the 9 stays.
  const Case cases[] = {
      {"last contact has two points", {2, 1, 2}, {}},
      {"a one-point contact last", {2, 2, 1}, {}},
      {"trailing empty contacts", {1, 2, 0, 0}, {}},
      {"only one-point contacts keep the old second entry", {1, 1}, {7, 8}},
      {"longer old arrays keep their tail", {2, 1}, {7, 8, 9}},
      {"no points at all", {0, 0}, {7}},
      {"no contacts", {}, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<KpContactConstraint> constraints(c.pointCounts.size());
    for (size_t i = 0; i < constraints.size(); ++i) {
      constraints[i].pointCount = c.pointCounts[i];
      // Points beyond pointCount are filled as well, so a report that reads too far gives a
      // visibly wrong value.
      for (size_t j = 0; j < constraints[i].points.size(); ++j) {
        // Each value names its source: contact 2, point 1 gives 10 * 2 + 1 + 1 = 22. Tangents are
        // the negatives, so mixing up the two arrays would show.
        constraints[i].points[j].normalImpulse = 10.0 * static_cast<double>(i) + static_cast<double>(j) + 1;
        constraints[i].points[j].tangentImpulse = -(10.0 * static_cast<double>(i) + static_cast<double>(j) + 1);
      }
    }
    // The arrays as contact-by-contact reports leave them.
    std::vector<double> normals = c.before;
    std::vector<double> tangents(c.before.size());
    for (size_t j = 0; j < c.before.size(); ++j) tangents[j] = -c.before[j];
    for (const KpContactConstraint& cc : constraints) {
      const auto count = static_cast<size_t>(cc.pointCount);
      // The arrays grow but never shrink, which is how older entries survive a report with fewer
      // points.
      if (normals.size() < count) {
        normals.resize(count, 0.0);
        tangents.resize(count, 0.0);
      }
      for (size_t j = 0; j < count; ++j) {
        normals[j] = cc.points[j].normalImpulse;
        tangents[j] = cc.points[j].tangentImpulse;
      }
    }

    KpIsland island;
    KpContactSolver solver;
    island.initialize(0, static_cast<int32_t>(constraints.size()), 0, nullptr, &KpContactListener::kp_defaultListener,
                      &solver);
    // The comparison rests on the constraints alone, so the contacts themselves can be null; their
    // number has to match.
    for (size_t i = 0; i < constraints.size(); ++i) island.addContact(nullptr);
    // The impulse arrays are static and shared by all islands, so the old entries are put in place
    // just before the report.
    KpIsland::s_impulse.normalImpulses = c.before;
    KpIsland::s_impulse.tangentImpulses.assign(c.before.size(), 0.0);
    for (size_t j = 0; j < c.before.size(); ++j) KpIsland::s_impulse.tangentImpulses[j] = -c.before[j];
    island.report(constraints);
    EXPECT_EQ(KpIsland::s_impulse.normalImpulses, normals);
    EXPECT_EQ(KpIsland::s_impulse.tangentImpulses, tangents);
  }
  // Leaves the shared arrays empty for the tests that follow.
  KpIsland::s_impulse.normalImpulses.clear();
  KpIsland::s_impulse.tangentImpulses.clear();
}

// The contact position passes leave the transforms of the bodies they move to be worked out
// later: joints in the same island still read them up to date, and so does everything after
// the step.
TEST(KpIslandTest, JointsAndTheStepEndSeeTransformsTheContactsMoved) {
  TestWorld t;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  t.box(ground, 5, 0.5);
  // Sunk into the ground, so that every position pass moves it.
  KpBody* sunk = t.body(KpBody::kp_dynamicBody, 0.2, 0.9, 0.1);
  t.box(sunk, 0.5, 0.5);
  KpBody* hanging = t.body(KpBody::kp_dynamicBody, 3, 3);
  t.box(hanging, 0.5, 0.5);
  // The joint puts both bodies in one island, so it reads the sunk body between the contact passes
  // that move it.
  auto* j = static_cast<FakeJoint*>(t.world.createJoint(FakeJointDef(sunk, hanging, false)));
  t.world.step(0.01, 3, 3);
  // All three passes ran, so the contacts were not settled early and the stale check below covers
  // each pass.
  EXPECT_EQ(j->positionSolves, 3);
  EXPECT_EQ(j->staleReads, 0);
  for (KpBody* b = t.world.getBodyList(); b != nullptr; b = b->getNext()) EXPECT_FALSE(b->m_transformStale);
  KpTransform expected;
  // The rotation is worked out again from the sweep's angle. Exact equality is intended, as the
  // step should have done the same calculation on the same angle.
  expected.R.set(sunk->m_sweep.a);
  EXPECT_EQ(sunk->getTransform().R.col1.x, expected.R.col1.x);
  EXPECT_EQ(sunk->getTransform().R.col1.y, expected.R.col1.y);
}

TEST(KpWorldTest, StepWithZeroTimeUpdatesContactsButSolvesNothing) {
  TestWorld t;
  FakeActor actor;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  t.box(ground, 5, 0.5);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0.99);
  t.box(b, 0.5, 0.5, 1, 0.2, &actor);
  t.world.step(0, 3, 3);
  EXPECT_EQ(actor.contactCount, 1);
  // Gravity is -10 here, so a velocity of exactly 0 means that no integration took place.
  EXPECT_EQ(b->getLinearVelocity().y, 0.0);
  // With no time step the stored inverse is 0 instead of the result of a division by zero.
  EXPECT_EQ(t.world.m_inv_dt0, 0.0);
  EXPECT_EQ(KpWorld::s_timestep2.dtRatio, 0.0);
}

// The flags are given to the body before one step, and expActive is its state afterwards.
struct ScreenCase {
  const char* name;
  int32_t type;
  double x;  // body origin; its screen box is (x - 0.5 .. x + 0.5) across bounds 0..10
  bool active, awake, alwaysActive, paused;
  bool expActive;
};

TEST(KpWorldTest, ScreenBoundsActivation) {
  // The bounds test includes the edge: at x = 10.5 the body's box begins exactly at 10 and stays
  // active, and 1e-9 further out it does not. Static and paused bodies are not switched off
  // outside. An always active body is skipped in both directions, so one that was inactive stays
  // so even in view.
  const ScreenCase cases[] = {
      {"just outside", KpBody::kp_dynamicBody, 10.5 + 1e-9, true, true, false, false, false},
      {"touching the edge", KpBody::kp_dynamicBody, 10.5, true, true, false, false, true},
      {"inside, inactive and asleep", KpBody::kp_dynamicBody, 5, false, false, false, false, true},
      {"static outside", KpBody::kp_staticBody, 20, true, true, false, false, true},
      {"static coming into view", KpBody::kp_staticBody, 5, false, true, false, false, true},
      {"always active outside", KpBody::kp_dynamicBody, 20, true, true, true, false, true},
      {"always active inactive inside", KpBody::kp_dynamicBody, 5, false, true, true, false, false},
      {"paused outside", KpBody::kp_dynamicBody, 20, true, true, false, true, true},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t(0, 0);
    // The world was given the address of these bounds, so narrowing them here takes effect without
    // another call.
    t.bounds.lowerBound.set(0, 0);
    t.bounds.upperBound.set(10, 10);
    FakeActor actor;
    KpBody* b = t.body(c.type, c.x, 5);
    t.box(b, 0.5, 0.5, 1, 0.2, &actor);
    b->setAlwaysActive(c.alwaysActive);
    b->setPaused(c.paused);
    b->setActive(c.active);
    b->setAwake(c.awake);
    t.run(1);
    EXPECT_EQ(b->isActive(), c.expActive);
    if (!c.expActive) {
      // An inactive body has no place in the broad phase, so its single proxy must be gone.
      EXPECT_EQ(t.world.getProxyCount(), 0);
    }
  }
}

TEST(KpWorldTest, DeactivationEndsTouchingContacts) {
  TestWorld t(0, 0);
  t.bounds.lowerBound.set(0, 0);
  t.bounds.upperBound.set(10, 10);
  FakeActor a, g;
  KpBody* ground = t.body(KpBody::kp_staticBody, 5, 5);
  t.box(ground, 0.5, 0.5, 0, 0.2, &g);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 5, 5.99);
  t.box(b, 0.5, 0.5, 1, 0.2, &a);
  t.run(1);
  ASSERT_EQ(a.contactCount, 1);
  // The body's box now begins at 19.5, well outside the bounds that end at 10, so the next step
  // deactivates it while its contact is still touching.
  b->setPositionFast(KpVec2(20, 5));
  t.run(1);
  EXPECT_FALSE(b->isActive());
  EXPECT_FALSE(b->isAwake());
  // Both actors must be told that the contact ended, including the one whose body stayed active.
  EXPECT_EQ(a.contactCount, 0);
  EXPECT_EQ(g.contactCount, 0);
  EXPECT_EQ(t.world.getContactCount(), 0);
}

TEST(KpWorldQueryTest, QueriesAndRayCasts) {
  TestWorld t(0, 0);
  KpBody* b1 = t.body(KpBody::kp_staticBody, 2, 0);
  KpFixture* f1 = t.box(b1, 0.5, 0.5);
  KpBody* b2 = t.body(KpBody::kp_staticBody, 5, 0);
  KpFixture* f2 = t.box(b2, 0.5, 0.5);
  KpBody* b3 = t.body(KpBody::kp_staticBody, 8, 0);
  KpFixture* f3 = t.circle(b3, 0.5);

  std::vector<KpFixture*> seen;
  // Returning true asks the query to go on, so this gathers all matches.
  auto collect = [&seen](KpFixture* f) {
    seen.push_back(f);
    return true;
  };
  t.world.queryPoint(collect, KpVec2(2.2, 0.3));
  EXPECT_EQ(seen, std::vector<KpFixture*>{f1});
  seen.clear();
  t.world.queryPoint(collect, KpVec2(7.55, 0.45));  // in the circle's fat box, outside the circle
  EXPECT_TRUE(seen.empty());

  KpAABB box;
  box.lowerBound.set(0, -1);
  box.upperBound.set(10, 1);
  t.world.queryAABB(collect, box);
  EXPECT_EQ(seen.size(), 3u);
  seen.clear();
  // Returning false ends the query at the first match, although three fixtures lie in the box.
  t.world.queryAABB([&seen](KpFixture* f) {
    seen.push_back(f);
    return false;
  }, box);
  EXPECT_EQ(seen.size(), 1u);

  seen.clear();
  KpCircleShape probe(0.4);
  // The probe covers x from 5.3 to 6.1. It overlaps the second box, which ends at 5.5, and stays
  // clear of the circle, which begins at 7.5.
  probe.m_p.set(5.7, 0);
  t.world.queryShape(collect, probe);
  EXPECT_EQ(seen, std::vector<KpFixture*>{f2});

  // Ray casts along the row of fixtures.
  EXPECT_EQ(t.world.rayCastOne(KpVec2(0, 0), KpVec2(10, 0)), f1);
  EXPECT_EQ(t.world.rayCastOne(KpVec2(10, 0), KpVec2(0, 0)), f3);
  EXPECT_EQ(t.world.rayCastOne(KpVec2(0, 5), KpVec2(10, 5)), nullptr);
  std::vector<KpFixture*> all = t.world.rayCastAll(KpVec2(0, 0), KpVec2(10, 0));
  EXPECT_EQ(all.size(), 3u);
  int hits = 0;
  // Returning 0 cuts the ray to nothing, so no further fixture is reported.
  t.world.rayCast([&hits](KpFixture*, const KpVec2&, const KpVec2&, double) {
    ++hits;
    return 0.0;
  }, KpVec2(0, 0), KpVec2(10, 0));
  EXPECT_EQ(hits, 1);

  KpVec2 point;
  // A real hit gives a fraction from 0 to 1, so -1 would show that the callback never ran.
  double fraction = -1;
  t.world.rayCast([&](KpFixture*, const KpVec2& p, const KpVec2&, double f) {
    point = p;
    fraction = f;
    return 0.0;
  }, KpVec2(0, 0.25), KpVec2(3, 0.25));
  // The ray is 3 long and meets the box's left side at x = 1.5, which is half of its length.
  EXPECT_DOUBLE_EQ(fraction, 0.5);
  EXPECT_DOUBLE_EQ(point.x, 1.5);
  EXPECT_DOUBLE_EQ(point.y, 0.25);
}

// A broad phase that reports the ray's leaves in an order the test chooses, each with the
// cast's own maximum fraction, as a tree may.
class OrderedRayBroadPhase : public KpDynamicTreeBroadPhase {
 public:
  void rayCast(const KpTreeRayCastCallback& callback, const KpRayCastInput& input) override {
    for (KpFixture* f : order) {
      // The input is passed on unchanged each time, so shortening the ray after a hit is left to
      // the callback. A result of 0 still ends the cast.
      if (callback(input, f->m_proxy) == 0.0) return;
    }
  }
  std::vector<KpFixture*> order;
};

TEST(KpWorldQueryTest, RayCastOneReturnsTheNearestHitWhateverTheReportOrder) {
  TestWorld t(0, 0);
  KpFixture* nearBox = t.box(t.body(KpBody::kp_staticBody, 2, 0), 0.5, 0.5);
  KpFixture* missed = t.box(t.body(KpBody::kp_staticBody, 5, 3), 0.5, 0.5);
  KpFixture* farBox = t.box(t.body(KpBody::kp_staticBody, 8, 0), 0.5, 0.5);
  auto owned = std::make_unique<OrderedRayBroadPhase>();
  // The world takes ownership below, so a plain pointer is kept for setting the order afterwards.
  OrderedRayBroadPhase* bp = owned.get();
  t.world.setBroadPhase(std::move(owned));
  // Changing the broad phase must register the existing fixtures again, giving each a proxy in the
  // new one.
  EXPECT_EQ(t.world.getProxyCount(), 3);
  EXPECT_NE(nearBox->m_proxy, nullptr);

  // Near hit, then a miss (which lengthens the cast again), then the far hit.
  bp->order = {nearBox, missed, farBox};
  EXPECT_EQ(t.world.rayCastOne(KpVec2(0, 0), KpVec2(10, 0)), nearBox);
  // With the far box first, a later and nearer hit has to replace the one already found.
  bp->order = {farBox, missed, nearBox};
  EXPECT_EQ(t.world.rayCastOne(KpVec2(0, 0), KpVec2(10, 0)), nearBox);
  // Collecting all hits keeps the order in which they were reported and does not sort by distance.
  EXPECT_EQ(t.world.rayCastAll(KpVec2(0, 0), KpVec2(10, 0)), (std::vector<KpFixture*>{farBox, nearBox}));
}

TEST(KpBodySplitTest, SplitMovesTheAcceptedFixturesToANewBody) {
  TestWorld t(0, 0);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpFixture* keep = t.box(b, 0.5, 0.5);
  KpPolygonShape shape;
  KpVec2 center(3, 0);
  // The second box lies 3 units from the body's origin, which gives the split-off body a different
  // centre and so a different velocity.
  shape.setAsOrientedBox(0.5, 0.5, center);
  KpFixture* moved = b->createFixture2(shape, 1);
  b->setAngularVelocity(2);
  b->setLinearVelocity(KpVec2(1, 0));
  const int32_t bodies = t.world.getBodyCount();

  // The callback picks the fixtures that leave; those it turns down stay with this body.
  KpBody* other = b->split([moved](KpFixture* f) { return f == moved; });
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(t.world.getBodyCount(), bodies + 1);
  EXPECT_EQ(b->m_fixtureCount, 1);
  EXPECT_EQ(b->getFixtureList(), keep);
  EXPECT_EQ(other->getFixtureList(), moved);
  EXPECT_EQ(moved->getBody(), other);
  // The mass is worked out again after the split: one 1 by 1 box of density 1 is left of the two.
  EXPECT_DOUBLE_EQ(b->getMass(), 1.0);
  EXPECT_DOUBLE_EQ(other->getWorldCenter().x, 3.0);
  // This body keeps its velocity; the other gets it corrected by w x (its centre - ours).
  EXPECT_DOUBLE_EQ(b->getLinearVelocity().x, 1.0);
  // With w = 2 and an offset of (3, 0), the correction is (0, 2 * 3).
  EXPECT_DOUBLE_EQ(other->getLinearVelocity().y, 2 * 3.0);
  EXPECT_EQ(other->getAngularVelocity(), 2.0);
}

}  // namespace
}  // namespace physics
