// Joints in a stepping world: a hanging chain, sliders on turning bodies, limits and motors
// that hold, a gear that turns its second wheel, and every kind staying finite.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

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
using testing::TestWorld;
using testing::unitBox;

// Tolerances follow the engine's own setting; the solver tests accept an error of 0.0049 and
// reject 0.006, which fits a slop of 0.005.
constexpr double kSlop = KpSettings::kp_linearSlop;
using testing::kAngularSlop;

// Distance in world space between the two points that a hinge holds together. A perfect hinge
// gives 0, so whatever is returned here is pure joint error.
double gap(const KpJoint* j) {
  const KpVec2 a = j->getAnchorA();
  const KpVec2 b = j->getAnchorB();
  return std::hypot(b.x - a.x, b.y - a.y);
}

TEST(KpJointSceneTest, ChainOfTenHingedLinksHangsWithinTheSlop) {
  TestWorld t;
  KpBody* ground = t.world.getGroundBody();
  std::vector<KpJoint*> hinges;
  KpBody* previous = ground;
  // Link i is centred at x = i + 0.5 and hinged at x = i, halfway between its centre and the
  // previous link's. Hinge 3, for example, sits at x = 3 between the centres 2.5 and 3.5. The
  // first hinge ties the chain to the ground at (0, 20).
  for (int i = 0; i < 10; ++i) {
    // Links laid out horizontally from (0, 20): the chain falls and swings down.
    KpBody* link = t.body(KpBody::kp_dynamicBody, 0.5 + i, 20);
    t.box(link, 0.5, 0.125, 20, 0.2, nullptr, static_cast<int32_t>(i % 2));
    KpRevoluteJointDef def;
    def.initialize(previous, link, KpVec2(i, 20));
    hinges.push_back(t.world.createJoint(def));
    previous = link;
  }
  // The gaps are read once, after the whole run, so what is checked is the error left after the
  // swing and not the peak during it.
  t.run(1000);  // 10 s
  for (size_t i = 0; i < hinges.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(gap(hinges[i]), kSlop);
    EXPECT_TRUE(finiteBody(hinges[i]->getBodyB()));
  }
  // The last link starts at y = 20. In a chain hanging straight down its centre would be 9.5
  // lower, at 10.5, so the bound of 15 leaves room for a chain that is still swinging.
  EXPECT_LT(previous->getPosition().y, 15);  // it fell and hangs below its hinge
}

TEST(KpJointSceneTest, LineJointKeepsItsBodyOnTheLineWhileBothTurn) {
  TestWorld t(0, 0);
  KpBody* a = unitBox(t, 0, 0);
  KpBody* b = unitBox(t, 2, 0);
  KpLineJointDef def;
  // The anchor is the centre of b, and the axis is stored in the frame of a. As a turns, the line
  // turns with it.
  def.initialize(a, b, KpVec2(2, 0), KpVec2(1, 0));
  auto* j = static_cast<KpLineJoint*>(t.world.createJoint(def));
  a->setAngularVelocity(1);
  b->setAngularVelocity(-3);
  b->setLinearVelocity(KpVec2(0.5, 2));
  double worst = 0;
  // Stepping one at a time keeps the worst error of the whole motion; a single check at the end
  // would miss a joint that opened and closed again.
  for (int i = 0; i < 300; ++i) {
    t.run(1);
    const KpVec2 pA = a->getWorldPoint(j->m_localAnchor1);
    const KpVec2 pB = b->getWorldPoint(j->m_localAnchor2);
    const KpVec2 perp = a->getWorldVector(j->m_localYAxis1);
    // Projecting the separation of the anchors on the perpendicular drops the part along the axis,
    // which is free. With a unturned, a separation of (0.3, 0.002) counts as 0.002. The
    // perpendicular is read again after each step because it turns with a.
    worst = std::max(worst, std::abs((pB.x - pA.x) * perp.x + (pB.y - pA.y) * perp.y));
  }
  EXPECT_LE(worst, kSlop);
  // Nothing resists the relative rotation: the bodies turned apart.
  EXPECT_GT(std::abs(b->getAngle() - a->getAngle()), 1.0);
  // If a had not turned, the line would have stayed fixed in the world and the check above would
  // not cover a moving axis.
  EXPECT_GT(std::abs(a->getAngle()), 0.1);
  EXPECT_TRUE(finiteBody(a));
  EXPECT_TRUE(finiteBody(b));
}

