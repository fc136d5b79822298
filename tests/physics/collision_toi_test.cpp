/*
 * Tests the solver that finds how far two moving shapes get through a step before they come within
 * a target distance. The motion is described with sweeps, packed with the shapes by makeInput, and
 * answered with one fraction: 1.0 when there is no impact to stop at, 0.0 for a start that already
 * overlaps or a search that gave up. Where an impact is expected, the sweeps are evaluated at that
 * fraction and the remaining gap is measured. The solver's counters are static and keep growing
 * from test to test, so exact counts are compared with values read beforehand.
 */
#include <gtest/gtest.h>

#include "collision_support.h"

#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "physics/collision/KpDistance.h"
#include "physics/collision/KpTimeOfImpact.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/KpSettings.h"

namespace physics {
namespace {

using fixtures::Box;

// Start and end pose are equal, so the shape rests for the whole step. A caller that wants pure
// rotation overwrites a afterwards; c0 and c still agree, so the centre stays put.
KpSweep still(double x, double y, double angle = 0.0) {
  KpSweep s;
  s.c0.set(x, y);
  s.c.set(x, y);
  s.a0 = angle;
  s.a = angle;
  return s;
}

// Sets just the two centres; a0, a and t0 stay as KpSweep constructs them.
KpSweep moving(double x0, double y0, double x1, double y1) {
  KpSweep s;
  s.c0.set(x0, y0);
  s.c.set(x1, y1);
  return s;
}

// Both sweeps need the same t0, below 1, or the solver's assertion fails; nothing is checked here.
// A test may replace the tolerance afterwards to force a different outcome.
KpTOIInput makeInput(const KpShape& a, const KpSweep& sa, const KpShape& b, const KpSweep& sb) {
  KpTOIInput in;
  in.proxyA.set(a);
  in.proxyB.set(b);
  in.sweepA = sa;
  in.sweepB = sb;
  in.tolerance = KpSettings::kp_linearSlop;
  return in;
}

using fixtures::expectAssertion;

TEST(KpTimeOfImpactTest, FastBoxAgainstThinEdge) {
  KpVec2 v1(-10, 0);
  KpVec2 v2(10, 0);
  KpEdgeShape ground(v1, v2);
  Box box(0.25, 0.25);
  // From 2 above the edge to 2 below it in one step: the faces meet after 1.75 of 4 units.
  const KpTOIInput in = makeInput(ground, still(0, 0), box, moving(0, 2, 0, -2));
  // At fraction 0.4 the box's centre is at 2 - 1.6 = 0.4 and its lower face still 0.15 above the
  // edge, so this range is loose. The gap check below is the tight one.
  const double toi = KpTimeOfImpact::timeOfImpact(in);
  EXPECT_GT(toi, 0.4);
  EXPECT_LT(toi, 1.75 / 4.0);
  // At the impact the box is a little above the edge: within the target, not through it.
  KpTransform xf;
  in.sweepB.getTransform(xf, toi);
  const double gap = xf.position.y - 0.25;
  EXPECT_GT(gap, 0.0);
  EXPECT_LT(gap, 0.02);
}

TEST(KpTimeOfImpactTest, OutcomesWithoutAnImpact) {
  Box a(0.5, 0.5);
  Box b(0.5, 0.5);
  const int64_t iters = KpTimeOfImpact::kp_toiIters;
  const int64_t calls = KpTimeOfImpact::kp_toiCalls;

  // Overlapping at the start: reported as overlapping (0), no advancement.
  EXPECT_EQ(KpTimeOfImpact::timeOfImpact(makeInput(a, still(0, 0), b, moving(0.5, 0, 3, 0))), 0.0);
  EXPECT_EQ(KpTimeOfImpact::kp_toiIters, iters);

  // Farther apart than the target for the whole step.
  EXPECT_EQ(KpTimeOfImpact::timeOfImpact(makeInput(a, still(0, 0), b, moving(3, 0, 5, 0))), 1.0);
  // Moving apart.
  EXPECT_EQ(KpTimeOfImpact::timeOfImpact(makeInput(a, still(0, 0), b, moving(1.5, 0, 4, 0))), 1.0);
  // Touching within the target from the first pass.
  EXPECT_EQ(KpTimeOfImpact::timeOfImpact(makeInput(a, still(0, 0), b, moving(1.002, 0, 0.5, 0))), 1.0);
  // The overlapping case counts as a call too, although it added no iteration.
  EXPECT_EQ(KpTimeOfImpact::kp_toiCalls, calls + 4);
}

TEST(KpTimeOfImpactTest, CirclesMeetAtTheTarget) {
  KpCircleShape a(0.5);
  KpCircleShape b(0.5);
  // radius 1, tolerance 0.005: target max(0.995, 0.75) = 0.995 between the centres' hulls.
  const KpTOIInput in = makeInput(a, still(0, 0), b, moving(10, 0, 0, 0));
  // The moving centre is at 10 - 10 * toi, so stopping at 0.995 means a fraction near 0.9005.
  const double toi = KpTimeOfImpact::timeOfImpact(in);
  KpTransform xf;
  in.sweepB.getTransform(xf, toi);
  // A circle's hull is its centre point, so the centre distance compares directly with the target.
  // The allowance is 0.000125, a fortieth of the tolerance.
  EXPECT_NEAR(xf.position.x, 0.995, 0.025 * 0.005 + 1e-12);
  EXPECT_GE(KpTimeOfImpact::kp_toiMaxIters, 1);
}

TEST(KpTimeOfImpactTest, RotatingBarSweepsIntoABox) {
  Box bar(2, 0.05);
  Box post(0.2, 0.2);
  // The post's nearest corner in the turning direction is (1.4, 1.0), 1.72 from the pivot and so
  // within the bar's half-length of 2. The bar reaches it near 0.6 radians, about 0.4 of the turn.
  KpSweep spin = still(0, 0, 0);
  spin.a = 1.5;  // turns through the post at (1.5, 1.5)
  const KpTOIInput in = makeInput(bar, spin, post, still(1.2, 1.2));
  const double toi = KpTimeOfImpact::timeOfImpact(in);
  EXPECT_GT(toi, 0.0);
  EXPECT_LT(toi, 1.0);
  KpTransform xfA;
  KpTransform xfB;
  in.sweepA.getTransform(xfA, toi);
  in.sweepB.getTransform(xfB, toi);
  // At the impact the hulls are apart by about the target distance (both skins, 0.01).
  KpDistanceProxy pa;
  KpDistanceProxy pb;
  pa.set(bar);
  pb.set(post);
  KpDistanceInput din;
  // The distance input holds pointers, so the proxies and transforms must outlive the call, and
  // both transforms must be filled in before it.
  din.proxyA = &pa;
  din.proxyB = &pb;
  din.transformA = &xfA;
  din.transformB = &xfB;
  KpSimplexCache cache;
  KpDistanceOutput out;
  KpDistance::distance(out, cache, din);
  EXPECT_GT(out.distance, 0.0);
  EXPECT_LT(out.distance, 0.02);
}

TEST(KpTimeOfImpactTest, FailedRootSearchStopsTheAdvancement) {
  Box bar(2, 0.05);
  Box post(0.2, 0.2);
  KpSweep spin = still(0, 0, 0);
  spin.a = 1.5;
  KpTOIInput in = makeInput(bar, spin, post, still(1.2, 1.2));
  in.tolerance = 1e-20;  // no root search can get this close
  const int64_t rootIters = KpTimeOfImpact::kp_toiRootIters;
  const int64_t iters = KpTimeOfImpact::kp_toiIters;
  const double toi = KpTimeOfImpact::timeOfImpact(in);
  EXPECT_EQ(toi, 0.0);  // the fraction reached when the search gave up
  // The growth equals one full allowance, so a single root search ran and used up its cap. The
  // pass that contained it is not counted, which leaves kp_toiIters unchanged.
  EXPECT_EQ(KpTimeOfImpact::kp_toiRootIters, rootIters + KpTimeOfImpact::kMaxRootIterations);
  EXPECT_EQ(KpTimeOfImpact::kp_toiIters, iters);
  EXPECT_EQ(KpTimeOfImpact::kp_toiMaxRootIters, KpTimeOfImpact::kMaxRootIterations);
}

TEST(KpTimeOfImpactTest, MismatchedSweepsFailTheAssertion) {
  Box a(0.5, 0.5);
  KpSweep sa = still(0, 0);
  KpSweep sb = moving(3, 0, 0, 0);
  sb.t0 = 0.5;
  // The lambda builds its input when it runs and captures the sweeps by reference, so it sees the
  // t0 values set just above.
  expectAssertion([&] { KpTimeOfImpact::timeOfImpact(makeInput(a, sa, a, sb)); });
  // Equal start times are not enough: at t0 = 1 no part of the step is left to search.
  sa.t0 = 1.0;
  sb.t0 = 1.0;
  expectAssertion([&] { KpTimeOfImpact::timeOfImpact(makeInput(a, sa, a, sb)); });
}

// The cached simplex picks the axis. One point gives a point-to-point axis; with two points,
// differing indices on A select A's face, and a repeated index on A selects B's face.
TEST(KpSeparationFunctionTest, FaceAndPointAxes) {
  Box a(1, 1);
  Box b(0.5, 0.5);
  KpDistanceProxy pa;
  KpDistanceProxy pb;
  pa.set(a);
  pb.set(b);
  KpTransform xfA;
  xfA.setIdentity();
  KpTransform xfB;
  xfB.position.set(3, 0);
  xfB.R.setIdentity();

  KpSimplexCache cache;
  cache.count = 1;
  cache.indexA[0] = 1;  // (1, -1)
  cache.indexB[0] = 0;  // (-0.5, -0.5) placed at (2.5, -0.5)
  KpSeparationFunction fcn;
  fcn.initialize(cache, pa, xfA, pb, xfB);
  EXPECT_EQ(fcn.m_type, KpSeparationFunction::e_points);
  // The points (1, -1) and (2.5, -0.5) are about 1.58 apart; the sign shows that the axis runs
  // from A towards B.
  EXPECT_GT(fcn.evaluate(xfA, xfB), 0.0);

  cache.count = 2;
  cache.indexA = {1, 2, 0};  // A's right face
  cache.indexB = {0, 0, 0};
  fcn.initialize(cache, pa, xfA, pb, xfB);
  EXPECT_EQ(fcn.m_type, KpSeparationFunction::e_faceA);
  EXPECT_EQ(fcn.m_axis.x, 1.0);
  // A's face lies at x = 1 and B's closest vertices at 3 - 0.5 = 2.5, which leaves 1.5.
  EXPECT_DOUBLE_EQ(fcn.evaluate(xfA, xfB), 1.5);

  cache.indexA = {1, 1, 0};
  cache.indexB = {3, 0, 0};  // B's left face
  fcn.initialize(cache, pa, xfA, pb, xfB);
  EXPECT_EQ(fcn.m_type, KpSeparationFunction::e_faceB);
  EXPECT_EQ(fcn.m_axis.x, -1.0);
  EXPECT_DOUBLE_EQ(fcn.evaluate(xfA, xfB), 1.5);

  cache.count = 0;
  expectAssertion([&] { fcn.initialize(cache, pa, xfA, pb, xfB); });
  // A separation function must be initialized before it is evaluated.
  KpSeparationFunction fresh;
  expectAssertion([&] { fresh.evaluate(xfA, xfB); });
}

}  // namespace
}  // namespace physics

