// Bodies: definitions and flags, mass, refusals while the world is locked, motion and activation.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "dynamics_support.h"
#include "physics/dynamics/KpContactListener.h"

namespace physics {
namespace {

using testing::TestWorld;

TEST(KpBodyTest, DefaultDefinitionGivesStaticActiveAwakeSleepyBody) {
  TestWorld t;
  KpBody* b = t.world.createBody(KpBodyDef());
  // The sum is 38: the awake, allow-sleep and active bits. The flag table below starts from the
  // same number.
  EXPECT_EQ(b->m_flags, 2 + 4 + 32);
  EXPECT_EQ(b->getType(), KpBody::kp_staticBody);
  EXPECT_EQ(b->getMass(), 0.0);
  EXPECT_EQ(b->groupID, 3);
  EXPECT_EQ(b->getUserData(), nullptr);
  EXPECT_EQ(b->origin.x, 0.0);
  EXPECT_EQ(b->size.y, 0.0);
}

struct FlagCase {
  const char* name;
  void (*set)(KpBodyDef&);
  int32_t flags;
};

// Each row changes one field of a fresh definition, so a wrong result points to a single flag. The
// first three rows add a bit to 38, the last three remove one from it.
TEST(KpBodyTest, DefinitionFlags) {
  const FlagCase cases[] = {
      {"ignoreGravity", [](KpBodyDef& d) { d.ignoreGravity = true; }, 38 | KpBody::e_ignoreGravityFlag},
      {"bullet", [](KpBodyDef& d) { d.bullet = true; }, 38 | KpBody::e_bulletFlag},
      {"fixedRotation", [](KpBodyDef& d) { d.fixedRotation = true; }, 38 | KpBody::e_fixedRotationFlag},
      {"asleep", [](KpBodyDef& d) { d.awake = false; }, 38 & ~KpBody::e_awakeFlag},
      {"inactive", [](KpBodyDef& d) { d.active = false; }, 38 & ~KpBody::e_activeFlag},
      {"noSleep", [](KpBodyDef& d) { d.allowSleep = false; }, 38 & ~KpBody::e_allowSleepFlag},
  };
  TestWorld t;
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    KpBodyDef d;
    c.set(d);
    EXPECT_EQ(t.world.createBody(d)->m_flags, c.flags);
  }
}

TEST(KpBodyTest, MassFromFixtures) {
  TestWorld t;
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
  // No fixtures: mass 1, no inertia.
  EXPECT_EQ(b->getMass(), 1.0);
  // A dynamic body needs a nonzero inverse mass to respond to impulses, so mass falls back to 1
  // when no fixture supplies any.
  EXPECT_EQ(b->m_invMass, 1.0);
  EXPECT_EQ(b->getInertia(), 0.0);
  // Density 0 leaves the mass alone.
  t.box(b, 1, 1, 0);
  EXPECT_EQ(b->getMass(), 1.0);
  b->resetMassData();
  EXPECT_EQ(b->getMass(), 1.0);
  EXPECT_EQ(b->getLocalCenter().x, 0.0);
  // A 2x2 box of density 2 centred on the origin: mass 8, I = m (w^2 + h^2) / 12.
  t.box(b, 1, 1, 2);
  EXPECT_DOUBLE_EQ(b->getMass(), 8.0);
  // With w = h = 2 the sum of squares is 8, so the inertia is 8 * 8 / 12, about 5.33.
  EXPECT_DOUBLE_EQ(b->getInertia(), 8.0 * 8.0 / 12.0);
  EXPECT_DOUBLE_EQ(b->m_invI, 1.0 / b->getInertia());

  // Fixing the rotation drops the inertia already gathered from the fixtures. The inverse is held
  // at 0 instead of dividing by zero, so torque can't spin the body.
  b->setFixedRotation(true);
  EXPECT_EQ(b->getInertia(), 0.0);
  EXPECT_EQ(b->m_invI, 0.0);

  // Static bodies ignore density: this box would weigh 20 on a dynamic body, yet the mass stays 0.
  KpBody* s = t.body(KpBody::kp_staticBody, 0, 0);
  t.box(s, 1, 1, 5);
  EXPECT_EQ(s->getMass(), 0.0);
}

// The definition itself is accepted. The assertion fires only when a fixture with density makes
// the body work out its inertia, which the zero scale reduces to 0.
TEST(KpBodyTest, ZeroInertiaScaleFailsTheAssertion) {
  TestWorld t;
  KpBodyDef d;
  d.type = KpBody::kp_dynamicBody;
  d.inertiaScale = 0;
  KpBody* b = t.world.createBody(d);
  EXPECT_THROW(t.box(b, 1, 1, 1), std::runtime_error);
}

struct MassDataCase {
  double mass, I, cx, cy;
  double expMass, expI;
};

TEST(KpBodyTest, SetMassData) {
  // A mass of zero or less is replaced by 1. In the last row the centre (1, 1) lies at squared
  // distance 2, so the inertia drops by mass * 2 = 4, from 10 to 6.
  const MassDataCase cases[] = {
      {2, 10, 0, 0, 2, 10},
      {0, 10, 0, 0, 1, 10},
      {-3, 0, 0, 0, 1, 0},
      {2, 10, 1, 1, 2, 10 - 2 * 2},
  };
  for (const MassDataCase& c : cases) {
    TestWorld t;
    KpBody* b = t.body(KpBody::kp_dynamicBody, 5, 0);
    KpMassData md;
    md.mass = c.mass;
    md.I = c.I;
    md.center.set(c.cx, c.cy);
    b->setMassData(md);
    EXPECT_EQ(b->getMass(), c.expMass);
    EXPECT_EQ(b->getInertia(), c.expI);
    // The body is unrotated at x = 5, so the local centre simply adds to the position.
    EXPECT_EQ(b->getWorldCenter().x, 5 + c.cx);
    KpMassData out;
    b->getMassData(out);
    EXPECT_EQ(out.mass, c.expMass);
    EXPECT_EQ(out.center.y, c.cy);
  }
  TestWorld t;
  // Only dynamic bodies take mass data; on a kinematic body the call leaves the mass at 0.
  KpBody* s = t.body(KpBody::kp_kinematicBody, 0, 0);
  KpMassData md;
  md.mass = 4;
  s->setMassData(md);
  EXPECT_EQ(s->getMass(), 0.0);
}

TEST(KpBodyTest, MovingTheCentreOfMassOfASpinningBodyCorrectsItsVelocity) {
  TestWorld t;
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
  b->setAngularVelocity(2);
  KpMassData md;
  md.mass = 1;
  md.center.set(1, 3);
  b->setMassData(md);
  // The velocity stored is that of the centre of mass. Moving the centre by r = (1, 3) under spin
  // w = 2 adds w x r = (-2 * 3, 2 * 1) = (-6, 2), so the material points keep moving as before.
  EXPECT_EQ(b->getLinearVelocity().x, -2 * 3.0);
  EXPECT_EQ(b->getLinearVelocity().y, 2 * 1.0);
}

// A listener hook runs while the world is locked; it records what each refusal does.
struct LockedProbe : KpActor {
  Kind physicsKind() const override { return Kind::Ordinary; }
  bool isRecycled() const override { return false; }
  bool hasContactTables() const override { return true; }
  // The one hook that does any work. The test asserts done afterwards, so it can't pass without a
  // contact having reached this point.
  void setContact(int32_t, KpContact*) override { probe(); }
  bool removeContact(int32_t) override { return false; }
  void addContactCount(int32_t) override {}
  void setRegionContact(int32_t, KpContact*) override {}
  void removeRegionContact(int32_t) override {}
  bool anyRegionContact(const std::function<bool(KpContact*)>&) const override { return false; }
  bool removeCollision(int32_t) override { return false; }
  void regionAddActor(KpActor*) override {}
  void regionRemoveActor(KpActor*) override {}