TEST(KpJointSceneTest, LimitsHold) {
  struct Case {
    const char* name;
    // Creates the body and its joint in the given world, returns the joint and hands the body back
    // through the reference.
    std::function<KpJoint*(TestWorld&, KpBody*&)> build;
    // Reads the angle or translation through a downcast from the base pointer, so it must name the
    // same joint type that build creates in the same row; a mismatch is undefined behaviour.
    std::function<double(KpJoint*)> coordinate;
    double lower, upper, tolerance;
  };
  const Case cases[] = {
      {"hinge pendulum",
       [](TestWorld& t, KpBody*& b) {
         b = unitBox(t, 3, 0);
         KpRevoluteJointDef def;
         // The box hangs 3 to the right of the hinge, so gravity turns it clockwise, towards
         // negative angles and the lower limit.
         def.initialize(t.world.getGroundBody(), b, KpVec2(0, 0));
         def.enableLimit = true;
         def.lowerAngle = -0.25;
         def.upperAngle = 0.25;
         return t.world.createJoint(def);
       },
       [](KpJoint* j) { return static_cast<KpRevoluteJoint*>(j)->getJointAngle(); }, -0.25, 0.25, 2 * kAngularSlop},
      {"vertical slider under gravity",
       [](TestWorld& t, KpBody*& b) {
         b = unitBox(t, 0, 0);
         KpLineJointDef def;
         // The axis points up, so falling makes the translation negative and the lower limit is
         // the one that has to carry the weight.
         def.initialize(t.world.getGroundBody(), b, KpVec2(0, 0), KpVec2(0, 1));
         def.enableLimit = true;
         def.lowerTranslation = -1;
         def.upperTranslation = 1;
         return t.world.createJoint(def);
       },
       [](KpJoint* j) { return static_cast<KpLineJoint*>(j)->getJointTranslation(); }, -1, 1, 2 * kSlop},
      {"vertical prismatic under gravity",
       [](TestWorld& t, KpBody*& b) {
         b = unitBox(t, 0, 0);
         KpPrismaticJointDef def;
         def.initialize(t.world.getGroundBody(), b, KpVec2(0, 0), KpVec2(0, 1));
         def.enableLimit = true;
         // The range is lopsided, so a joint that swapped or mirrored its limits would let the
         // body fall to -2 and fail.
         def.lowerTranslation = -0.5;
         def.upperTranslation = 2;
         return t.world.createJoint(def);
       },
       [](KpJoint* j) { return static_cast<KpPrismaticJoint*>(j)->getJointTranslation(); }, -0.5, 2, 2 * kSlop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t;
    KpBody* b = nullptr;
    KpJoint* j = c.build(t, b);
    // Starting values far outside each range, so the first sample replaces both.
    double lowest = 1e9, highest = -1e9;
    for (int i = 0; i < 300; ++i) {
      t.run(1);
      lowest = std::min(lowest, c.coordinate(j));
      highest = std::max(highest, c.coordinate(j));
    }
    // The bounds allow some solver error beyond the limit. For the slider, twice a slop of 0.005
    // lets the translation reach -1.01.
    EXPECT_GE(lowest, c.lower - c.tolerance);
    EXPECT_LE(highest, c.upper + c.tolerance);
    // Each coordinate starts at 0, inside its range, so a body that never moved would pass the two
    // checks above. This one demands that the limit was really reached.
    EXPECT_LT(lowest, c.lower + 0.05);  // gravity pushed it onto the limit
    EXPECT_TRUE(finiteBody(b));
  }
}

TEST(KpJointSceneTest, MotorsReachTheirSpeedAndStopAtTheLimit) {
  struct Case {
    const char* name;
    std::function<KpJoint*(TestWorld&, KpBody*&)> build;
    std::function<double(KpJoint*)> speed;
    std::function<double(KpJoint*)> coordinate;
    // A limit of 1e9 marks a joint without one, and the checks on the limit are then left out.
    double target, limit;
  };
  const Case cases[] = {
      {"hinge motor",
       [](TestWorld& t, KpBody*& b) {
         b = unitBox(t, 0, 0);
         KpRevoluteJointDef def;
         def.initialize(t.world.getGroundBody(), b, KpVec2(0, 0));
         def.enableMotor = true;
         def.motorSpeed = 2;
         def.maxMotorTorque = 100;
         return t.world.createJoint(def);
       },
       [](KpJoint* j) { return static_cast<KpRevoluteJoint*>(j)->getJointSpeed(); },
       [](KpJoint* j) { return static_cast<KpRevoluteJoint*>(j)->getJointAngle(); }, 2, 1e9},
      {"slider motor against its upper limit",
       [](TestWorld& t, KpBody*& b) {
         b = unitBox(t, 0, 0);
         KpLineJointDef def;
         def.initialize(t.world.getGroundBody(), b, KpVec2(0, 0), KpVec2(1, 0));
         def.enableMotor = true;
         // With mass 1 the speed of 1.5 needs an impulse of 1.5, while a force of 100 gives at
         // most 1 in a step of 0.01. The motor therefore needs two steps to get there.
         def.motorSpeed = 1.5;
         def.maxMotorForce = 100;
         def.enableLimit = true;
         def.lowerTranslation = -1;
         def.upperTranslation = 1;
         return t.world.createJoint(def);
       },
       [](KpJoint* j) { return static_cast<KpLineJoint*>(j)->getJointSpeed(); },
       [](KpJoint* j) { return static_cast<KpLineJoint*>(j)->getJointTranslation(); }, 1.5, 1},
      {"prismatic motor against its upper limit",
       [](TestWorld& t, KpBody*& b) {
         b = unitBox(t, 0, 0);
         KpPrismaticJointDef def;
         def.initialize(t.world.getGroundBody(), b, KpVec2(0, 0), KpVec2(1, 0));
         def.enableMotor = true;
         def.motorSpeed = 1.5;
         def.maxMotorForce = 100;
         def.enableLimit = true;
         def.lowerTranslation = -1;
         def.upperTranslation = 1;
         return t.world.createJoint(def);
       },
       [](KpJoint* j) { return static_cast<KpPrismaticJoint*>(j)->getJointSpeed(); },
       [](KpJoint* j) { return static_cast<KpPrismaticJoint*>(j)->getJointTranslation(); }, 1.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t(0, 0);
    KpBody* b = nullptr;
    KpJoint* j = c.build(t, b);
    // The speed has to be read before the limit is met. After 20 steps a slider at 1.5 has moved
    // about 0.3 of the 1 available; 200 steps more would carry it past 3 if nothing stopped it.
    t.run(20);
    EXPECT_NEAR(c.speed(j), c.target, 1e-6);
    double highest = -1e9;
    for (int i = 0; i < 200; ++i) {
      t.run(1);
      highest = std::max(highest, c.coordinate(j));
    }
    if (c.limit < 1e9) {
      EXPECT_LE(highest, c.limit + 2 * kSlop);
      // The peak alone would accept a body that bounced back. The final position must also rest at
      // the limit, with the motor still pushing.
      EXPECT_NEAR(c.coordinate(j), c.limit, 2 * kSlop);
    }
    EXPECT_TRUE(finiteBody(b));
  }
}

TEST(KpJointSceneTest, PrismaticJointKeepsTheRelativeAngle) {
  TestWorld t(0, 0);
  KpBody* a = unitBox(t, 0, 0);
  KpBody* b = unitBox(t, 2, 0);
  KpPrismaticJointDef def;
  def.initialize(a, b, KpVec2(2, 0), KpVec2(1, 0));
  auto* j = static_cast<KpPrismaticJoint*>(t.world.createJoint(def));
  a->setAngularVelocity(1);
  // Half of this velocity runs along the free axis and half across it. The part across cannot
  // separate the bodies, so it ends up moving and turning the pair.
  b->setLinearVelocity(KpVec2(1, 1));
  t.run(200);
  // Both bodies start at angle 0, so the angle to be kept is 0.
  EXPECT_NEAR(b->getAngle() - a->getAngle(), 0, kAngularSlop);
  const KpVec2 pA = a->getWorldPoint(j->m_localAnchor1);
  const KpVec2 pB = b->getWorldPoint(j->m_localAnchor2);
  const KpVec2 perp = a->getWorldVector(j->m_localYAxis1);
  EXPECT_LE(std::abs((pB.x - pA.x) * perp.x + (pB.y - pA.y) * perp.y), kSlop);
  // The pair must have turned as a whole, or equal angles would prove nothing.
  EXPECT_GT(std::abs(a->getAngle()), 0.2);
}

TEST(KpJointSceneTest, GearOfRatioOneTurnsTheSecondWheelAgainstTheFirst) {
  TestWorld t(0, 0);
  KpBody* ground = t.world.getGroundBody();
  KpBody* wheel1 = t.body(KpBody::kp_dynamicBody, 0, 0);
  t.circle(wheel1, 1);
  KpBody* wheel2 = t.body(KpBody::kp_dynamicBody, 3, 0);
  t.circle(wheel2, 1);
  KpRevoluteJointDef r1;
  r1.initialize(ground, wheel1, KpVec2(0, 0));
  auto* hinge1 = static_cast<KpRevoluteJoint*>(t.world.createJoint(r1));
  KpRevoluteJointDef r2;
  r2.initialize(ground, wheel2, KpVec2(3, 0));
  auto* hinge2 = static_cast<KpRevoluteJoint*>(t.world.createJoint(r2));
  // A gear couples the coordinates of two existing joints, so both hinges are created first. Its
  // bodies are the wheels, which are the second bodies of those hinges.
  KpGearJointDef g;
  g.bodyA = wheel1;
  g.bodyB = wheel2;
  g.joint1 = hinge1;
  g.joint2 = hinge2;
  auto* gear = static_cast<KpGearJoint*>(t.world.createJoint(g));
  // The constant is the sum of the two joint angles at creation, the second one times the ratio.
  // Both are 0 here.
  EXPECT_EQ(gear->m_constant, 0.0);
  // Only the first wheel is given a spin. Two equal wheels share it, +1 and -1, so in one second
  // the first turns by about 1, well above the 0.5 asked for below.
  wheel1->setAngularVelocity(2);
  t.run(100);
  EXPECT_GT(wheel1->getAngle(), 0.5);
  EXPECT_NEAR(wheel2->getAngle(), -wheel1->getAngle(), 1e-6);
  EXPECT_NEAR(wheel2->getAngularVelocity(), -wheel1->getAngularVelocity(), 1e-6);
}

TEST(KpJointSceneTest, PulleyLiftsOneSideAsTheOtherFalls) {
  TestWorld t;
  KpBody* a = unitBox(t, 0, 5);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 5, 7);
  t.box(b, 0.5, 0.5, 3);  // heavier: goes down
  KpPulleyJointDef def;
  // Rope lengths are 10 - 5 = 5 and 10 - 7 = 3, so the constant is 5 + 2 * 3 = 11. With ratio 2
  // the rope pulls b twice as hard as a, and b sinks only if it weighs more than twice as much.
  def.initialize(a, b, KpVec2(0, 10), KpVec2(5, 10), KpVec2(0, 5), KpVec2(5, 7), 2);
  auto* j = static_cast<KpPulleyJoint*>(t.world.createJoint(def));
  double worst = 0;
  for (int i = 0; i < 100; ++i) {
    t.run(1);
    // The difference keeps its sign: a rope shorter than the constant is merely slack and is
    // allowed, so only stretch raises the worst value.
    worst = std::max(worst, j->getLength1() + 2 * j->getLength2() - j->m_constant);
    // A rope can pull but not push, so its accumulated impulse must not become negative.
    EXPECT_GE(j->m_impulse, 0.0);
  }
  EXPECT_LE(worst, 2 * kSlop);  // the rope never stretches
  EXPECT_LT(b->getPosition().y, 7);
  EXPECT_GT(a->getPosition().y, 5);
  // For a constant total, a moves twice as far as b: if b drops by 0.1 to 6.9, a rises by 0.2 to
  // 5.2.
  EXPECT_NEAR(a->getPosition().y - 5, 2 * (7 - b->getPosition().y), 0.05);
}

TEST(KpJointSceneTest, NoJointWritesANonFiniteNumber) {
  // Every kind between awkward bodies: static, massless, turning-locked, coincident anchors.
  using Build = std::function<void(TestWorld&, KpBody* a, KpBody* b)>;
  const Build builds[] = {
      [](TestWorld& t, KpBody* a, KpBody* b) {
        KpDistanceJointDef d;
        // Both anchors are the same point, so the length is 0 and there is no direction to
        // normalise. The rigid joint and the spring are then both put between the same two bodies.
        d.initialize(a, b, a->getPosition(), a->getPosition());
        t.world.createJoint(d);
        d.frequencyHz = 4;
        d.dampingRatio = 0.5;
        t.world.createJoint(d);
      },
      [](TestWorld& t, KpBody* a, KpBody* b) {
        KpRevoluteJointDef d;
        d.initialize(a, b, b->getPosition());
        d.enableLimit = d.enableMotor = true;
        d.maxMotorTorque = 10;
        d.motorSpeed = 1;
        t.world.createJoint(d);
      },
      [](TestWorld& t, KpBody* a, KpBody* b) {
        KpPrismaticJointDef d;
        d.initialize(a, b, b->getPosition(), KpVec2(0, 0));  // a zero axis
        d.enableLimit = d.enableMotor = true;
        d.maxMotorForce = 10;
        t.world.createJoint(d);
      },
      [](TestWorld& t, KpBody* a, KpBody* b) {
        KpLineJointDef d;
        d.initialize(a, b, b->getPosition(), KpVec2(0, 0));
        d.enableLimit = d.enableMotor = true;
        d.maxMotorForce = 10;
        t.world.createJoint(d);
      },
      [](TestWorld& t, KpBody* a, KpBody* b) {
        KpWeldJointDef d;
        d.initialize(a, b, b->getPosition());
        t.world.createJoint(d);
      },
      [](TestWorld& t, KpBody* a, KpBody* b) {
        KpPulleyJointDef d;
        // Each ground anchor coincides with its body anchor, so both rope lengths are 0 and
        // neither side has a direction.
        d.initialize(a, b, a->getPosition(), b->getPosition(), a->getPosition(), b->getPosition(), 1);
        t.world.createJoint(d);
      },
      [](TestWorld& t, KpBody* a, KpBody* b) {
        KpMouseJointDef d;
        d.bodyA = a;
        d.bodyB = b;
        d.target = b->getPosition();
        d.maxForce = 1000;
        t.world.createJoint(d);
      },
      [](TestWorld& t, KpBody* a, KpBody* b) {
        KpFrictionJointDef d;
        d.initialize(a, b, b->getPosition());
        d.maxForce = 10;
        d.maxTorque = 10;
        t.world.createJoint(d);
      },
  };
  struct Pair {
    const char* name;
    std::function<void(TestWorld&, KpBody*&, KpBody*&)> make;
  };
  const Pair pairs[] = {
      {"static and dynamic",
       [](TestWorld& t, KpBody*& a, KpBody*& b) {
         a = unitBox(t, 0, 0, KpBody::kp_staticBody);
         b = unitBox(t, 0.5, 0);
       }},
      {"kinematic and turning-locked",
       [](TestWorld& t, KpBody*& a, KpBody*& b) {
         a = unitBox(t, 0, 0, KpBody::kp_kinematicBody);
         // The turning kinematic body drives the joint, while its partner at the same place cannot
         // turn. Neither can answer with rotation.
         a->setAngularVelocity(1);
         b = unitBox(t, 0, 0);
         b->setFixedRotation(true);
       }},
      {"two without fixtures",
       [](TestWorld& t, KpBody*& a, KpBody*& b) {
         a = t.body(KpBody::kp_dynamicBody, 0, 0);
         b = t.body(KpBody::kp_dynamicBody, 0, 0);
       }},
  };
  for (const Pair& p : pairs) {
    // Runs 8 builders against 3 pairs, each in a fresh world. The number in the trace is the index
    // in builds, so "kind 5" is the pulley. The bodies must exist before the builder runs, since
    // it reads their positions.
    for (size_t i = 0; i < std::size(builds); ++i) {
      SCOPED_TRACE(std::string(p.name) + " / kind " + std::to_string(i));
      TestWorld t;
      KpBody* a = nullptr;
      KpBody* b = nullptr;
      p.make(t, a, b);
      builds[i](t, a, b);
      t.run(60);
      EXPECT_TRUE(finiteBody(a));
      EXPECT_TRUE(finiteBody(b));
      // Walks the world's list because the first builder creates two joints. The reactions are
      // scaled by 100, the inverse of a 0.01 step, so a bad stored impulse shows up here even if
      // the bodies look fine.
      for (KpJoint* j = t.world.getJointList(); j != nullptr; j = j->getNext()) {
        const KpVec2 f = j->getReactionForce(100);
        EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y));
        EXPECT_TRUE(std::isfinite(j->getReactionTorque(100)));
      }
    }
  }
}

}  // namespace
}  // namespace physics
