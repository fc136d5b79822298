// Contacts: the factory's fixture order and pools, the contact update, the edge colliders and
// the contact solver's restitution threshold and mixing rules.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "dynamics_support.h"
#include "physics/collision/KpManifold.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/contacts/KpCircleContact.h"
#include "physics/dynamics/contacts/KpContactFactory.h"
#include "physics/dynamics/contacts/KpContactSolver.h"
#include "physics/dynamics/contacts/KpEdgeAndCircleContact.h"
#include "physics/dynamics/contacts/KpPolyAndCircleContact.h"
#include "physics/dynamics/contacts/KpPolyAndEdgeContact.h"
#include "physics/dynamics/contacts/KpPolygonContact.h"

namespace physics {
namespace {

using testing::FakeActor;
using testing::TestWorld;

// Supplies one fixture of each shape kind, plus a second polygon and a second edge for pairs of
// equal kind. The two polygons sit on different bodies, so a test can check that both sides of a
// contact are woken.
class FactoryTest : public ::testing::Test {
 public:
  FactoryTest() {
    KpBody* a = t.body(KpBody::kp_dynamicBody, 0, 0);
    KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
    KpBody* c = t.body(KpBody::kp_staticBody, 0, 0);
    circle = t.circle(a, 1);
    polygon = t.box(b, 1, 1);
    polygon2 = t.box(a, 1, 1);
    // A chain of two vertices consists of a single edge, so the first fixture returned is the
    // whole chain.
    edge = t.chain(c, {{0, 0}, {1, 0}})[0];
    edge2 = t.chain(c, {{0, 1}, {1, 1}})[0];
  }
  TestWorld t{0, 0};
  KpContactFactory factory{nullptr};
  KpFixture *circle, *polygon, *polygon2, *edge, *edge2;
};

// Uses pointers to members so that a row can name the fixtures to pass in and the order expected
// back; the loop resolves them against the running test object.
struct OrderCase {
  const char* name;
  KpFixture* FactoryTest::*first;
  KpFixture* FactoryTest::*second;
  KpFixture* FactoryTest::*expA;
  KpFixture* FactoryTest::*expB;
  const std::type_info* type;
};

// Edges come first, then polygons, then circles, whatever order the caller uses; the colliders
// rely on this. Fixtures of equal kind keep the caller's order. The circle row passes one fixture
// twice, so it checks only the class chosen.
TEST_F(FactoryTest, FixtureOrderByContactClass) {
  const OrderCase cases[] = {
      {"circle, polygon", &FactoryTest::circle, &FactoryTest::polygon, &FactoryTest::polygon, &FactoryTest::circle,
       &typeid(KpPolyAndCircleContact)},
      {"polygon, circle", &FactoryTest::polygon, &FactoryTest::circle, &FactoryTest::polygon, &FactoryTest::circle,
       &typeid(KpPolyAndCircleContact)},
      {"edge, polygon", &FactoryTest::edge, &FactoryTest::polygon, &FactoryTest::edge, &FactoryTest::polygon,
       &typeid(KpPolyAndEdgeContact)},
      {"polygon, edge", &FactoryTest::polygon, &FactoryTest::edge, &FactoryTest::edge, &FactoryTest::polygon,
       &typeid(KpPolyAndEdgeContact)},
      {"circle, edge", &FactoryTest::circle, &FactoryTest::edge, &FactoryTest::edge, &FactoryTest::circle,
       &typeid(KpEdgeAndCircleContact)},
      {"polygon, polygon", &FactoryTest::polygon2, &FactoryTest::polygon, &FactoryTest::polygon2,
       &FactoryTest::polygon, &typeid(KpPolygonContact)},
      {"circle, circle", &FactoryTest::circle, &FactoryTest::circle, &FactoryTest::circle, &FactoryTest::circle,
       &typeid(KpCircleContact)},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    KpContact* contact = factory.create(this->*c.first, this->*c.second);
    ASSERT_NE(contact, nullptr);
    // Applied to the dereferenced contact, typeid gives its run-time class and not the base class.
    EXPECT_EQ(typeid(*contact), *c.type);
    EXPECT_EQ(contact->getFixtureA(), this->*c.expA);
    EXPECT_EQ(contact->getFixtureB(), this->*c.expB);
    EXPECT_TRUE(contact->isEnabled());
    EXPECT_FALSE(contact->isTouching());
  }
}

// The registers are indexed by shape kind: 0 for circles, 1 for polygons, 2 for edges. No collider
// exists for two edges, so the factory answers null, which callers must expect.
TEST_F(FactoryTest, TwoEdgesGiveNoContactAndTouchNoPool) {
  EXPECT_EQ(factory.create(edge, edge2), nullptr);
  EXPECT_EQ(factory.m_registers[2][2]->poolCount, 0);
  EXPECT_EQ(factory.m_registers[2][2]->pool, nullptr);
}

TEST_F(FactoryTest, PoolsHandBackTheLastDestroyedContact) {
  KpContact* c1 = factory.create(polygon2, polygon);
  KpContact* c2 = factory.create(polygon2, polygon);
  KpContact* c3 = factory.create(polygon2, polygon);
  // The pool works as a stack: after destroying c1, c2 and c3 in that order, the next request gets
  // c3 and leaves two behind.
  factory.destroy(c1);
  factory.destroy(c2);
  factory.destroy(c3);
  EXPECT_EQ(factory.m_registers[1][1]->poolCount, 3);
  // The polygons are passed in the opposite order this time, to show that a reused contact takes
  // on its new fixtures and keeps none of the old ones.
  KpContact* again = factory.create(polygon, polygon2);
  EXPECT_EQ(again, c3);
  // A link left from its earlier use would chain the reused contact to another one once it enters
  // a world list.
  EXPECT_EQ(again->m_next, nullptr);
  EXPECT_EQ(again->getFixtureA(), polygon);
  EXPECT_EQ(factory.m_registers[1][1]->poolCount, 2);

  // One pool serves both orders of a pair of shape types.
  KpContact* pc = factory.create(polygon, circle);
  factory.destroy(pc);
  EXPECT_EQ(factory.create(circle, polygon), pc);
  EXPECT_EQ(factory.m_registers[0][1], factory.m_registers[1][0]);
}

// Removing a contact that carried a load may leave a sleeping body unsupported, so both bodies are
// woken. A contact without points supported nothing, and its bodies can sleep on.
TEST_F(FactoryTest, DestroyWakesBodiesOnlyWhenTheManifoldHasPoints) {
  KpContact* c = factory.create(polygon2, polygon);
  KpBody* a = polygon2->getBody();
  KpBody* b = polygon->getBody();
  a->setAwake(false);
  b->setAwake(false);
  factory.destroy(c);
  EXPECT_FALSE(a->isAwake());
  c = factory.create(polygon2, polygon);
  // Sets the point count by hand to imitate a touching contact without running a collider.
  c->getManifold()->m_pointCount = 1;
  factory.destroy(c);
  EXPECT_TRUE(a->isAwake());
  EXPECT_TRUE(b->isAwake());
}

TEST_F(FactoryTest, ContactClassesCheckTheirShapes) {
  KpPolyAndCircleContact pc;
  // This class checks the order at once: it wants the polygon first and throws when given the
  // circle there.
  EXPECT_THROW(pc.reset(circle, polygon), std::runtime_error);
  KpCircleContact cc;
  // The circle contact accepts any shapes on reset and notices the wrong one only when it
  // evaluates, by a failed cast.
  cc.reset(polygon, circle);
  try {
    cc.evaluate();
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid Cast");
  }
}

TEST(KpContactUpdateTest, BeginPreSolveEndAndImpulseCarryOver) {
  TestWorld t(0, 0);
  FakeActor a, b;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  t.box(ground, 2, 0.5, 0, 0.2, &a);
  // The centres are 0.99 apart and the half heights add up to 1, so the boxes overlap by 0.01.
  KpBody* box = t.body(KpBody::kp_dynamicBody, 0, 0.99);
  t.box(box, 0.5, 0.5, 1, 0.2, &b);
  t.world.m_contactManager.findNewContacts();
  KpContact* c = t.world.getContactList();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isContinuous());  // one body is static
  // Put to sleep on purpose: the first update finds a new touch and must wake the body.
  box->setAwake(false);
  KpContactListener& listener = KpContactListener::kp_defaultListener;
  c->update(&listener);
  EXPECT_TRUE(c->isTouching());
  EXPECT_TRUE(box->isAwake());
  EXPECT_EQ(b.contactCount, 1);
  ASSERT_EQ(c->getManifold()->m_pointCount, 2);
  EXPECT_EQ(c->getManifold()->m_points[0].m_normalImpulse, 0.0);