namespace physics {
namespace {

// The cache is new on each call, so one measurement cannot influence the next. Callers read a
// positive result as hulls that do not touch.
double hullDistance(const KpShape& a, const KpTransform& xa, const KpShape& b, const KpTransform& xb) {
  KpDistanceProxy pa;
  KpDistanceProxy pb;
  pa.set(a);
  pb.set(b);
  KpDistanceInput in;
  in.proxyA = &pa;
  in.proxyB = &pb;
  in.transformA = &xa;
  in.transformB = &xb;
  KpSimplexCache cache;
  KpDistanceOutput out;
  KpDistance::distance(out, cache, in);
  return out.distance;
}

// B starts 4 from A's centre, while the farthest corners reach at most about 1.70 and 0.57, so no
// case begins in contact. The fixed seed lets a failing k be repeated in the same build.
TEST(KpTimeOfImpactTest, RandomSweepsStopBeforeTouching) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int impacts = 0;
  for (int k = 0; k < 150; ++k) {
    Box a(0.2 + u(rng), 0.2 + u(rng));
    Box b(0.1 + 0.3 * u(rng), 0.1 + 0.3 * u(rng));
    KpSweep sa = still(0, 0, 6 * u(rng));
    sa.a = sa.a0 + 0.5 * (u(rng) - 0.5);
    const double angle = 6.283185307179586 * u(rng);
    KpSweep sb;
    sb.c0.set(4 * std::cos(angle), 4 * std::sin(angle));
    // The end point is opposite the start, shifted by up to 0.5 on each axis, so B passes close to
    // A's centre.
    sb.c.set(-4 * std::cos(angle) + u(rng) - 0.5, -4 * std::sin(angle) + u(rng) - 0.5);
    sb.a0 = 6 * u(rng);
    sb.a = sb.a0 + (u(rng) - 0.5);
    const KpTOIInput in = makeInput(a, sa, b, sb);
    const double toi = KpTimeOfImpact::timeOfImpact(in);
    ASSERT_GE(toi, 0.0);
    ASSERT_LE(toi, 1.0);
    KpTransform xa;
    KpTransform xb;
    // No sampled fraction before the impact has the hulls touching.
    for (int s = 0; s < 64; ++s) {
      // The samples stop at 63/64 of toi; the impact itself is checked separately below. When toi
      // is 1.0 they cover nearly the whole step.
      const double t = toi * s / 64.0;
      sa.getTransform(xa, t);
      sb.getTransform(xb, t);
      EXPECT_GT(hullDistance(a, xa, b, xb), 0.0) << k << " at " << t;
    }
    if (toi < 1.0) {
      ++impacts;
      sa.getTransform(xa, toi);
      sb.getTransform(xb, toi);
      const double d = hullDistance(a, xa, b, xb);
      EXPECT_GT(d, 0.0) << k;
      EXPECT_LT(d, 0.0076 + 0.5 * KpSettings::kp_linearSlop) << k;  // the target, within tolerance
    }
  }
  // Without this count the test could pass with every result 1.0 and no gap at an impact ever
  // measured.
  EXPECT_GT(impacts, 100);
}

}  // namespace
}  // namespace physics