  void probe() {
    // Later contact callbacks must not repeat the attempts, or they would overwrite the results
    // recorded by the first.
    if (done) return;
    done = true;
    locked = world->isLocked();
    created = world->createBody(KpBodyDef());
    KpPolygonShape shape;
    shape.setAsBox(1, 1);
    fixture = target->createFixture2(shape, 1);
    try {
      // Unlike the creation calls, which answer with null, setting mass data on a locked world
      // fails an assertion, so the exception has to be caught here to let the step finish.
      target->setMassData(KpMassData());
    } catch (const std::runtime_error& e) {
      massError = e.what();
    }
    // Held by value: a reference to the body's position would follow a move and hide it.
    const KpVec2 before = target->getPosition();
    target->setPosition(KpVec2(50, 50));
    moved = target->getPosition().x != before.x;
    // The refused call must leave the fixture attached; the test expects the count to remain 1.
    target->DestroyFixture(target->getFixtureList());
    fixtureCount = target->m_fixtureCount;
  }

  KpWorld* world = nullptr;
  KpBody* target = nullptr;
  bool done = false;
  bool locked = false;
  // The results start at values the test would reject. These two pointers are non-null markers
  // that are never dereferenced, so finding null later proves that the creation call ran and
  // refused.
  KpBody* created = reinterpret_cast<KpBody*>(1);
  KpFixture* fixture = reinterpret_cast<KpFixture*>(1);
  std::string massError;
  bool moved = true;
  int32_t fixtureCount = -1;
};

TEST(KpBodyTest, RefusalsWhileTheWorldIsLocked) {
  TestWorld t;
  LockedProbe probe;
  probe.world = &t.world;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  t.box(ground, 5, 0.5);
  // The two boxes have half heights of 0.5, so centres 0.9 apart overlap by 0.1 and a contact
  // begins during the run, which triggers the probe.
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0.9);
  probe.target = b;
  t.box(b, 0.5, 0.5, 1, 0.2, &probe);
  const int32_t bodies = t.world.getBodyCount();
  t.run(2);
  ASSERT_TRUE(probe.done);
  EXPECT_TRUE(probe.locked);
  EXPECT_EQ(probe.created, nullptr);
  EXPECT_EQ(probe.fixture, nullptr);
  EXPECT_EQ(probe.massError, "Assertion Failed");
  EXPECT_FALSE(probe.moved);
  EXPECT_EQ(probe.fixtureCount, 1);
  // The count was taken before the run, so a body created by the probe would show up here even if
  // null had been returned.
  EXPECT_EQ(t.world.getBodyCount(), bodies);
  EXPECT_FALSE(t.world.isLocked());
}