  // Stands in for a solver run. The next update rebuilds the manifold and has to carry these
  // impulses over to the matching points, so that the solver can start from them. Different
  // values, 3 and 4, would reveal swapped points.
  c->getManifold()->m_points[0].m_normalImpulse = 3;
  c->getManifold()->m_points[1].m_normalImpulse = 4;
  c->update(&listener);
  EXPECT_EQ(c->getManifold()->m_points[0].m_normalImpulse, 3.0);
  EXPECT_EQ(c->getManifold()->m_points[1].m_normalImpulse, 4.0);
  // The contact was already touching, so the begin hook isn't called again and the count doesn't
  // grow.
  EXPECT_EQ(b.contactCount, 1);

  // The boxes part while their fixture boxes (not yet synchronised) still overlap: the
  // collider runs, finds no points, and the contact ends.
  box->setPositionFast(KpVec2(0, 1.2));
  c->update(&listener);
  EXPECT_FALSE(c->isTouching());
  EXPECT_EQ(c->getManifold()->m_pointCount, 0);
  EXPECT_EQ(b.contactCount, 0);
}

TEST(KpContactUpdateTest, SensorsTouchByOverlapWithoutPointsOrPreSolve) {
  TestWorld t(0, 0);
  FakeActor a, b;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  KpFixture* gf = t.box(ground, 2, 0.5, 0, 0.2, &a);
  // Set before the contact is found, so that the contact is created as a sensor.
  gf->setSensor(true);
  KpBody* box = t.body(KpBody::kp_dynamicBody, 0, 0.9);
  t.box(box, 0.5, 0.5, 1, 0.2, &b);
  t.world.m_contactManager.findNewContacts();
  KpContact* c = t.world.getContactList();
  ASSERT_TRUE(c->isSensor());
  // The hook is static and shared by all tests in the process, so it is set back to null right
  // after the update.
  KpContactListener::setSensorResponseTest([](int32_t, int32_t) { return true; });
  box->setAwake(false);
  c->update(&KpContactListener::kp_defaultListener);
  KpContactListener::setSensorResponseTest(nullptr);
  EXPECT_TRUE(c->isTouching());
  EXPECT_TRUE(c->isEnabled());  // no pre-solve for a sensor
  EXPECT_EQ(c->getManifold()->m_pointCount, 0);
  // An overlap with a sensor exerts no force, so it doesn't wake the sleeping box, though the
  // actor still counts the contact.
  EXPECT_FALSE(box->isAwake());
  EXPECT_EQ(b.contactCount, 1);
}

// Edge from (0, 0) to (10, 0) against a circle of radius 1, both at the identity.
struct EdgeCircleCase {
  const char* name;
  double cx, cy;
  // When set, the edge gets a preceding vertex at (v0x, v0y), as if it were part of a chain.
  bool ghost0;
  double v0x, v0y;
  int points;
  int type;
  double nx, ny, px, py;
  int indexA;
};

TEST(KpEdgeAndCircleContactTest, RegionsAndGhostVertices) {
  // Beyond an end, the contact is with the vertex unless the neighbouring edge covers the circle.
  // For centre (-0.5, 0.5), the previous edge from (-10, 0) has direction (10, 0), and its dot
  // product with (0.5, -0.5) is 5: positive, so that edge handles it and no point results. From
  // (-10, -10) the product is 0 and the vertex contact stays. The last two rows show that a
  // distance of radius plus slop still touches.
  const EdgeCircleCase cases[] = {
      {"face above", 5, 0.5, false, 0, 0, 1, KpManifold::e_faceA, 0, 1, 0, 0, 0},
      {"face below", 5, -0.5, false, 0, 0, 1, KpManifold::e_faceA, 0, -1, 0, 0, 0},
      {"region A", -0.5, 0.5, false, 0, 0, 1, KpManifold::e_circles, 0, 0, 0, 0, 0},
      {"region B", 10.5, 0.5, false, 0, 0, 1, KpManifold::e_circles, 0, 0, 10, 0, 1},
      {"region A over the previous edge", -0.5, 0.5, true, -10, 0, 0, 0, 0, 0, 0, 0, 0},
      {"region A, ghost at right angle", -0.5, 0.5, true, -10, -10, 1, KpManifold::e_circles, 0, 0, 0, 0, 0},
      {"exactly at the radius", 5, 1.0 + KpSettings::kp_linearSlop, false, 0, 0, 1, KpManifold::e_faceA, 0, 1, 0, 0, 0},
      {"a hair beyond", 5, 1.0 + KpSettings::kp_linearSlop + 1e-9, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const EdgeCircleCase& c : cases) {
    SCOPED_TRACE(c.name);
    KpVec2 a(0, 0), b(10, 0);
    KpEdgeShape edge(a, b);
    if (c.ghost0) {
      edge.m_v0->set(c.v0x, c.v0y);
      edge.m_hasVertex0 = true;
    }
    KpCircleShape circle(1);
    KpTransform xfA, xfB;
    xfA.setIdentity();
    xfB.setIdentity();
    xfB.position.set(c.cx, c.cy);
    KpManifold m;
    KpEdgeAndCircleContact contact;
    contact.kpCollideEdgeAndCircle(m, edge, xfA, circle, xfB);
    // The edge refers to the caller's vectors instead of copying them, and the contact keeps the
    // same pointers. Both vectors must therefore outlive the shape and the contact.
    EXPECT_EQ(contact.m_v1, &a);
    EXPECT_EQ(contact.m_v2, &b);
    EXPECT_EQ(contact.m_v0, edge.m_v0);
    ASSERT_EQ(m.m_pointCount, c.points);
    if (c.points == 0) continue;
    EXPECT_EQ(m.m_type, c.type);
    EXPECT_EQ(m.m_localPlaneNormal.x, c.nx);
    EXPECT_EQ(m.m_localPlaneNormal.y, c.ny);
    EXPECT_EQ(m.m_localPoint.x, c.px);
    EXPECT_EQ(m.m_localPoint.y, c.py);
    EXPECT_EQ(m.m_points[0].m_id.indexA, c.indexA);
    // The id records the kind of feature hit, a face or an end vertex, so that a point is matched
    // in the next step only with one on the same feature.
    EXPECT_EQ(m.m_points[0].m_id.typeA, c.type == KpManifold::e_faceA ? KpContactID::FACE : KpContactID::VERTEX);
  }
}

// Builds a transform from a position and an angle in radians.
KpTransform placed(double x, double y, double angle = 0) {
  KpTransform xf;
  xf.position.set(x, y);
  xf.R.set(angle);
  return xf;
}

TEST(KpPolyAndEdgeContactTest, LoneEdgeIsSolidFromBothSides) {
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    KpVec2 a(-5, 0), b(5, 0);
    KpEdgeShape edge(a, b);
    KpPolygonShape box;
    box.setAsBox(0.5, 0.5);
    KpManifold m;
    KpPolyAndEdgeContact contact;
    // At half a unit from the line the box's near face lies exactly on the edge, with neither gap
    // nor overlap.
    contact.kpCollidePolyAndEdge(m, edge, placed(0, 0), box, placed(1, side * 0.5));
    // The edge's front normal is (0, -1): a box above lies behind it.
    EXPECT_EQ(contact.m_front, side < 0);
    ASSERT_EQ(m.m_pointCount, 2);
    EXPECT_EQ(m.m_type, KpManifold::e_faceA);
    // The normal points towards the box on either side, even where that is against the edge's own
    // front.
    EXPECT_EQ(m.m_localPlaneNormal.y, side);
    EXPECT_EQ(m.m_localPlaneNormal.x, 0.0);
    EXPECT_NEAR(std::fabs(m.m_points[0].m_localPoint.y), 0.5, 1e-12);  // box frame
    // The two points need different keys, or the impulses carried from one step to the next could
    // be given to the wrong point.
    EXPECT_NE(m.m_points[0].m_id.get_key(), m.m_points[1].m_id.get_key());
  }
}

TEST(KpPolyAndEdgeContactTest, SeparationThresholds) {
  struct Case {
    double gap;
    int points;
  };
  // The collider's radius is 0.02: a gap of exactly that still touches.
  const Case cases[] = {{0.0, 2}, {0.02, 2}, {0.0200001, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    // The edge is lowered while the bottom of the box stays at y = 0, so the gap is exactly the
    // row's value.
    KpVec2 a(-5, -c.gap), b(5, -c.gap);
    KpEdgeShape edge(a, b);
    KpPolygonShape box;
    box.setAsBox(0.5, 0.5);
    KpManifold m;
    KpPolyAndEdgeContact contact;
    contact.kpCollidePolyAndEdge(m, edge, placed(0, 0), box, placed(0, 0.5));
    EXPECT_EQ(m.m_pointCount, c.points);
  }
}

TEST(KpPolyAndEdgeContactTest, ClipSegmentToLine) {
  KpPolyAndEdgeContact::ClipPair in, out;
  in[0].v.set(0, 0);
  in[0].id.indexB = 7;
  in[1].v.set(2, 0);
  // Keeps the part of the segment with x <= 1. The ends lie at signed distances -1 and 1, so the
  // crossing is halfway along, at x = 1. The new point takes the clipping vertex 3 as indexA and
  // inherits indexB 7 from the first input point.
  EXPECT_EQ(KpPolyAndEdgeContact::clipSegmentToLine(out, in, KpVec2(1, 0), 1, 3), 2);
  EXPECT_EQ(out[0].v.x, 0.0);
  EXPECT_EQ(out[1].v.x, 1.0);
  EXPECT_EQ(out[1].id.indexA, 3);
  EXPECT_EQ(out[1].id.indexB, 7);
  EXPECT_EQ(out[1].id.typeA, KpContactID::VERTEX);
  EXPECT_EQ(out[1].id.typeB, KpContactID::FACE);
  // A point exactly on the line is kept and adds no crossing.
  in[1].v.set(1, 0);
  EXPECT_EQ(KpPolyAndEdgeContact::clipSegmentToLine(out, in, KpVec2(1, 0), 1, 3), 2);
}

TEST(KpPolyAndEdgeContactTest, SlidingBoxIsNotCaughtAtAChainJoint) {
  // Two collinear edges sharing (0, 0), each knowing the other as a ghost vertex; a box
  // slightly sunk across the joint must be pushed up, never sideways.
  KpVec2 v0(-5, 0), v1(0, 0), v2(5, 0), v3(10, 0);
  KpEdgeShape right(v1, v2);
  right.m_v0->setV(v0);
  right.m_hasVertex0 = true;
  right.m_v3->setV(v3);
  right.m_hasVertex3 = true;
  KpPolygonShape box;
  box.setAsBox(0.5, 0.5);
  KpManifold m;
  KpPolyAndEdgeContact contact;
  // The box spans x from -0.99 to 0.01 and reaches 0.01 below the edge. It overlaps this edge as
  // little sideways as downwards, so without the ghost vertices a sideways normal would be just as
  // short a way out.
  contact.kpCollidePolyAndEdge(m, right, placed(0, 0), box, placed(-0.49, 0.49));
  ASSERT_GT(m.m_pointCount, 0);
  // Either the edge or the box may supply the reference face. The normal belongs to that shape's
  // frame, so the two cases need different checks.
  if (m.m_type == KpManifold::e_faceA) {
    EXPECT_EQ(m.m_localPlaneNormal.x, 0.0);
  } else {
    EXPECT_EQ(m.m_type, KpManifold::e_faceB);
    EXPECT_NEAR(m.m_localPlaneNormal.y, -1.0, 1e-12);  // the box's bottom face
  }
}

// One contact between a static ground and a falling box, prepared by the solver.
class SolverTest : public ::testing::Test {
 public:
  // Builds the scene in the order the solver needs: bodies, contact, manifold, then constraints.
  // The centres are 0.999 apart, a slight overlap that gives two points. The reference returned
  // points into the solver, so it is good only until the solver is initialised again. Call it once
  // per object: it adds new bodies and takes the first contact in the world's list.
  KpContactConstraint& prepare(double approachSpeed, double restitutionA, double restitutionB, double frictionA,
                               double frictionB) {
    KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
    KpFixture* gf = t.box(ground, 2, 0.5, 0, frictionA);
    gf->setRestitution(restitutionA);
    box = t.body(KpBody::kp_dynamicBody, 0, 0.999);
    KpFixture* bf = t.box(box, 0.5, 0.5, 1, frictionB);
    bf->setRestitution(restitutionB);
    box->setLinearVelocity(KpVec2(0, -approachSpeed));
    t.world.m_contactManager.findNewContacts();
    contact = t.world.getContactList();
    // Fills in the manifold. Without this update the contact has no points from which to build
    // constraints.
    contact->update(&KpContactListener::kp_defaultListener);
    std::vector<KpContact*> contacts{contact};
    KpTimeStep step;
    step.dt = 0.01;
    step.inv_dt = 100;
    step.velocityIterations = 3;
    step.positionIterations = 3;
    step.warmStarting = true;
    solver.initialize(step, contacts, 1, nullptr);
    return solver.m_constraints[0];
  }
  // gtest leaves this function pure virtual. Giving it an empty body makes the class concrete, so
  // a test can create further instances of its own.
  void TestBody() override {}
  TestWorld t{0, 0};
  KpContactSolver solver;
  KpBody* box = nullptr;
  KpContact* contact = nullptr;
};

TEST_F(SolverTest, RestitutionAppliesOnlyAboveTheVelocityThreshold) {
  struct Case {
    double speed, restitution, bias;
  };
  // An approach speed of exactly 1 doesn't bounce yet. At 1.0001 the bias is 0.5 * 1.0001 =
  // 0.50005. Without restitution the bias is 0 at any speed.
  const Case cases[] = {{1.0, 0.5, 0.0}, {1.0001, 0.5, 0.50005}, {3.0, 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // Each row needs its own world, since bodies and contacts from an earlier row would still be
    // there.
    SolverTest fresh;
    KpContactConstraint& cc = fresh.prepare(c.speed, 0, c.restitution, 0.2, 0.2);
    ASSERT_EQ(cc.pointCount, 2);
    EXPECT_NEAR(cc.points[0].velocityBias, c.bias, 1e-12);
    EXPECT_NEAR(cc.points[1].velocityBias, c.bias, 1e-12);
  }
}

TEST_F(SolverTest, MixingRules) {
  KpContactConstraint& cc = prepare(0, 0.8, 0, 0.25, 1.0);
  // sqrt(0.25 * 1.0) = 0.5 for friction, and the larger of 0.8 and 0 for restitution.
  EXPECT_DOUBLE_EQ(cc.friction, 0.5);
  EXPECT_DOUBLE_EQ(cc.restitution, 0.8);
}

TEST_F(SolverTest, RestingBoxUsesBothPointsAndClampsFriction) {
  KpContactConstraint& cc = prepare(0.1, 0, 0, 0.2, 0.2);
  // Adds a sideways speed of 3 after the constraints were prepared, so that friction has something
  // to work against while the box still presses down.
  box->setLinearVelocity(KpVec2(3, -0.1));
  solver.initVelocityConstraints(KpTimeStep());
  solver.solveVelocityConstraints();
  ASSERT_EQ(cc.pointCount, 2);
  EXPECT_GT(cc.points[0].normalImpulse, 0.0);
  EXPECT_GT(cc.points[1].normalImpulse, 0.0);
  for (const auto& p : cc.points) {
    // Friction may not exceed the coefficient, here sqrt(0.2 * 0.2) = 0.2, times the normal
    // impulse of the same point. The small allowance covers rounding.
    EXPECT_LE(std::fabs(p.tangentImpulse), cc.friction * p.normalImpulse + 1e-12);
  }
  // Copies the impulses from the constraints back into the manifold, where the next contact update
  // finds them for carrying over.
  solver.finalizeVelocityConstraints();
  EXPECT_EQ(contact->getManifold()->m_points[0].m_normalImpulse, cc.points[0].normalImpulse);
}

TEST_F(SolverTest, PositionCorrectionReportsDeepOverlap) {
  prepare(0, 0, 0, 0.2, 0.2);
  // Sunk 0.0075 beyond the combined skin: not yet acceptable.
  box->m_sweep.c.set(0, 1.0 + 0.01 - 0.0075 - 1e-9);
  // The test moves only the sweep centre, so the transform must be brought up to date before the
  // solver measures the overlap.
  box->synchronizeTransform();
  // False reports that the overlap was deeper than accepted, which tells the caller that another
  // pass is needed.
  EXPECT_FALSE(solver.solvePositionConstraints(KpSettings::kp_contactBaumgarte));
  // Within the linear slop: accepted and left alone.
  box->m_sweep.c.set(0, 1.0 + 0.01 - 0.004);
  box->synchronizeTransform();
  const double before = box->m_sweep.c.y;
  EXPECT_TRUE(solver.solvePositionConstraints(KpSettings::kp_contactBaumgarte));
  // Exact equality shows that nothing was corrected: the depth here is 0.004, and leaving such
  // small overlaps in place keeps resting contacts from flickering on and off.
  EXPECT_EQ(box->m_sweep.c.y, before);
}

}  // namespace
}  // namespace physics
