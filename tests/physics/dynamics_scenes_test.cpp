// Whole scenes in a real world: resting, stacking, continuous collision and sliding on chains.
#include <gtest/gtest.h>

#include <cmath>

#include "dynamics_support.h"

namespace physics {
namespace {

using testing::TestWorld;

// Runs small worlds for many fixed steps of 0.01 and checks where the bodies end up, with
// tolerances instead of exact values. The scenes on edge chains are also run upside down, with
// gravity and start heights multiplied by the same sign, to cover both sides of an edge.
// Continuous collision is a static switch on the world, so it is turned off after every test and
// one scene's choice cannot reach the next.
class ScenesTest : public ::testing::Test {
 protected:
  void TearDown() override { KpWorld::setContinuousPhysics(false); }
};

// Gravity along -y, and along +y as on screen (the box then lies on the edges' front side).
const double kUp[] = {1.0, -1.0};

TEST_F(ScenesTest, BoxRestingOnEdgeChainDriftsLessThanLinearSlop) {
  for (double up : kUp) {
    SCOPED_TRACE(up);
    TestWorld t(0, -10 * up);
    KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
    // The box straddles the joint at x = 0.
    t.chain(ground, {{-10, 0}, {-5, 0}, {0, 0}, {5, 0}, {10, 0}});
    KpBody* box = t.body(KpBody::kp_dynamicBody, 0.3, 0.51 * up);
    t.box(box, 0.5, 0.5);

    t.run(100);  // settle
    // The reference is taken after settling, because the box starts 0.01 clear of the chain and
    // first has to drop.
    const KpVec2 rest = box->getPosition();
    t.run(1000);  // 10 s
    EXPECT_LT(std::fabs(box->getPosition().x - rest.x), KpSettings::kp_linearSlop);
    EXPECT_LT(std::fabs(box->getPosition().y - rest.y), KpSettings::kp_linearSlop);
    EXPECT_NEAR(box->getPosition().y, 0.5 * up, 0.02);
    EXPECT_NEAR(box->getAngle(), 0.0, 1e-3);
  }
}

TEST_F(ScenesTest, StackOfFiveBoxesStands) {
  TestWorld t;
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  t.chain(ground, {{-10, 0}, {0, 0}, {10, 0}});
  std::vector<KpBody*> boxes;
  for (int i = 0; i < 5; ++i) {
    // Centres start 1.01 apart with the lowest at 0.51, which leaves a gap of 0.01 under each box.
    // Once the gaps close they should be near 0.5, 1.5 and so on up to 4.5.
    KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0.51 + i * 1.01);
    t.box(b, 0.5, 0.5, 1, 0.6);
    boxes.push_back(b);
  }
  t.run(500);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(boxes[static_cast<size_t>(i)]->getPosition().x, 0.0, 0.05);
    EXPECT_NEAR(boxes[static_cast<size_t>(i)]->getPosition().y, 0.5 + i * 1.0, 0.1);
    EXPECT_NEAR(boxes[static_cast<size_t>(i)]->getAngle(), 0.0, 0.02);
  }
}

struct FastBoxCase {
  bool continuous;
  bool stopsAtEdge;
};

class FastBoxTest : public ScenesTest, public ::testing::WithParamInterface<FastBoxCase> {};

TEST_P(FastBoxTest, SmallFastBoxAgainstThinEdge) {
  const FastBoxCase& c = GetParam();
  TestWorld t(0, 0);
  KpWorld::setContinuousPhysics(c.continuous);
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  t.chain(ground, {{-5, 0}, {5, 0}}, 0.2, false);
  KpBody* box = t.body(KpBody::kp_dynamicBody, 0, 1);
  t.box(box, 0.1, 0.1);
  // The speed is cut to 200 units a second, or 2 units a step. The box goes from y = 1 to y = -1
  // in one step and never overlaps the edge at a step's end, so ordinary collision cannot see it.
  box->setLinearVelocity(KpVec2(0, -300));
  t.run(5);
  if (c.stopsAtEdge) {
    EXPECT_GT(box->getPosition().y, 0.0);
  } else {
    EXPECT_LT(box->getPosition().y, -0.5);
  }
}

// The run without continuous collision shows that the box really passes through, so the stop in
// the other run is due to the switch.
INSTANTIATE_TEST_SUITE_P(Continuous, FastBoxTest,
                         ::testing::Values(FastBoxCase{true, true}, FastBoxCase{false, false}));

TEST_F(ScenesTest, BoxSlidesAcrossTenCollinearEdgesWithoutCatching) {
  for (double up : kUp) {
    SCOPED_TRACE(up);
    TestWorld t(0, -10 * up);
    KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= 10; ++i) points.emplace_back(i, 0);
    // Without friction, only catching on an inner vertex could slow the box.
    t.chain(ground, points, 0.0);
    KpBody* box = t.body(KpBody::kp_dynamicBody, 0.5, 0.26 * up);
    t.box(box, 0.25, 0.25, 1, 0.0);
    t.run(20);
    box->setLinearVelocity(KpVec2(5, 0));
    double minSpeed = 5;
    // Both limits start on the wrong side of the expected height of about 0.25, so the first step
    // replaces them.
    double minY = 1;
    double maxY = 0;
    // At 5 units a second the box needs 170 steps to reach x = 9; a caught box stops early.
    for (int i = 0; i < 400 && box->getPosition().x < 9.0 && minSpeed >= 1; ++i) {
      t.run(1);
      minSpeed = std::min(minSpeed, box->getLinearVelocity().x);
      // Multiplying by the sign folds the upside-down run onto the same range of heights.
      minY = std::min(minY, box->getPosition().y * up);
      maxY = std::max(maxY, box->getPosition().y * up);
    }
    EXPECT_GE(box->getPosition().x, 9.0);
    EXPECT_GT(minSpeed, 4.9);
    // The centre stays within 0.05 of its resting height, so the box neither hops at a joint nor
    // sinks between edges.
    EXPECT_GT(minY, 0.2);
    EXPECT_LT(maxY, 0.3);
    EXPECT_NEAR(box->getAngle(), 0.0, 1e-3);
  }
}

}  // namespace
}  // namespace physics
