// One solver call at a time on each joint kind: the values the set-up computes, the limit
// states at their exact thresholds, the caps, and degenerate bodies that must stay finite.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "joints_support.h"
#include "physics/common/KpSettings.h"
#include "physics/dynamics/joints/KpDistanceJoint.h"
#include "physics/dynamics/joints/KpFrictionJoint.h"
#include "physics/dynamics/joints/KpGearJoint.h"
#include "physics/dynamics/joints/KpLineJoint.h"
#include "physics/dynamics/joints/KpMouseJoint.h"
#include "physics/dynamics/joints/KpPrismaticJoint.h"
#include "physics/dynamics/joints/KpPulleyJoint.h"
#include "physics/dynamics/joints/KpRevoluteJoint.h"
#include "physics/dynamics/joints/KpWeldJoint.h"

namespace physics {
namespace {

using testing::finiteBody;
using testing::stepOf;
using testing::TestWorld;
using testing::unitBox;

using testing::kAngularSlop;

TEST(KpDistanceJointTest, InitializeTakesTheLengthFromTheAnchors) {
  struct Case {
    KpVec2 anchorA, anchorB;
    double length;
  };
  const Case cases[] = {{KpVec2(0, 0), KpVec2(3, 4), 5},
                        {KpVec2(1, 1), KpVec2(1, 1), 0},
                        {KpVec2(-2, 0), KpVec2(2, 0), 4},
                        {KpVec2(0.5, -1), KpVec2(-0.5, 1), std::sqrt(5.0)}};
  for (const Case& c : cases) {
    TestWorld t;
    KpBody* a = unitBox(t, 0, 0);
    // With b turned by 0.5, its anchor has to survive the way into the local frame and back, which
    // is why the anchors below are compared with a small tolerance.
    KpBody* b = unitBox(t, 2, 1, KpBody::kp_dynamicBody, 0.5);
    KpDistanceJointDef def;
    // These two values are there to be wiped: initialize sets both back to 0, so a caller that
    // wants a spring must set them after initialize.
    def.frequencyHz = 3;
    def.dampingRatio = 0.5;
    def.initialize(a, b, c.anchorA, c.anchorB);
    EXPECT_DOUBLE_EQ(def.length, c.length);
    EXPECT_EQ(def.frequencyHz, 0.0);
    EXPECT_EQ(def.dampingRatio, 0.0);
    auto* j = static_cast<KpDistanceJoint*>(t.world.createJoint(def));
    EXPECT_NEAR(j->getAnchorA().x, c.anchorA.x, 1e-12);
    EXPECT_NEAR(j->getAnchorB().y, c.anchorB.y, 1e-12);
    EXPECT_DOUBLE_EQ(j->getLength(), c.length);
  }
}

TEST(KpDistanceJointTest, SpringAtOneHertzGetsItsSoftness) {
  TestWorld t;
  KpBody* ground = t.world.getGroundBody();
  KpBody* b = unitBox(t, 0, -2);  // mass 1, anchor at its centre: effective mass 1
  KpDistanceJointDef def;
  def.initialize(ground, b, KpVec2(0, 0), KpVec2(0, -2));
  def.frequencyHz = 1;
  auto* j = static_cast<KpDistanceJoint*>(t.world.createJoint(def));
  // The anchors are 2 apart, so a rest length of 1.5 gives a stretch of 0.5, which feeds the bias
  // below.
  j->setLength(1.5);
  j->initVelocityConstraints(stepOf(0.01));
  // The stiffness is mass * (2 pi)^2 = 39.48, and without damping the softness is 1 / (h * h *
  // stiffness) = 1 / (0.0001 * 39.48) = 253.3 for a step h of 0.01.
  const double gamma = 1 / (0.01 * 0.01 * 4 * KpSettings::kp_pi * KpSettings::kp_pi);
  EXPECT_NEAR(j->m_gamma, gamma, 1e-9);
  EXPECT_NEAR(j->m_gamma, 253.3, 0.05);
  // The softness is added to the inverse mass before inverting, so 1 / 254.3 is far below the
  // rigid value of 1. That is what makes the joint give way.
  EXPECT_NEAR(j->m_mass, 1 / (1 + gamma), 1e-12);
  // The bias is stretch * h * stiffness * softness. The last three multiply to 1 / h = 100, so it
  // comes to 0.5 * 100 = 50.
  EXPECT_NEAR(j->m_bias, 0.5 * 0.01 * 4 * KpSettings::kp_pi * KpSettings::kp_pi * gamma, 1e-9);
  const KpVec2 before = b->m_sweep.c;
  EXPECT_TRUE(j->solvePositionConstraints(0.2));  // a spring does not correct positions
  EXPECT_EQ(b->m_sweep.c.x, before.x);
  EXPECT_EQ(b->m_sweep.c.y, before.y);
}

TEST(KpDistanceJointTest, RigidPositionStepClampsAndReportsTheSlop) {
  struct Case {
    double stretch;
    bool done;
  };
  for (const Case c : {Case{1.0, false}, Case{0.0049, true}, Case{0.006, false}, Case{0.0, true}}) {
    SCOPED_TRACE(c.stretch);
    TestWorld t;
    KpBody* ground = t.world.getGroundBody();
    KpBody* b = unitBox(t, 0, -2 - c.stretch);
    KpDistanceJointDef def;
    def.initialize(ground, b, KpVec2(0, 0), KpVec2(0, -2 - c.stretch));
    // Overrides the length that initialize took from the anchors, so the joint starts exactly
    // c.stretch too long.
    def.length = 2;
    auto* j = static_cast<KpDistanceJoint*>(t.world.createJoint(def));
    // The set-up computes the effective mass that the position step multiplies its error by, so it
    // has to run first.
    j->initVelocityConstraints(stepOf(0.01));
    const double y0 = b->m_sweep.c.y;
    // The result reports the error found before the correction. A stretch of 0.006 is removed
    // completely and still returns false, while 0.0049 returns true although the body is moved as
    // well.
    EXPECT_EQ(j->solvePositionConstraints(0.2), c.done);
    EXPECT_NEAR(b->m_sweep.c.y - y0, std::min(c.stretch, 0.2), 1e-9);  // at most 0.2 per iteration
  }
}

TEST(KpDistanceJointTest, CoincidentAnchorsAndMasslessBodiesApplyNothing) {
  TestWorld t;
  KpBody* ground = t.world.getGroundBody();
  KpBody* wall = t.body(KpBody::kp_staticBody, 4, 0);
  KpBody* b = unitBox(t, 0, 0);
  b->setLinearVelocity(KpVec2(1, 2));
  KpDistanceJointDef close;
  // At 0.001 apart the anchors are closer than the slop, so the set-up uses a zero direction
  // instead of dividing by a tiny length. The solver then has nothing to push along, and the
  // velocity of b stays as it was.
  close.initialize(ground, b, KpVec2(0, 0), KpVec2(0.001, 0));
  auto* j = static_cast<KpDistanceJoint*>(t.world.createJoint(close));
  j->initVelocityConstraints(stepOf(0.01, false));
  j->solveVelocityConstraints(stepOf(0.01, false));
  EXPECT_EQ(j->m_u.x, 0.0);
  EXPECT_EQ(b->m_linearVelocity.x, 1.0);
  EXPECT_EQ(j->getReactionTorque(60), 0.0);

  KpDistanceJointDef spring;
  // Neither the ground nor the wall can move, so the sum of inverse masses is 0. Inverting it, or
  // the softness built from it, would give infinity; the set-up has to leave 0 instead.
  spring.initialize(ground, wall, KpVec2(0, 0), KpVec2(4, 0));
  spring.frequencyHz = 2;
  spring.dampingRatio = 1;
  auto* s = static_cast<KpDistanceJoint*>(t.world.createJoint(spring));
  s->initVelocityConstraints(stepOf(0.01));
  EXPECT_EQ(s->m_mass, 0.0);
  EXPECT_EQ(s->m_gamma, 0.0);
  EXPECT_EQ(s->m_bias, 0.0);
}

TEST(KpWeldJointTest, KeepsTheRelativeAngleAndPassesExactlyAtTheSlops) {
  TestWorld t;
  KpBody* a = unitBox(t, 0, 0, KpBody::kp_dynamicBody, 0.5);
  KpBody* b = unitBox(t, 1, 0, KpBody::kp_dynamicBody, 0.2);
  KpWeldJointDef def;
  def.initialize(a, b, KpVec2(0.5, 0));
  // The angle of b minus the angle of a: 0.2 - 0.5 = -0.3. The order matters for the sign.
  EXPECT_DOUBLE_EQ(def.referenceAngle, 0.2 - 0.5);
  auto* j = static_cast<KpWeldJoint*>(t.world.createJoint(def));
  const KpVec2 c = b->m_sweep.c;
  EXPECT_TRUE(j->solvePositionConstraints(0.2));
  EXPECT_NEAR(b->m_sweep.c.x, c.x, 1e-12);

  // Lowering the reference makes the current relative angle too large by that amount. The
  // comparison with the slop includes equality.
  j->m_referenceAngle -= kAngularSlop;  // an angular error of exactly the slop passes
  EXPECT_TRUE(j->solvePositionConstraints(0.2));
  // An error of 0.1 is well over the angular slop of about 0.035, so the step has to ask for
  // another iteration.
  j->m_referenceAngle -= 0.1;
  EXPECT_FALSE(j->solvePositionConstraints(0.2));

  j->m_impulse.set(1, 2, 3);
  // The second argument of stepOf is the warm-starting switch. When it is false, the set-up clears
  // the impulses kept from the step before.
  j->initVelocityConstraints(stepOf(0.01, false));
  EXPECT_EQ(j->m_impulse.z, 0.0);
  j->m_impulse.set(1, 2, 3);
  // Reactions are impulse times inverse step: z holds the angular part, 3 * 60 = 180, and y the
  // vertical one, 2 * 60 = 120.
  EXPECT_EQ(j->getReactionTorque(60), 180.0);
  EXPECT_EQ(j->getReactionForce(60).y, 120.0);
}

// A hinge from the ground to a unit box whose angle is set directly.
struct HingeRig {
  // The joint is created while the box is at angle 0, so the angle set afterwards is exactly the
  // joint angle, whatever the limits say.
  HingeRig(TestWorld& t, double lower, double upper, double angle) {
    b = unitBox(t, 0, 0);
    KpRevoluteJointDef def;
    def.initialize(t.world.getGroundBody(), b, KpVec2(0, 0));
    def.enableLimit = true;
    def.lowerAngle = lower;
    def.upperAngle = upper;
    j = static_cast<KpRevoluteJoint*>(t.world.createJoint(def));
    // Writing the sweep directly puts the box beyond a limit without a step that would push it
    // back. The transform has to be brought in line by hand, because the sweep alone does not
    // update it.
    b->m_sweep.a = angle;
    b->synchronizeTransform();
  }
  // The rig frees neither pointer. Both come from the TestWorld, which must outlive it.
  KpBody* b;
  KpRevoluteJoint* j;
};

TEST(KpRevoluteJointTest, LimitStateAtTheExactThresholds) {
  struct Case {
    const char* name;
    double lower, upper, angle;
    int32_t state;
  };
  // The first row is narrower than twice the slop (0.06 against 0.0698) and counts as equal limits
  // even with the angle far outside. At exactly twice the slop the limits are treated as separate.
  // Standing exactly on a limit already counts as being at it.
  const Case cases[] = {
      {"limits 0.06 apart", 0, 0.06, 0.5, KpJoint::e_equalLimits},
      {"limits exactly twice the slop apart", 0, 0.06981317007977318, 0.03, KpJoint::e_inactiveLimit},
      {"exactly at lower", -0.5, 0.5, -0.5, KpJoint::e_atLowerLimit},
      {"below lower", -0.5, 0.5, -0.6, KpJoint::e_atLowerLimit},
      {"exactly at upper", -0.5, 0.5, 0.5, KpJoint::e_atUpperLimit},
      {"above upper", -0.5, 0.5, 1.5, KpJoint::e_atUpperLimit},
      {"between", -0.5, 0.5, 0.25, KpJoint::e_inactiveLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t;
    HingeRig rig(t, c.lower, c.upper, c.angle);
    // The limit state is chosen in the set-up of the velocity step, so no solving is needed to
    // read it.
    rig.j->initVelocityConstraints(stepOf(0.01));
    EXPECT_EQ(rig.j->m_limitState, c.state);
    EXPECT_DOUBLE_EQ(rig.j->getJointAngle(), c.angle);
  }
}

TEST(KpRevoluteJointTest, LimitImpulseLivesOnlyWhileTheLimitActs) {
  TestWorld t;
  HingeRig rig(t, -0.5, 0.5, -0.5);
  KpRevoluteJoint* j = rig.j;
  // This first call moves the joint into the lower-limit state. Changing state clears the limit
  // impulse, so the value 2 is stored only afterwards; the next call finds the state unchanged and
  // keeps it.
  j->initVelocityConstraints(stepOf(0.01));
  j->m_impulse.z = 2;
  j->initVelocityConstraints(stepOf(0.01));  // still at the lower limit: kept
  EXPECT_EQ(j->m_impulse.z, 2.0);

  j->enableLimit(false);  // a limit switched off pushes no more
  // Taken after the kept impulse has already acted on the box. If the leftover 2 were applied once
  // more with the limit off, the speed would differ from this value.
  const double w = rig.b->m_angularVelocity;
  j->initVelocityConstraints(stepOf(0.01));
  EXPECT_EQ(j->m_limitState, KpJoint::e_inactiveLimit);
  EXPECT_EQ(j->m_impulse.z, 0.0);
  EXPECT_EQ(rig.b->m_angularVelocity, w);

  j->m_impulse.set(2, 4, 0);
  j->m_motorImpulse = 8;
  j->m_enableMotor = true;
  // The third argument is the ratio of this step to the last one. Stored impulses are scaled by
  // it, so at 0.5 the 2 becomes 1 and the motor's 8 becomes 4.
  j->initVelocityConstraints(stepOf(0.01, true, 0.5));
  EXPECT_EQ(j->m_impulse.x, 1.0);
  EXPECT_EQ(j->m_motorImpulse, 4.0);
  j->initVelocityConstraints(stepOf(0.01, false));
  EXPECT_EQ(j->m_impulse.x, 0.0);
  EXPECT_EQ(j->m_motorImpulse, 0.0);
}

TEST(KpRevoluteJointTest, NothingToTurnGivesNoMotorAndNoAngularCorrection) {
  TestWorld t;
  KpBody* b = unitBox(t, 0, 0);
  // The ground cannot turn either, so the sum of inverse inertias is 0 and the motor mass must be
  // left at 0 rather than inverted.
  b->setFixedRotation(true);
  KpRevoluteJointDef def;
  def.initialize(t.world.getGroundBody(), b, KpVec2(0, 0));
  def.enableLimit = true;
  // The angle is 0, so the lower limit is violated by 0.3. The position step has an error to
  // correct but no body that may turn, and the angle must stay 0.
  def.lowerAngle = 0.3;
  def.upperAngle = 1;
  def.enableMotor = true;
  def.maxMotorTorque = 100;
  auto* j = static_cast<KpRevoluteJoint*>(t.world.createJoint(def));
  b->setAngularVelocity(0);
  j->initVelocityConstraints(stepOf(0.01));
  EXPECT_EQ(j->m_motorMass, 0.0);
  j->solveVelocityConstraints(stepOf(0.01));
  EXPECT_EQ(j->m_motorImpulse, 0.0);
  j->solvePositionConstraints(0.2);
  EXPECT_EQ(b->m_sweep.a, 0.0);
  EXPECT_TRUE(finiteBody(b));
}

TEST(KpRevoluteJointTest, PositionStepMovesLargeSeparationsAsParticlesFirst) {
  struct Case {
    double separation;
    bool done;
  };
  for (const Case c : {Case{0.004, true}, Case{0.04, false}, Case{0.06, false}}) {
    SCOPED_TRACE(c.separation);
    TestWorld t;
    KpBody* a = unitBox(t, 0, 0);
    KpBody* b = unitBox(t, 0, 0);
    // With rotation locked on both bodies, translation is the only way to close the gap.
    a->setFixedRotation(true);
    b->setFixedRotation(true);
    KpRevoluteJointDef def;
    def.initialize(a, b, KpVec2(0, 0));
    auto* j = static_cast<KpRevoluteJoint*>(t.world.createJoint(def));
    b->m_sweep.c.x = c.separation;
    b->synchronizeTransform();
    // A gap of 0.004 lies within the slop and is reported as done, yet the bodies are still moved
    // together. A gap of 0.06 brings each of them to 0.03.
    EXPECT_EQ(j->solvePositionConstraints(0.2), c.done);
    // Equal masses meet in the middle, whichever path the correction took.
    EXPECT_NEAR(a->m_sweep.c.x, c.separation / 2, 1e-12);
    EXPECT_NEAR(b->m_sweep.c.x, c.separation / 2, 1e-12);
  }
}

TEST(KpRevoluteJointTest, OnlyTheMotorSpeedAndQueryWakeTheBodies) {
  TestWorld t;
  HingeRig rig(t, -1, 1, 0);
  // Asleep before the setters run, so one of the four that woke the box would show up in the check
  // below. The sliders behave differently: their setters do wake the bodies.
  rig.b->setAwake(false);
  rig.j->enableMotor(true);
  rig.j->setLimits(-2, 2);
  rig.j->setMaxMotorTorque(5);
  rig.j->enableLimit(true);
  EXPECT_FALSE(rig.b->isAwake());
  // No step has run, so the 5 is the cap set above and not a torque that was applied.
  EXPECT_EQ(rig.j->getMotorTorque(), 5.0);
  rig.j->setMotorSpeed(1);
  EXPECT_TRUE(rig.b->isAwake());
  rig.b->setAwake(false);
  // This query has a side effect: asking whether the motor is on wakes the bodies, so it is not
  // free to call on a resting scene.
  EXPECT_TRUE(rig.j->isMotorEnabled());
  EXPECT_TRUE(rig.b->isAwake());
}

// A slider from the ground to a unit box placed at a translation along the x axis.
template <class Def, class Joint>
Joint* slider(TestWorld& t, KpBody*& b, double lower, double upper, double translation) {
  // The body goes back through the reference and the joint is the result. Both template arguments
  // must name the same kind of joint, since the result is a static downcast.
  b = unitBox(t, 0, 0);
  Def def;
  def.initialize(t.world.getGroundBody(), b, KpVec2(0, 0), KpVec2(1, 0));
  def.enableLimit = true;
  def.lowerTranslation = lower;
  def.upperTranslation = upper;
  auto* j = static_cast<Joint*>(t.world.createJoint(def));
  // The box is moved after the joint has taken x = 0 as its origin, so c.x is the joint
  // translation. No step runs, so the box may stand outside its limits.
  b->m_sweep.c.x = translation;
  b->synchronizeTransform();
  return j;
}

TEST(KpLineJointTest, LimitStateAtTheExactThresholds) {
  struct Case {
    const char* name;
    double lower, upper, translation;
    int32_t state;
  };
  // The boundary between equal and separate limits is twice the slop, 0.01: a width of 0.009 is
  // equal, 0.01 is not. The values at the limits, such as 1.5, are exact in binary, so equality is
  // really tested. Both slider kinds go through the same rows, each in its own world.
  const Case cases[] = {
      {"limits 0.009 apart", 0, 0.009, 0.5, KpJoint::e_equalLimits},
      {"limits exactly 0.01 apart", 0, 0.01, 0.005, KpJoint::e_inactiveLimit},
      {"exactly at lower", 1.5, 3, 1.5, KpJoint::e_atLowerLimit},
      {"exactly at upper", -1, 1.5, 1.5, KpJoint::e_atUpperLimit},
      {"between", -1, 1, 0.25, KpJoint::e_inactiveLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TestWorld t;
      KpBody* b = nullptr;
      auto* j = slider<KpLineJointDef, KpLineJoint>(t, b, c.lower, c.upper, c.translation);
      j->initVelocityConstraints(stepOf(0.01));
      EXPECT_EQ(j->m_limitState, c.state);
      EXPECT_DOUBLE_EQ(j->getJointTranslation(), c.translation);
    }
    {
      TestWorld t;
      KpBody* b = nullptr;
      auto* j = slider<KpPrismaticJointDef, KpPrismaticJoint>(t, b, c.lower, c.upper, c.translation);
      j->initVelocityConstraints(stepOf(0.01));
      EXPECT_EQ(j->m_limitState, c.state);
      EXPECT_DOUBLE_EQ(j->getJointTranslation(), c.translation);
    }
  }
}

TEST(KpLineJointTest, SwitchedOffLimitsOfBothSlidersPushNoMore) {
  {
    TestWorld t;
    KpBody* b = nullptr;
    auto* j = slider<KpLineJointDef, KpLineJoint>(t, b, 0, 1, -0.5);
    j->initVelocityConstraints(stepOf(0.01));
    // The line joint keeps its limit impulse in y; the prismatic joint below keeps it in z,
    // because its y holds the angular part. The body starts 0.5 below the lower limit, so the
    // limit is active when the value is stored.
    j->m_impulse.y = 2;
    j->m_enableLimit = false;
    j->initVelocityConstraints(stepOf(0.01));
    EXPECT_EQ(j->m_impulse.y, 0.0);
    // The box has mass 1, so an impulse of 2 still applied by the warm start would show as a speed
    // of 2 along the axis.
    EXPECT_EQ(b->m_linearVelocity.x, 0.0);
  }
  {
    TestWorld t;
    KpBody* b = nullptr;
    auto* j = slider<KpPrismaticJointDef, KpPrismaticJoint>(t, b, 0, 1, -0.5);
    j->initVelocityConstraints(stepOf(0.01));
    j->m_impulse.z = 2;
    j->m_enableLimit = false;
    j->initVelocityConstraints(stepOf(0.01));
    EXPECT_EQ(j->m_impulse.z, 0.0);
    EXPECT_EQ(b->m_linearVelocity.x, 0.0);
  }
}

TEST(KpLineJointTest, PositionCorrectionAtTheLimitsKeepsInsideTheSlop) {
  struct Case {
    const char* name;
    double translation;
    double moved;  // the correction along the axis
    bool done;
  };
  // Limits 0 and 1; the ground does not move, so body B takes the whole correction.
  const Case cases[] = {{"penetrating the lower limit by 0.001", -0.001, 0, true},
                        {"overshooting the upper limit by 0.001", 1.001, -0.006, true},
                        {"0.5 beyond the upper limit", 1.5, -0.2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t;
    KpBody* b = nullptr;
    auto* j = slider<KpLineJointDef, KpLineJoint>(t, b, 0, 1, c.translation);
    j->initVelocityConstraints(stepOf(0.01));
    EXPECT_EQ(j->solvePositionConstraints(0.2), c.done);
    // At -0.001 the error is within the slop and the body is left alone. At 1.001 it is drawn back
    // by 0.006 to 0.995, a slop inside the limit. At 1.5 the correction is capped at 0.2, the body
    // stops at 1.3 and the step reports that it is not done.
    EXPECT_NEAR(b->m_sweep.c.x - c.translation, c.moved, 1e-9);
  }
}

TEST(KpLineJointTest, MotorImpulseStaysWithinItsForce) {
  TestWorld t;
  KpBody* b = nullptr;
  auto* j = slider<KpLineJointDef, KpLineJoint>(t, b, 0, 0, 0);
  // The helper sets both limits to 0, which would lock the slide, so the limit is turned off to
  // let the motor act.
  j->enableLimit(false);
  j->enableMotor(true);
  j->setMotorSpeed(100);
  for (double force : {0.0, 50.0}) {
    SCOPED_TRACE(force);
    j->setMaxMotorForce(force);
    b->setLinearVelocity(KpVec2(0, 0));
    // Starting without the kept impulses clears what the motor gathered in the previous round, so
    // each force is measured from 0.
    j->initVelocityConstraints(stepOf(0.01, false));
    // The cap holds for the accumulated impulse, not for each iteration: at force 50 three
    // iterations still add up to 0.01 * 50 = 0.5, not 1.5. The target speed of 100 is out of
    // reach, so the cap is what decides.
    for (int i = 0; i < 3; ++i) j->solveVelocityConstraints(stepOf(0.01));
    EXPECT_LE(std::abs(j->getMotorForce()), 0.01 * force + 1e-15);
    EXPECT_NEAR(b->m_linearVelocity.x, 0.01 * force, 1e-12);  // mass 1
  }
  // Limits in the wrong order are neither swapped nor refused, so keeping lower below upper is up
  // to the caller.
  j->setLimits(1, -1);  // taken as given
  EXPECT_EQ(j->getLowerLimit(), 1.0);
  EXPECT_EQ(j->getUpperLimit(), -1.0);
}

TEST(KpLineJointTest, SettersWakeTheBodiesAndGettersDoNot) {
  TestWorld t;
  KpBody* b = nullptr;
  auto* j = slider<KpLineJointDef, KpLineJoint>(t, b, 0, 1, 0);
  const std::function<void()> setters[] = {[&] { j->enableLimit(true); }, [&] { j->setLimits(0, 2); },
                                           [&] { j->enableMotor(true); }, [&] { j->setMotorSpeed(1); },
                                           [&] { j->setMaxMotorForce(2); }};
  for (const auto& set : setters) {
    // Put back to sleep before each setter, or the first one that wakes the box would hide the
    // others.
    b->setAwake(false);
    set();
    EXPECT_TRUE(b->isAwake());
  }
  b->setAwake(false);
  (void)j->isLimitEnabled();
  (void)j->isMotorEnabled();
  (void)j->getMaxMotorForce();
  EXPECT_FALSE(b->isAwake());
}

TEST(KpPrismaticJointTest, MotorForceAndReactions) {
  TestWorld t;
  KpBody* b = nullptr;
  auto* j = slider<KpPrismaticJointDef, KpPrismaticJoint>(t, b, 0, 0, 0);
  j->enableLimit(false);
  j->initVelocityConstraints(stepOf(0.01));
  j->solveVelocityConstraints(stepOf(0.01));
  // The joint has already been through a solve with the motor off, so this shows that an idle
  // motor gathers nothing.
  EXPECT_EQ(j->getMotorForce(), 0.0);
  j->enableMotor(true);
  j->setMotorSpeed(-100);
  j->setMaxMotorForce(20);
  j->initVelocityConstraints(stepOf(0.01));
  j->solveVelocityConstraints(stepOf(0.01));
  // The value returned is the accumulated impulse, capped at 0.01 * 20 = 0.2 and negative like the
  // motor speed. The reaction force multiplies it by the inverse step, -0.2 * 100 = -20.
  EXPECT_NEAR(j->getMotorForce(), -0.2, 1e-12);
  EXPECT_NEAR(j->getReactionForce(100).x, -20, 1e-9);
  // The y component is the angular impulse, so the torque is 0.25 * 60 = 15.
  j->m_impulse.y = 0.25;
  EXPECT_EQ(j->getReactionTorque(60), 15.0);
}

TEST(KpPulleyJointTest, ConstantsAndLargestLengths) {
  struct Case {
    const char* name;
    double ratio;
    double lengthA, lengthB, maxA, maxB;
  };
  // Anchor A 5 below ground anchor A, anchor B 3 below ground anchor B.
  const Case cases[] = {{"ratio 2", 2, 5, 3, 7, 4.5}, {"ratio 1", 1, 5, 3, 6, 6}, {"ratio 0.5", 0.5, 5, 3, 5.5, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t;
    KpBody* a = unitBox(t, 0, 5);
    KpBody* b = unitBox(t, 5, 7);
    KpPulleyJointDef def;
    // Each side keeps a shortest length of 2, which bounds the other. With ratio 2 the constant is
    // 5 + 2 * 3 = 11, so A may reach 11 - 2 * 2 = 7 and B (11 - 2) / 2 = 4.5. With ratio 0.5 the
    // constant is 6.5, giving 5.5 and 9.
    def.initialize(a, b, KpVec2(0, 10), KpVec2(5, 10), KpVec2(0, 5), KpVec2(5, 7), c.ratio);
    EXPECT_DOUBLE_EQ(def.lengthA, c.lengthA);
    EXPECT_DOUBLE_EQ(def.lengthB, c.lengthB);
    EXPECT_DOUBLE_EQ(def.maxLengthA, c.maxA);
    EXPECT_DOUBLE_EQ(def.maxLengthB, c.maxB);
    auto* j = static_cast<KpPulleyJoint*>(t.world.createJoint(def));
    EXPECT_DOUBLE_EQ(j->m_constant, c.lengthA + c.ratio * c.lengthB);
    EXPECT_DOUBLE_EQ(j->m_maxLength1, c.maxA);
    EXPECT_DOUBLE_EQ(j->m_maxLength2, c.maxB);
    EXPECT_DOUBLE_EQ(j->getLength1(), c.lengthA);
    EXPECT_DOUBLE_EQ(j->getLength2(), c.lengthB);
    EXPECT_EQ(j->getGroundAnchorA().y, 10.0);
    EXPECT_EQ(j->getGroundAnchorB().x, 5.0);
  }
}

TEST(KpPulleyJointTest, LargestLengthsAreBoundedByTheRope) {
  struct Case {
    double maxLengthA;
    double expected;
  };
  // lengthA 5, lengthB 3, ratio 2: the constant is 11 and side A never exceeds 11 - 2 * 2.
  for (const Case c : {Case{100, 7}, Case{6, 6}, Case{0, 0}}) {
    SCOPED_TRACE(c.maxLengthA);
    TestWorld t;
    // Filled in by hand instead of through initialize, so the largest lengths are whatever the
    // caller chose and the joint itself has to bound them.
    KpPulleyJointDef def;
    def.bodyA = unitBox(t, 0, 5);
    def.bodyB = unitBox(t, 5, 7);
    def.lengthA = 5;
    def.lengthB = 3;
    def.ratio = 2;
    def.maxLengthA = c.maxLengthA;
    def.maxLengthB = 100;
    auto* j = static_cast<KpPulleyJoint*>(t.world.createJoint(def));
    // The smaller of the requested length and the bound is kept: 100 is cut to 7, while 6 and 0
    // pass unchanged. Side B asks for 100 and gets (11 - 2) / 2 = 4.5.
    EXPECT_EQ(j->m_maxLength1, c.expected);
    EXPECT_EQ(j->m_maxLength2, 4.5);
  }
}

TEST(KpPulleyJointTest, RatiosOfZeroOrLessAreRefused) {
  for (double ratio : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
    SCOPED_TRACE(ratio);
    TestWorld t;
    KpBody* a = unitBox(t, 0, 5);
    KpBody* b = unitBox(t, 5, 7);
    KpPulleyJointDef def;
    def.initialize(a, b, KpVec2(0, 10), KpVec2(5, 10), KpVec2(0, 5), KpVec2(5, 7), ratio);
    // NaN and infinity make this comparison false, so finite lengths are demanded only for 0 and
    // -1. At 0 the largest length of B would otherwise be a division by zero.
    if (ratio <= 0) {
      EXPECT_TRUE(std::isfinite(def.maxLengthA));
      EXPECT_TRUE(std::isfinite(def.maxLengthB));
    }
    try {
      t.world.createJoint(def);
      // Reached only if createJoint returned, that is, if the bad ratio was accepted.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Assertion Failed");
    }
    // A refused joint must leave no trace: it is neither counted in the world nor linked to body
    // a.
    EXPECT_EQ(t.world.getJointCount(), 0);
    EXPECT_EQ(a->getJointList(), nullptr);
  }
}

TEST(KpPulleyJointTest, SidesWithNothingToMoveStayFinite) {
  struct Case {
    const char* name;
    int32_t typeA, typeB;
  };
  const Case cases[] = {{"static side A", KpBody::kp_staticBody, KpBody::kp_dynamicBody},
                        {"kinematic side B", KpBody::kp_dynamicBody, KpBody::kp_kinematicBody},
                        {"both static", KpBody::kp_staticBody, KpBody::kp_staticBody}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t;
    KpBody* a = unitBox(t, 0, 5, c.typeA);
    KpBody* b = unitBox(t, 5, 7, c.typeB);
    KpPulleyJointDef def;
    def.initialize(a, b, KpVec2(0, 10), KpVec2(5, 10), KpVec2(0, 5), KpVec2(5, 7), 2);
    def.maxLengthA = 0;  // side A taut in every step
    def.maxLengthB = 0;
    auto* j = static_cast<KpPulleyJoint*>(t.world.createJoint(def));
    // The solver is called directly in the order a step uses: set-up, velocities, positions. A
    // side that cannot move has an inverse mass of 0, so each effective mass below would be
    // infinite if it were inverted without a check.
    for (int i = 0; i < 3; ++i) {
      j->initVelocityConstraints(stepOf(0.01));
      j->solveVelocityConstraints(stepOf(0.01));
      j->solvePositionConstraints(0.2);
    }
    EXPECT_TRUE(std::isfinite(j->m_limitMass1));
    EXPECT_TRUE(std::isfinite(j->m_limitMass2));
    EXPECT_TRUE(std::isfinite(j->m_pulleyMass));
    EXPECT_TRUE(finiteBody(a));
    EXPECT_TRUE(finiteBody(b));
    // The same joint then goes through whole world steps, where contacts and integration could
    // spread a bad number.
    t.run(50);
    EXPECT_TRUE(finiteBody(a));
    EXPECT_TRUE(finiteBody(b));
  }
}

TEST(KpPulleyJointTest, SlackRopeAppliesNothingAndOverstretchIsStrict) {
  TestWorld t;
  KpBody* a = unitBox(t, 0, 5);
  KpBody* b = unitBox(t, 5, 7);
  KpPulleyJointDef def;
  def.initialize(a, b, KpVec2(0, 10), KpVec2(5, 10), KpVec2(0, 5), KpVec2(5, 7), 1);
  auto* j = static_cast<KpPulleyJoint*>(t.world.createJoint(def));
  // The rope in use is 5 + 3 = 8 long, so raising the constant to 9 leaves 1 of slack. The impulse
  // of 3 is a leftover that must be dropped, not applied.
  j->m_constant += 1;  // slack
  j->m_impulse = 3;
  j->initVelocityConstraints(stepOf(0.01));
  EXPECT_EQ(j->m_state, KpJoint::e_inactiveLimit);
  EXPECT_EQ(j->m_impulse, 0.0);
  EXPECT_EQ(j->getReactionTorque(100), 0.0);

  struct Case {
    double overstretch;
    bool done;
  };
  for (const Case c : {Case{0.004, true}, Case{0.00501, false}}) {
    SCOPED_TRACE(c.overstretch);
    // The lengths add up to 8, so this constant makes the rope exactly c.overstretch too long,
    // which puts it in the taut state. The slop of 0.005 lies between the two rows.
    j->m_constant = 8 - c.overstretch;
    // Far above the actual lengths of 5 and 3, so the limits of the single sides stay out of the
    // result.
    j->m_maxLength1 = j->m_maxLength2 = 100;
    // The position step of the previous round moved both bodies, so they are put back before the
    // next one; otherwise the overstretch would not be the one in the row.
    a->m_sweep.c.set(0, 5);
    a->synchronizeTransform();
    b->m_sweep.c.set(5, 7);
    b->synchronizeTransform();
    j->initVelocityConstraints(stepOf(0.01, false));
    EXPECT_EQ(j->m_state, KpJoint::e_atUpperLimit);
    EXPECT_EQ(j->solvePositionConstraints(0.2), c.done);
  }
}

TEST(KpGearJointTest, JacobianOfAHingeAndASlider) {
  TestWorld t;
  KpBody* ground = t.world.getGroundBody();
  KpBody* wheel = unitBox(t, 0, 0);
  KpBody* cart = unitBox(t, 4, 1);
  KpRevoluteJointDef r;
  r.initialize(ground, wheel, KpVec2(0, 0));
  auto* hinge = static_cast<KpRevoluteJoint*>(t.world.createJoint(r));
  KpPrismaticJointDef p;
  // The anchor is 0.5 above the centre of the cart. That arm gives the gear an angular term on the
  // cart, where an anchor at the centre would give 0.
  p.initialize(ground, cart, KpVec2(4, 1.5), KpVec2(1, 0));
  auto* rail = static_cast<KpPrismaticJoint*>(t.world.createJoint(p));
  KpGearJointDef g;
  g.bodyA = wheel;
  g.bodyB = cart;
  g.joint1 = hinge;
  g.joint2 = rail;
  g.ratio = 2;
  auto* gear = static_cast<KpGearJoint*>(t.world.createJoint(g));
  EXPECT_EQ(gear->getReactionForce(60).x, 0.0);
  EXPECT_EQ(gear->getReactionTorque(60), 0.0);
  gear->initVelocityConstraints(stepOf(0.01));
  EXPECT_EQ(gear->m_J.linearA.x, 0.0);
  // The wheel side is a hinge, so it has no linear part and its angular part is -1, without the
  // ratio. The ratio scales only the second joint.
  EXPECT_EQ(gear->m_J.angularA, -1.0);
  EXPECT_EQ(gear->m_J.linearB.x, -2.0);  // -ratio * the rail's axis
  EXPECT_EQ(gear->m_J.linearB.y, 0.0);
  // The cross product is 0 * 0 - 0.5 * 1 = -0.5, and -2 * -0.5 = 1.
  EXPECT_DOUBLE_EQ(gear->m_J.angularB, 1.0);  // -ratio * cross((0, 0.5), (1, 0))
  // Changing the ratio does not recompute the constant, which stays as it was at creation.
  gear->setRatio(3);
  EXPECT_EQ(gear->m_constant, 0.0);
  cart->m_sweep.c.x += 1;
  EXPECT_TRUE(gear->solvePositionConstraints(0.2));  // never holds the island back
}

TEST(KpMouseJointTest, CapsTheImpulseAndDampsTheSpin) {
  struct Case {
    const char* name;
    double maxForce, frequencyHz;
    double maxImpulse;
  };
  const Case cases[] = {{"no force", 0, 5, 0}, {"force 100", 100, 5, 1}, {"no spring", 100, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t(0, 0);
    KpBody* b = unitBox(t, 0, 0);
    b->setAngularVelocity(1);
    KpMouseJointDef def;
    def.bodyA = t.world.getGroundBody();
    def.bodyB = b;
    // The target at creation fixes the point of b that is held. Moving the target afterwards moves
    // the goal, not the grip.
    def.target.set(0.25, 0);
    def.maxForce = c.maxForce;
    def.frequencyHz = c.frequencyHz;
    auto* j = static_cast<KpMouseJoint*>(t.world.createJoint(def));
    // About 94 away, so the pull wanted by the spring is far beyond the cap and the cap decides
    // the result.
    KpVec2 far(50, 80);
    j->setTarget(far);
    j->initVelocityConstraints(stepOf(0.01, false));
    // Each set-up takes 2 percent off the spin, 1 * 0.98. Warm starting is off, so no stored
    // impulse can change the value as well.
    EXPECT_DOUBLE_EQ(b->m_angularVelocity, 0.98);
    // Without a frequency there is no stiffness, so the factor that turns distance into velocity
    // must be 0 and not the result of a division by zero.
    if (c.frequencyHz == 0) {
      EXPECT_EQ(j->m_beta, 0.0);
    }
    for (int i = 0; i < 3; ++i) {
      j->solveVelocityConstraints(stepOf(0.01));
      // The accumulated impulse is capped at 0.01 * maxForce, so a force of 100 allows 1 in total
      // over the three iterations.
      EXPECT_LE(j->m_impulse.length(), c.maxImpulse + 1e-12);
    }
    EXPECT_TRUE(j->solvePositionConstraints(0.2));
    EXPECT_EQ(j->getReactionTorque(60), 0.0);
    EXPECT_TRUE(finiteBody(b));
  }
}

TEST(KpMouseJointTest, TargetWakesASleepingBodyAndItsAnchorFollowsTheBody) {
  TestWorld t(0, 0);
  KpBody* b = unitBox(t, 1, 2, KpBody::kp_dynamicBody, 0.5);
  KpMouseJointDef def;
  def.bodyA = t.world.getGroundBody();
  def.bodyB = b;
  def.target.set(1.25, 2.5);
  auto* j = static_cast<KpMouseJoint*>(t.world.createJoint(def));
  EXPECT_NEAR(j->getAnchorB().x, 1.25, 1e-12);
  EXPECT_NEAR(j->getAnchorB().y, 2.5, 1e-12);
  b->setAwake(false);
  j->setTarget(KpVec2(3, 3));
  EXPECT_TRUE(b->isAwake());
  // getTarget returns a reference into the joint: writing through it moves the target, and anchor
  // A, which is the target, follows.
  j->getTarget().set(4, 4);
  EXPECT_EQ(j->getAnchorA().x, 4.0);

  KpMouseJointDef noBody;
  // The held body is left unset, and creation throws instead of building a joint with nothing to
  // pull.
  noBody.bodyA = b;
  EXPECT_THROW(t.world.createJoint(noBody), std::runtime_error);
}

TEST(KpFrictionJointTest, ImpulseCaps) {
  struct Case {
    const char* name;
    double maxForce, maxTorque;
    bool fixedRotation;
    double linearCap, angularCap;
  };
  const Case cases[] = {{"no caps", 0, 0, false, 0, 0},
                        {"torque only", 0, 10, false, 0, 0.1},
                        {"force and torque", 50, 10, false, 0.5, 0.1},
                        {"bodies that cannot turn", 50, 10, true, 0.5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t(0, 0);
    KpBody* a = unitBox(t, 0, 0);
    KpBody* b = unitBox(t, 1, 0);
    a->setFixedRotation(c.fixedRotation);
    b->setFixedRotation(c.fixedRotation);
    KpFrictionJointDef def;
    def.initialize(a, b, KpVec2(0.5, 0));
    def.maxForce = c.maxForce;
    def.maxTorque = c.maxTorque;
    auto* j = static_cast<KpFrictionJoint*>(t.world.createJoint(def));
    EXPECT_NEAR(j->getAnchorA().x, 0.5, 1e-12);
    EXPECT_NEAR(j->getAnchorB().x, 0.5, 1e-12);
    // A relative speed of 50, which takes far more than the cap of 0.5 to stop, so the accumulated
    // impulse has to end exactly at the cap.
    b->setLinearVelocity(KpVec2(30, -40));
    if (!c.fixedRotation) b->setAngularVelocity(20);
    j->initVelocityConstraints(stepOf(0.01, false));
    for (int i = 0; i < 3; ++i) j->solveVelocityConstraints(stepOf(0.01));
    // Caps are 0.01 times force and torque: 50 gives 0.5 and 10 gives 0.1. Bodies that cannot turn
    // have no angular mass, so their angular impulse stays 0 whatever the torque.
    EXPECT_NEAR(j->m_linearImpulse.length(), c.linearCap, 1e-12);
    EXPECT_NEAR(std::abs(j->m_angularImpulse), c.angularCap, 1e-12);
    if (c.maxForce == 0 && c.maxTorque == 0) {
      EXPECT_EQ(b->m_linearVelocity.x, 30.0);
      EXPECT_EQ(b->m_angularVelocity, 20.0);
    }
    EXPECT_TRUE(j->solvePositionConstraints(0.2));
  }
}

TEST(KpFrictionJointTest, LinearCapIsACircle) {
  TestWorld t(0, 0);
  KpBody* a = unitBox(t, 0, 0);
  KpBody* b = unitBox(t, 1, 0);
  KpFrictionJointDef def;
  def.initialize(a, b, KpVec2(0.5, 0));
  def.maxForce = 100;
  auto* j = static_cast<KpFrictionJoint*>(t.world.createJoint(def));
  j->initVelocityConstraints(stepOf(0.01, false));
  // Stored after the set-up, which would have cleared it with warm starting off. Both bodies are
  // at rest, so the solve adds nothing and just clamps.
  j->m_linearImpulse.set(3, 4);
  j->solveVelocityConstraints(stepOf(0.01));
  // The length of (3, 4) is 5 and the cap is 0.01 * 100 = 1, so the vector is scaled by 1/5 and
  // keeps its direction. Capping each component separately would give (1, 1).
  EXPECT_NEAR(j->m_linearImpulse.x, 0.6, 1e-12);
  EXPECT_NEAR(j->m_linearImpulse.y, 0.8, 1e-12);
  j->m_angularImpulse = 0.02;
  EXPECT_NEAR(j->getReactionTorque(100), 2, 1e-12);
}

}  // namespace
}  // namespace physics