TEST(KpBodyTest, ActivationCreatesAndDropsProxiesAndContacts) {
  TestWorld t;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  KpFixture* gf = t.box(ground, 5, 0.5);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0.9);
  KpFixture* f = t.box(b, 0.5, 0.5);
  t.run(1);
  ASSERT_EQ(t.world.getContactCount(), 1);
  ASSERT_EQ(t.world.getProxyCount(), 2);

  // Deactivation removes the body's proxy and destroys its contacts. A contact is listed by both
  // of its bodies, so it must leave the ground's list too, or that list would keep a dangling
  // entry.
  b->setActive(false);
  EXPECT_FALSE(b->isActive());
  EXPECT_EQ(f->m_proxy, nullptr);
  EXPECT_EQ(t.world.getProxyCount(), 1);
  EXPECT_EQ(t.world.getContactCount(), 0);
  EXPECT_EQ(b->getContactList(), nullptr);
  EXPECT_EQ(ground->getContactList(), nullptr);
  b->setActive(false);  // a second deactivation does nothing
  EXPECT_EQ(t.world.getProxyCount(), 1);

  b->setActive(true);
  EXPECT_NE(f->m_proxy, nullptr);
  EXPECT_EQ(t.world.getProxyCount(), 2);
  EXPECT_EQ(t.world.getContactCount(), 0);  // found again by the contact manager
  t.world.m_contactManager.findNewContacts();
  EXPECT_EQ(t.world.getContactCount(), 1);
  // Toggling one body must leave the proxies of the body it touched alone.
  EXPECT_NE(gf->m_proxy, nullptr);
}

TEST(KpBodyTest, MotionSettersAndImpulses) {
  TestWorld t;
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpMassData md;
  md.mass = 2;
  md.I = 1;
  // An offset centre of mass keeps the body position and the world centre apart, so the checks
  // below can tell which of the two a setter changes.
  md.center.set(1, 0);
  b->setMassData(md);

  // The centre becomes (3 + 1, 4). The start of the sweep, c0, moves along with it, so the next
  // sweep doesn't stretch back to the old place.
  b->setPosition(KpVec2(3, 4));
  EXPECT_EQ(b->getWorldCenter().x, 4.0);
  EXPECT_EQ(b->m_sweep.c0.y, 4.0);

  b->setPositionFast(KpVec2(10, 4));
  EXPECT_EQ(b->getPosition().x, 10.0);
  EXPECT_EQ(b->getWorldCenter().x, 11.0);

  // An impulse of 6 on mass 2 changes the velocity by 3. Applied at the centre of mass it has no
  // lever arm, so the spin stays 0.
  b->applyImpulse(KpVec2(0, 6), b->getWorldCenter());
  EXPECT_EQ(b->getLinearVelocity().y, 3.0);
  EXPECT_EQ(b->getAngularVelocity(), 0.0);

  // Putting a body to sleep clears its velocity.
  b->setAwake(false);
  EXPECT_EQ(b->getLinearVelocity().y, 0.0);
  // Setting a velocity stores it but doesn't wake a sleeping body, whereas applying a force does.
  // Callers that want motion from a sleeper must wake it themselves.
  b->setLinearVelocity(KpVec2(1, 1));
  EXPECT_FALSE(b->isAwake());
  EXPECT_EQ(b->getLinearVelocity().x, 1.0);
  b->applyForce(KpVec2(1, 0), b->getWorldCenter());
  EXPECT_TRUE(b->isAwake());
  EXPECT_EQ(b->m_force.x, 1.0);

  // Forces act only on dynamic bodies; a kinematic body drops them without an error.
  KpBody* k = t.body(KpBody::kp_kinematicBody, 0, 0);
  k->applyForce(KpVec2(1, 0), KpVec2(0, 0));
  EXPECT_EQ(k->m_force.x, 0.0);
  // Static bodies ignore a velocity in the same silent way.
  KpBody* s = t.body(KpBody::kp_staticBody, 0, 0);
  s->setLinearVelocity(KpVec2(1, 1));
  EXPECT_EQ(s->getLinearVelocity().x, 0.0);

  // Becoming static discards velocity and mass but doesn't put the body to sleep.
  b->setType(KpBody::kp_staticBody);
  EXPECT_EQ(b->getLinearVelocity().x, 0.0);
  EXPECT_EQ(b->getMass(), 0.0);
  EXPECT_TRUE(b->isAwake());
}

