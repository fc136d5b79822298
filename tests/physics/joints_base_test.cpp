// Joint base, definitions and factory: what a new definition holds, what the factory makes and
// refuses, and how the world links, unlinks and cascades joints.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "joints_support.h"
#include "physics/dynamics/KpDestructionListener.h"
#include "physics/dynamics/joints/KpDistanceJoint.h"
#include "physics/dynamics/joints/KpFrictionJoint.h"
#include "physics/dynamics/joints/KpGearJoint.h"
#include "physics/dynamics/joints/KpJacobian.h"
#include "physics/dynamics/joints/KpLineJoint.h"
#include "physics/dynamics/joints/KpMouseJoint.h"
#include "physics/dynamics/joints/KpPrismaticJoint.h"
#include "physics/dynamics/joints/KpPulleyJoint.h"
#include "physics/dynamics/joints/KpRevoluteJoint.h"
#include "physics/dynamics/joints/KpWeldJoint.h"

namespace physics {
namespace {

using testing::TestWorld;
using testing::unitBox;

// Hands back the message of whatever f throws, so a test can compare the text and not merely see
// that something was thrown. Only std::runtime_error and classes derived from it are caught; any
// other exception passes through and fails the calling test.
std::string thrownText(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// The type codes are written as plain numbers on purpose of the check: renumbering the joint kinds
// fails here even if the definitions and the enum still agree with each other. Exact equality is
// right for the doubles because defaults are assigned, not computed.
TEST(KpJointDefTest, NewDefinitionsCarryTheirTypeAndDefaults) {
  EXPECT_EQ(KpJointDef().type, KpJoint::e_unknownJoint);
  EXPECT_EQ(std::string(KpJointDef::CENTER), "center");

  KpDistanceJointDef distance;
  EXPECT_EQ(distance.type, 3);
  EXPECT_EQ(distance.length, 1.0);
  EXPECT_FALSE(distance.collideConnected);

  KpRevoluteJointDef revolute;
  EXPECT_EQ(revolute.type, 1);
  EXPECT_FALSE(revolute.enableLimit);
  EXPECT_FALSE(revolute.enableMotor);

  KpPrismaticJointDef prismatic;
  EXPECT_EQ(prismatic.type, 2);
  EXPECT_EQ(prismatic.localAxisA.x, 1.0);
  EXPECT_EQ(prismatic.localAxisA.y, 0.0);

  KpLineJointDef line;
  EXPECT_EQ(line.type, 7);
  EXPECT_EQ(line.localAxisA.x, 1.0);

  KpPulleyJointDef pulley;
  EXPECT_EQ(pulley.type, 4);
  EXPECT_TRUE(pulley.collideConnected);
  EXPECT_EQ(pulley.groundAnchorA.x, -1.0);
  EXPECT_EQ(pulley.groundAnchorB.y, 1.0);
  EXPECT_EQ(pulley.localAnchorB.x, 1.0);
  EXPECT_EQ(pulley.ratio, 1.0);

  KpMouseJointDef mouse;
  EXPECT_EQ(mouse.type, 5);
  EXPECT_EQ(mouse.frequencyHz, 5.0);
  // This holds only while the ratio is kept as a double; 0.7 has no exact binary form, so a float
  // field would widen to a different value.
  EXPECT_EQ(mouse.dampingRatio, 0.7);

  EXPECT_EQ(KpGearJointDef().type, 6);
  EXPECT_EQ(KpGearJointDef().ratio, 1.0);
  EXPECT_EQ(KpWeldJointDef().type, 8);
  EXPECT_EQ(KpFrictionJointDef().type, 9);
}

// Covers every code from 1 to 9 except the gear's 6, which needs two existing joints to refer to
// and is built by GearRig further down.
TEST(KpJointFactoryTest, MakesTheKindEachTypeNames) {
  TestWorld t;
  KpBody* a = unitBox(t, 0, 0);
  KpBody* b = unitBox(t, 2, 0);

  KpRevoluteJointDef revolute;
  revolute.initialize(a, b, KpVec2(1, 0));
  KpPrismaticJointDef prismatic;
  prismatic.initialize(a, b, KpVec2(1, 0), KpVec2(1, 0));
  KpDistanceJointDef distance;
  distance.initialize(a, b, KpVec2(0, 0), KpVec2(2, 0));
  KpPulleyJointDef pulley;
  pulley.initialize(a, b, KpVec2(0, 5), KpVec2(2, 5), KpVec2(0, 0), KpVec2(2, 0), 1);
  KpMouseJointDef mouse;
  // The mouse joint is set up by hand, with the world's ground body as body A and the box as body
  // B.
  mouse.bodyA = t.world.getGroundBody();
  mouse.bodyB = b;
  KpLineJointDef line;
  line.initialize(a, b, KpVec2(1, 0), KpVec2(1, 0));
  KpWeldJointDef weld;
  weld.initialize(a, b, KpVec2(1, 0));
  KpFrictionJointDef friction;
  friction.initialize(a, b, KpVec2(1, 0));

  // The list holds pointers to the base so that each definition keeps its own class. Storing
  // KpJointDef by value would slice them, and the factory makes nothing from a plain base
  // definition.
  const std::vector<const KpJointDef*> defs = {&revolute, &prismatic, &distance, &pulley, &mouse, &line, &weld, &friction};
  for (const KpJointDef* def : defs) {
    SCOPED_TRACE(def->type);
    // Calling the factory directly leaves ownership with the unique_ptr, so each joint is freed at
    // the end of its pass and the world never counts it.
    std::unique_ptr<KpJoint> j = KpJoint::create(*def, nullptr);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->getType(), def->type);
    EXPECT_EQ(j->getNext(), nullptr);
    EXPECT_EQ(j->m_edgeA.joint, nullptr);  // the factory links nothing
  }
  // Matching codes alone would not prove which class was built, so the cast checks the object
  // itself. The temporary owner lives until the end of the full expression, long enough for the
  // cast.
  EXPECT_NE(dynamic_cast<KpRevoluteJoint*>(KpJoint::create(revolute, nullptr).get()), nullptr);
  EXPECT_NE(dynamic_cast<KpFrictionJoint*>(KpJoint::create(friction, nullptr).get()), nullptr);
}

TEST(KpJointFactoryTest, UnknownTypesAndMismatchedClassesMakeNothingAndLinkNothing) {
  TestWorld t;
  KpBody* a = unitBox(t, 0, 0);
  KpBody* b = unitBox(t, 2, 0);
  // 0, 10 and -1 lie outside the known codes 1 to 9, while 3 and 7 belong to the distance and line
  // joints but are carried here by a base definition.
  for (int32_t type : {0, 10, -1, 3, 7}) {
    SCOPED_TRACE(type);
    KpJointDef plain;  // the base class: names no kind even under a known code
    plain.type = type;
    plain.bodyA = a;
    plain.bodyB = b;
    EXPECT_EQ(KpJoint::create(plain, nullptr), nullptr);
    // The world has to notice the null result before it counts or links; otherwise the count, the
    // world's list or a body's list checked below would change.
    EXPECT_EQ(t.world.createJoint(plain), nullptr);
    EXPECT_EQ(t.world.getJointCount(), 0);
    EXPECT_EQ(t.world.getJointList(), nullptr);
    EXPECT_EQ(a->getJointList(), nullptr);
    EXPECT_EQ(b->getJointList(), nullptr);
  }
  // The reverse mismatch: a proper distance definition whose code, 11, names no kind.
  KpDistanceJointDef wrongCode;
  wrongCode.initialize(a, b, KpVec2(0, 0), KpVec2(2, 0));
  wrongCode.type = 11;
  EXPECT_EQ(t.world.createJoint(wrongCode), nullptr);
  EXPECT_EQ(t.world.getJointCount(), 0);
}

TEST(KpJointFactoryTest, RefusedDefinitionsThrowAndLeaveTheWorldAlone) {
  TestWorld t;
  KpBody* a = unitBox(t, 0, 0);
  KpBody* b = unitBox(t, 2, 0);

  KpDistanceJointDef same;
  same.initialize(a, a, KpVec2(0, 0), KpVec2(1, 0));
  KpRevoluteJointDef noBodies;
  KpWeldJointDef oneBody;
  oneBody.bodyB = b;
  KpGearJointDef noJoints;
  noJoints.bodyA = a;
  noJoints.bodyB = b;
  KpDistanceJointDef distance;
  distance.initialize(a, b, KpVec2(0, 0), KpVec2(2, 0));
  // One valid joint is made first as a baseline. After each refusal the count must still be 1 and
  // this joint still the head and the only entry, which shows that the throw comes before any
  // linking.
  KpJoint* stick = t.world.createJoint(distance);
  // Both joint pointers are set, so this definition gets past the missing-joint check and is
  // refused for the kind of joint it names.
  KpGearJointDef gearOnStick;
  gearOnStick.bodyA = a;
  gearOnStick.bodyB = b;
  gearOnStick.joint1 = stick;
  gearOnStick.joint2 = stick;

  struct Case {
    const char* name;
    const KpJointDef* def;
    const char* error;
  };
  const Case cases[] = {{"same bodies", &same, "Assertion Failed"},
                        {"no bodies", &noBodies, "Assertion Failed"},
                        {"no body A", &oneBody, "Assertion Failed"},
                        {"gear without joints", &noJoints, "Assertion Failed"},
                        {"gear on a distance joint", &gearOnStick, "Invalid Cast"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(thrownText([&] { t.world.createJoint(*c.def); }), c.error);
    EXPECT_EQ(t.world.getJointCount(), 1);
    EXPECT_EQ(t.world.getJointList(), stick);
    EXPECT_EQ(stick->getNext(), nullptr);
  }
}

TEST(KpJointTest, WorldLinksJointsAndKeepsTheListWalkableAfterDestruction) {
  TestWorld t;
  KpBody* a = unitBox(t, 0, 0);
  KpBody* b = unitBox(t, 2, 0);
  KpDistanceJointDef def;
  def.initialize(a, b, KpVec2(0, 0), KpVec2(2, 0));
  def.ID = 42;
  // Both joints come from one definition and join the same two bodies, which is allowed. New
  // joints go in at the head, so the list reads second, first.
  KpJoint* first = t.world.createJoint(def);
  KpJoint* second = t.world.createJoint(def);
  EXPECT_EQ(first->ID, 0);  // the engine writes the id itself
  EXPECT_EQ(t.world.getJointList(), second);
  EXPECT_EQ(second->getNext(), first);
  EXPECT_EQ(first->m_edgeA.other, b);
  EXPECT_EQ(first->m_edgeB.other, a);
  // A body's list is made of edges stored inside the joints, hence the comparison with the address
  // of a member. It too puts the newest first.
  EXPECT_EQ(a->getJointList(), &second->m_edgeA);
  EXPECT_TRUE(first->isActive());
  // A joint counts as active only while its bodies are, so switching off one end is enough.
  b->setActive(false);
  EXPECT_FALSE(first->isActive());
  b->setActive(true);

  t.world.destroyJoint(second);
  // The destroyed joint is read here, so destroyJoint must leave both its storage and its next
  // link in place.
  EXPECT_EQ(second->getNext(), first);  // a clean-up walk goes on from a destroyed joint
  EXPECT_EQ(t.world.getJointList(), first);
  EXPECT_EQ(a->getJointList(), &first->m_edgeA);
  EXPECT_EQ(t.world.getJointCount(), 1);
}

TEST(KpJointTest, BaseJointAnswersNothing) {
  TestWorld t;
  KpBody* a = unitBox(t, 0, 0);
  KpBody* b = unitBox(t, 2, 0);
  KpJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  // Built directly, since the factory makes nothing from a base definition.
  KpJoint j(def);
  EXPECT_EQ(j.getAnchorA().x, 0.0);
  EXPECT_EQ(j.getReactionForce(60).y, 0.0);
  EXPECT_EQ(j.getReactionTorque(60), 0.0);
  EXPECT_FALSE(j.solvePositionConstraints(0.2));
  int data = 7;
  j.setUserData(&data);
  EXPECT_EQ(j.getUserData(), &data);
}

TEST(KpJacobianTest, ComputeIsTheRowTimesTheVelocities) {
  KpJacobian J;
  const KpVec2 x1(1, 2), x2(-3, 0.5);
  J.set(x1, 4, x2, -2);
  // The row equals the velocities, so the result is a sum of squares: 5 + 16 + 9.25 + 4 = 34.25.
  // Swapping the two angular terms would give 5 - 8 + 9.25 - 8 = -1.75.
  EXPECT_DOUBLE_EQ(J.compute(x1, 4, x2, -2), 1 + 4 + 16 + 9 + 0.25 + 4);
  J.setZero();
  EXPECT_EQ(J.compute(x1, 4, x2, -2), 0.0);
}

using testing::GoodbyeRecorder;

// Two wheels on hinges to the ground, coupled by a gear.
struct GearRig {
  // The hinges must be created before the gear, whose definition points at them. Each hinge has
  // the ground as body A and its wheel as body B, and the gear then joins the two wheels.
  explicit GearRig(TestWorld& t) {
    ground = t.world.getGroundBody();
    wheel1 = unitBox(t, 0, 0);
    wheel2 = unitBox(t, 3, 0);
    KpRevoluteJointDef r1;
    r1.initialize(ground, wheel1, KpVec2(0, 0));
    hinge1 = static_cast<KpRevoluteJoint*>(t.world.createJoint(r1));
    KpRevoluteJointDef r2;
    r2.initialize(ground, wheel2, KpVec2(3, 0));
    hinge2 = static_cast<KpRevoluteJoint*>(t.world.createJoint(r2));
    KpGearJointDef g;
    g.bodyA = wheel1;
    g.bodyB = wheel2;
    g.joint1 = hinge1;
    g.joint2 = hinge2;
    gear = static_cast<KpGearJoint*>(t.world.createJoint(g));
  }
  // Compares addresses only and never reads through j, so it can be asked about a joint that has
  // already been destroyed.
  static bool listed(const KpBody* b, const KpJoint* j) {
    for (const KpJointEdge* e = b->getJointList(); e != nullptr; e = e->next) {
      if (e->joint == j) return true;
    }
    return false;
  }
  KpBody* ground;
  KpBody* wheel1;
  KpBody* wheel2;
  KpRevoluteJoint* hinge1;
  KpRevoluteJoint* hinge2;
  KpGearJoint* gear;
};

// Either way three joints drop to one: destroying hinge1 takes the gear and leaves hinge2, while
// destroying wheel2 takes hinge2 and the gear and leaves hinge1.
TEST(KpGearJointTest, GoesWithEitherJointItCouples) {
  struct Case {
    const char* name;
    bool destroyBody;  // the second wheel instead of the first hinge
  };
  for (const Case c : {Case{"hinge destroyed", false}, Case{"wheel destroyed", true}}) {
    SCOPED_TRACE(c.name);
    TestWorld t(0, 0);
    GoodbyeRecorder goodbye;
    t.world.setDestructionListener(&goodbye);
    GearRig rig(t);
    ASSERT_NE(rig.gear, nullptr);
    EXPECT_EQ(t.world.getJointCount(), 3);
    if (c.destroyBody) {
      t.world.destroyBody(rig.wheel2);
    } else {
      t.world.destroyJoint(rig.hinge1);
    }
    EXPECT_EQ(t.world.getJointCount(), 1);
    for (KpJoint* j = t.world.getJointList(); j != nullptr; j = j->getNext()) EXPECT_NE(j, rig.gear);
    EXPECT_FALSE(GearRig::listed(rig.wheel1, rig.gear));
    EXPECT_FALSE(GearRig::listed(rig.wheel2, rig.gear));
    // The listener must hear about the gear even though the caller only named a hinge or a wheel.
    EXPECT_NE(std::find(goodbye.joints.begin(), goodbye.joints.end(), rig.gear), goodbye.joints.end());
    // wheel1 survives both cases, so it is set spinning to give the following steps something to
    // solve.
    rig.wheel1->setAngularVelocity(1);
    t.run(20);  // nothing reads the gone joint
    EXPECT_TRUE(testing::finiteBody(rig.wheel1));
  }
}

// The cascade runs one way, from a hinge to its gear: removing the gear takes the count from 3 to
// 2 only.
TEST(KpGearJointTest, DestroyedOnItsOwnLeavesTheJointsItCoupled) {
  TestWorld t(0, 0);
  GearRig rig(t);
  t.world.destroyJoint(rig.gear);
  EXPECT_EQ(t.world.getJointCount(), 2);
  // With the gear already gone, this hinge must take nothing else with it; a leftover link to the
  // gear could remove it a second time and upset the count.
  t.world.destroyJoint(rig.hinge2);
  EXPECT_EQ(t.world.getJointCount(), 1);
  EXPECT_EQ(t.world.getJointList(), rig.hinge1);
}

}  // namespace
}  // namespace physics