TEST(KpBodyTest, FixtureSynchronisationSweepsTheBox) {
  TestWorld t;
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpFixture* f = t.circle(b, 0.5);
  // Only the end of the sweep moves; c0 stays at the origin. The fixture box must then cover the
  // circle at both ends: from 0 - 0.5 to 1 + 0.5 in x. The transform is brought up to date first
  // because the fixtures are placed by it.
  b->m_sweep.c.set(1, 0);
  b->synchronizeTransform();
  b->synchronizeFixtures();
  EXPECT_DOUBLE_EQ(f->getAABB().lowerBound.x, -0.5);
  EXPECT_DOUBLE_EQ(f->getAABB().upperBound.x, 1.5);
  EXPECT_DOUBLE_EQ(f->getAABB().upperBound.y, 0.5);
}

// The fixture box of a step covers the shape at the start pose (angle a0, centre c0) and at the
// end pose. The start rotation is taken from what was worked out before where it can be; a
// stale one would show as a box off by the rotation of the last step.
TEST(KpBodyTest, StepSweepsFixturesFromTheExactStartPose) {
  struct Case {
    const char* name;
    double angularVelocity;
    // Applied before each step (-1: never).
    double angleSetBetweenSteps;
  };
  const Case cases[] = {
      {"spinning", 2.5, -1},
      {"at rest", 0.0, -1},
      {"turned by the user between steps", 1.5, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t(0, 0);
    KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0, 0.3);
    KpFixture* f = t.box(b, 0.5, 0.25);
    b->setAngularVelocity(c.angularVelocity);
    // The linear velocity applies to every row, so even the row named "at rest" moves; only its
    // rotation is still.
    b->setLinearVelocity(KpVec2(1, 0.5));
    for (int step = 0; step < 4; ++step) {
      // The angle differs before each step (0.7, 1.7, 2.7, 3.7), so a rotation remembered from the
      // previous step can't happen to be right.
      if (c.angleSetBetweenSteps >= 0) b->setAngle(c.angleSetBetweenSteps + step);
      t.world.step(0.05, 3, 3);
      // Rebuilds the start pose independently from the sweep: the origin is the centre c0 minus
      // the local centre turned by a0.
      KpTransform start;
      start.R.set(b->m_sweep.a0);
      const KpVec2& lc = b->m_sweep.localCenter;
      start.position.set(b->m_sweep.c0.x - (start.R.col1.x * lc.x + start.R.col2.x * lc.y),
                         b->m_sweep.c0.y - (start.R.col1.y * lc.x + start.R.col2.y * lc.y));
      KpAABB atStart;
      KpAABB atEnd;
      f->getShape()->computeAABB(atStart, start);
      f->getShape()->computeAABB(atEnd, b->getTransform());
      KpAABB expected;
      expected.combine(atStart, atEnd);
      // Compared exactly and not within a tolerance, so a start rotation that is off by even a
      // rounding error is noticed.
      EXPECT_EQ(f->getAABB().lowerBound.x, expected.lowerBound.x) << "step " << step;
      EXPECT_EQ(f->getAABB().lowerBound.y, expected.lowerBound.y) << "step " << step;
      EXPECT_EQ(f->getAABB().upperBound.x, expected.upperBound.x) << "step " << step;
      EXPECT_EQ(f->getAABB().upperBound.y, expected.upperBound.y) << "step " << step;
    }
  }
}

// At least one body must be dynamic for a pair to collide, whichever of the two is asked.
TEST(KpBodyTest, ShouldCollide) {
  TestWorld t;
  KpBody* s = t.body(KpBody::kp_staticBody, 0, 0);
  KpBody* k = t.body(KpBody::kp_kinematicBody, 0, 0);
  KpBody* d = t.body(KpBody::kp_dynamicBody, 0, 0);
  EXPECT_FALSE(s->shouldCollide(k));
  EXPECT_TRUE(d->shouldCollide(s));
  EXPECT_TRUE(k->shouldCollide(d));
}

TEST(KpBodyTest, FrictionBouncinessAndMerge) {
  TestWorld t;
  KpBody* a = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpFixture* a1 = t.box(a, 1, 1);
  KpFixture* b1 = t.box(b, 1, 1);
  KpFixture* b2 = t.box(b, 1, 1);
  // Setting friction or restitution on a body passes it on to all its fixtures and stores nothing
  // on other bodies, so a1 keeps 0.2.
  b->setFriction(0.5);
  b->setBounciness(0.25);
  EXPECT_EQ(b1->getFriction(), 0.5);
  EXPECT_EQ(b2->getRestitution(), 0.25);
  EXPECT_EQ(a1->getFriction(), 0.2);

  // Merging relinks the fixtures themselves instead of copying them, so the old pointers stay
  // valid and now report a as their body.
  a->merge(b);
  EXPECT_EQ(a->m_fixtureCount, 3);
  EXPECT_EQ(b->m_fixtureCount, 0);
  EXPECT_EQ(b->getFixtureList(), nullptr);
  // The moved fixtures come first, in reverse order.
  EXPECT_EQ(a->getFixtureList(), b1);
  EXPECT_EQ(b1->getNext(), b2);
  EXPECT_EQ(b2->getNext(), a1);
  EXPECT_EQ(b1->getBody(), a);
  // The mass is worked out again after the move: three 2x2 boxes of density 1 give 3 * 4 = 12.
  EXPECT_DOUBLE_EQ(a->getMass(), 12.0);
}

TEST(KpFixtureTest, DefinitionDefaultsAndCopies) {
  KpFixtureDef d;
  EXPECT_EQ(d.friction, 0.2);
  EXPECT_EQ(d.restitution, 0.0);
  EXPECT_EQ(d.density, 0.0);
  EXPECT_FALSE(d.isSensor);
  EXPECT_EQ(d.groupID, 3);
  EXPECT_EQ(d.filter.categoryBits, 1);
  EXPECT_EQ(d.filter.maskBits, 0xFFFF);
  EXPECT_EQ(d.filter.groupIndex, 0);

  TestWorld t;
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpCircleShape shape(1);
  d.shape = &shape;
  KpFixture* f = b->createFixture(d);
  // The fixture owns a clone of the shape, so the caller may change or drop its own shape after
  // creation.
  shape.m_radius = 5;
  EXPECT_EQ(f->getShape()->m_radius, 1.0);
  KpFilterData copy = f->getFilterData();
  copy.maskBits = 1;
  EXPECT_EQ(copy.maskBits, 1);
  EXPECT_EQ(f->m_filter.maskBits, 0xFFFF);
  // A fixture of density 0 reports mass 0; the fallback to 1 belongs to the body alone.
  KpMassData m1 = f->getMassData();
  EXPECT_EQ(m1.mass, 0.0);
}

TEST(KpFixtureTest, SensorAndFilterChangesReachOnlyTheFixturesContacts) {
  TestWorld t;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  KpFixture* g1 = t.box(ground, 5, 0.5);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0.9);
  KpFixture* f1 = t.box(b, 0.5, 0.5);
  // At x = 3 this box rests on the same ground but 2 units clear of the first one, so the run
  // yields two separate contacts with the ground.
  KpBody* c = t.body(KpBody::kp_dynamicBody, 3, 0.9);
  t.box(c, 0.5, 0.5);
  t.run(1);
  ASSERT_EQ(t.world.getContactCount(), 2);
  KpContact* mine = b->getContactList()->contact;
  KpContact* other = c->getContactList()->contact;

  f1->setSensor(true);
  EXPECT_TRUE(mine->isSensor());
  EXPECT_FALSE(other->isSensor());
  f1->setSensor(true);  // unchanged: nothing happens
  EXPECT_TRUE(mine->isSensor());

  // Changing the filter doesn't remove the contact at once; it marks the fixture's own contacts
  // with a flag and leaves the others unmarked.
  f1->setFilterData(KpFilterData());
  EXPECT_NE(mine->m_flags & KpContact::e_filterFlag, 0);
  EXPECT_EQ(other->m_flags & KpContact::e_filterFlag, 0);
  (void)g1;
}

}  // namespace
}  // namespace physics
