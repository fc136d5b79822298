/*
 * Checks the closest-distance query between two convex shapes, from the vertex proxies it reads to
 * the distances, witness points and iteration counts it returns. Query wires two placed shapes
 * into the input, and run() passes input, cache and output to KpDistance::distance; a second run()
 * on the same object starts from the cache the first one left. Expected values come from hand
 * geometry or, for random polygons, from a brute-force search over edge pairs. KpDistance keeps
 * its simplex and counters in static members, so the simplex is read straight after its own query
 * and the counters are compared as differences.
 */
#include <gtest/gtest.h>

#include "collision_support.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "physics/collision/KpDistance.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/math/KpMath.h"

namespace physics {
namespace {

using fixtures::at;

using fixtures::Box;

// Runs one distance query between two placed shapes.
struct Query {
  KpDistanceProxy proxyA;
  KpDistanceProxy proxyB;
  KpTransform xfA;
  KpTransform xfB;
  KpDistanceInput input;
  KpDistanceOutput output;
  KpSimplexCache cache;

  // The input stores addresses of this object's own members, so a copied Query would still point
  // into the one it came from; keep it as a local. The transforms are copied, which lets callers
  // pass temporaries from at(), but the proxies refer to the shapes' vertices, so both shapes must
  // outlive the Query.
  Query(const KpShape& a, const KpTransform& ta, const KpShape& b, const KpTransform& tb, bool useRadii)
      : xfA(ta), xfB(tb) {
    proxyA.set(a);
    proxyB.set(b);
    input.proxyA = &proxyA;
    input.proxyB = &proxyB;
    input.transformA = &xfA;
    input.transformB = &xfB;
    input.useRadii = useRadii;
  }
  void run() { KpDistance::distance(output, cache, input); }
};

using fixtures::expectAssertion;

// The proxy hands out the shape's own vertices, which is why addresses are compared and not just
// coordinates. Calling set() again replaces the previous shape's vertices, count and radius.
TEST(KpDistanceProxyTest, SharesTheShapesVertices) {
  KpCircleShape circle(0.7);
  circle.m_p.set(1, 2);
  KpDistanceProxy p;
  p.set(circle);
  EXPECT_EQ(p.getVertexCount(), 1);
  EXPECT_EQ(&p.getVertex(0), &circle.m_p);
  EXPECT_EQ(p.m_radius, 0.7);

  Box box(1, 1);
  p.set(box);
  EXPECT_EQ(p.getVertexCount(), 4);
  EXPECT_EQ(&p.getVertex(2), &box.m_vertices[2]);
  EXPECT_EQ(p.m_radius, 0.005);
  EXPECT_EQ(p.getSupport(KpVec2(1, 0)), 1);  // vertices 1 and 2 tie: the lower index
  EXPECT_EQ(&p.getSupportVertex(KpVec2(-1, -1)), &box.m_vertices[0]);
  expectAssertion([&] { p.getVertex(4); });
  expectAssertion([&] { p.getVertex(-1); });

  KpVec2 a(0, 0);
  KpVec2 b(2, 0);
  KpEdgeShape edge(a, b);
  p.set(edge);
  EXPECT_EQ(p.getVertexCount(), 2);
  // The edge itself refers to the caller's b, so the address passes unchanged through both edge
  // and proxy.
  EXPECT_EQ(&p.getVertex(1), &b);

  KpShape bare;
  // A shape with no concrete type is refused before the proxy changes: the count is still the
  // edge's 2.
  expectAssertion([&] { p.set(bare); });
  EXPECT_EQ(p.getVertexCount(), 2);
}

TEST(KpDistanceTest, CircleCases) {
  KpCircleShape a(1);
  KpCircleShape b(1);
  struct Row {
    double gap;
    bool useRadii;
    double distance;
    double pointAx, pointBx;
    int32_t iterations;
  };
  // With radii, centres 5 apart leave 5 - 1 - 1 = 3, with witness points on the circles at x = 1
  // and x = 4. At 1.5 apart the radii sum to 2, so the distance is 0 and both points meet midway
  // at 0.75. Without radii the circles count as bare centres.
  const Row rows[] = {
      {5, true, 3, 1, 4, 1},
      {1.5, true, 0, 0.75, 0.75, 1},
      {5, false, 5, 0, 5, 1},
  };
  for (const Row& r : rows) {
    Query q(a, at(0, 0), b, at(r.gap, 0), r.useRadii);
    q.run();
    EXPECT_EQ(q.output.distance, r.distance) << r.gap;
    EXPECT_EQ(q.output.pointA.x, r.pointAx) << r.gap;
    EXPECT_EQ(q.output.pointB.x, r.pointBx) << r.gap;
    EXPECT_EQ(q.output.pointA.y, 0.0);
    EXPECT_EQ(q.output.iterations, r.iterations);
  }
}

TEST(KpDistanceTest, PolygonCases) {
  Box a(1, 1);
  Box b(0.5, 0.5);
  struct Row {
    KpTransform xfB;
    double distance;
  };
  // Box arguments are half sizes: centres 3 apart give 3 - 1 - 0.5 = 1.5. The diagonal placement
  // leaves 1.5 on both axes, hence the factor sqrt(2). Turned by 45 degrees, b reaches half its
  // diagonal, sqrt(0.5), towards a, giving 3 - 1 - sqrt(0.5).
  const Row rows[] = {
      {at(3, 0), 1.5},
      {at(0, -4), 2.5},
      {at(3, 3), std::sqrt(2.0) * 1.5},
      {at(3, 0, 0.7853981633974483), 2 - std::sqrt(0.5)},
  };
  for (const Row& r : rows) {
    Query q(a, at(0, 0), b, r.xfB, false);
    q.run();
    EXPECT_NEAR(q.output.distance, r.distance, 1e-12);
    EXPECT_LE(q.output.iterations, KpDistance::kMaxIterations);
  }
}

TEST(KpDistanceTest, OverlapGrowsTheSimplexToATriangle) {
  Box a(1, 1);
  Box b(1, 1);
  Query q(a, at(0, 0), b, at(0.3, 0.2, 0.4), false);
  q.run();
  // Three vertices mean a triangle around the origin of the shapes' difference, which is how
  // overlap shows. The simplex is static, so read it before another query overwrites it.
  EXPECT_EQ(KpDistance::s_simplex.m_count, 3);
  EXPECT_EQ(q.output.distance, 0.0);
  EXPECT_EQ(q.output.pointA.x, q.output.pointB.x);
  EXPECT_EQ(q.output.pointA.y, q.output.pointB.y);
}

TEST(KpDistanceTest, CacheUseAndRejection) {
  Box a(1, 1);
  Box b(0.5, 0.5);
  {
    Query q(a, at(0, 0), b, at(3, 0.2), false);
    q.cache.count = 2;  // ignored and not written
    q.cache.indexA = {3, 3, 3};
    q.run();
    EXPECT_EQ(q.cache.count, 2);
    EXPECT_EQ(q.cache.indexA[0], 3);
  }
  {
    Query q(a, at(0, 0), b, at(3, 0.2), false);
    q.cache.useCache = true;
    q.run();
    const double first = q.output.distance;
    EXPECT_EQ(q.cache.count, 2);  // the closest features: an edge of A and a vertex of B
    const int32_t iterationsCold = q.output.iterations;
    q.run();  // warm start from the cached simplex
    EXPECT_EQ(q.output.distance, first);
    EXPECT_LE(q.output.iterations, iterationsCold);
  }
  {
    // A cached two-vertex simplex whose length changed by more than a factor of two is dropped.
    Query q(a, at(0, 0), b, at(3, 0.2), false);
    q.cache.useCache = true;
    q.cache.count = 2;
    q.cache.indexA = {1, 2, 0};
    q.cache.indexB = {0, 0, 0};
    // The cached pairs join A's vertices 1 and 2 to B's vertex 0, a simplex segment 2 long. The
    // stored metric of 100 is far more than twice that, so the cached start is discarded.
    q.cache.metric = 100.0;
    KpDistance::distance(q.output, q.cache, q.input);
    EXPECT_NEAR(q.output.distance, 1.5, 1e-12);
  }
  {
    Query q(a, at(0, 0), b, at(3, 0), false);
    q.cache.useCache = true;
    q.cache.count = 4;
    expectAssertion([&] { q.run(); });
  }
}

TEST(KpDistanceTest, IterationBoundAndCounters) {
  // A many-sided polygon against a circle: support searches never exceed the bound.
  std::vector<KpVec2> ring;
  for (int i = 0; i < KpSettings::kp_maxPolygonVertices; ++i) {
    const double t = 2 * 3.141592653589793 * i / KpSettings::kp_maxPolygonVertices;
    ring.emplace_back(3 * std::cos(t), 3 * std::sin(t));
  }
  KpPolygonShape poly;
  poly.setAsVector(ring);
  KpCircleShape circle(0.5);
  // The counters carry on from earlier queries in the same process, so only their growth can be
  // checked.
  const int64_t calls = KpDistance::kp_gjkCalls;
  const int64_t iters = KpDistance::kp_gjkIters;
  int32_t total = 0;
  for (int k = 0; k < 24; ++k) {
    const double t = 0.37 + k * 0.26;
    Query q(poly, at(0, 0, 0.1 * k), circle, at(6 * std::cos(t), 6 * std::sin(t)), true);
    q.run();
    EXPECT_LE(q.output.iterations, KpDistance::kMaxIterations);
    // A corner facing the circle gives 6 - 3 - 0.5 = 2.5 less the polygon's skin. A flat side lies
    // slightly nearer the polygon's centre and gives a little more, so the bounds leave room for
    // both.
    EXPECT_GT(q.output.distance, 2.0);
    EXPECT_LT(q.output.distance, 2.6);
    total += q.output.iterations;
  }
  EXPECT_EQ(KpDistance::kp_gjkCalls, calls + 24);
  EXPECT_EQ(KpDistance::kp_gjkIters, iters + total);
  EXPECT_LE(KpDistance::kp_gjkMaxIters, KpDistance::kMaxIterations);
}

TEST(KpDistanceTest, EdgeAgainstBox) {
  KpVec2 v1(-5, 0);
  KpVec2 v2(5, 0);
  KpEdgeShape ground(v1, v2);
  Box box(0.5, 0.5);
  Query q(ground, at(0, 0), box, at(1, 0.75), true);
  q.run();
  EXPECT_NEAR(q.output.distance, 0.24, 1e-12);  // 0.25 less both skins
  // With radii on, the witness points move from the bare edge at y = 0 and the box's underside at
  // 0.75 - 0.5 = 0.25 onto the skin surfaces, 0.005 towards each other.
  EXPECT_NEAR(q.output.pointA.y, 0.005, 1e-12);
  EXPECT_NEAR(q.output.pointB.y, 0.245, 1e-12);
}

}  // namespace
}  // namespace physics

namespace physics {
namespace {

// Distance between two segments by brute force.
double pointSegment(const KpVec2& p, const KpVec2& a, const KpVec2& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  // Projects p onto the line through a and b, with t = 0 at a and t = 1 at b. The two ends must
  // differ, or the division is 0 / 0.
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  // Clamping keeps the nearest point on the segment: for p = (5, 1) and a segment from (0, 0) to
  // (4, 0), t = 1.25 becomes 1 and the distance is sqrt(2).
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const double ex = a.x + t * dx - p.x;
  const double ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

TEST(KpDistanceTest, AgreesWithBruteForceOnRandomPolygons) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int separated = 0;
  int overlapping = 0;
  for (int k = 0; k < 300; ++k) {
    KpPolygonShape a;
    KpPolygonShape b;
    fixtures::makeRandomPolygon(a, rng, u);
    fixtures::makeRandomPolygon(b, rng, u);
    const KpTransform xfA = at(u(rng) - 0.5, u(rng) - 0.5, 6 * u(rng));
    const KpTransform xfB = at(3 * u(rng) - 1.5, 3 * u(rng) - 1.5, 6 * u(rng));

    std::vector<KpVec2> wa;
    std::vector<KpVec2> wb;
    for (int i = 0; i < a.m_vertexCount; ++i) wa.push_back(KpMath::mulX(xfA, a.m_vertices[i]));
    for (int i = 0; i < b.m_vertexCount; ++i) wb.push_back(KpMath::mulX(xfB, b.m_vertices[i]));
    // Edge distances alone cannot show overlap, since a polygon wholly inside another still has a
    // positive one. Vertex containment covers that case, and the crossing test below covers
    // polygons that cut through each other with no vertex inside.
    bool overlap = false;
    for (const KpVec2& p : wa) overlap = overlap || b.testPoint(xfB, p);
    for (const KpVec2& p : wb) overlap = overlap || a.testPoint(xfA, p);
    double brute = 1e300;
    for (size_t i = 0; i < wa.size(); ++i) {
      const KpVec2& a1 = wa[i];
      const KpVec2& a2 = wa[(i + 1) % wa.size()];
      for (size_t j = 0; j < wb.size(); ++j) {
        const KpVec2& b1 = wb[j];
        const KpVec2& b2 = wb[(j + 1) % wb.size()];
        // Crossing edges overlap.
        const double d1 = (a2.x - a1.x) * (b1.y - a1.y) - (a2.y - a1.y) * (b1.x - a1.x);
        const double d2 = (a2.x - a1.x) * (b2.y - a1.y) - (a2.y - a1.y) * (b2.x - a1.x);
        const double d3 = (b2.x - b1.x) * (a1.y - b1.y) - (b2.y - b1.y) * (a1.x - b1.x);
        const double d4 = (b2.x - b1.x) * (a2.y - b1.y) - (b2.y - b1.y) * (a2.x - b1.x);
        // Opposite signs in both pairs mean that each edge's ends fall on different sides of the
        // other edge. A zero product is not counted; if the edges touch there, the end-point
        // distances already give 0.
        if (d1 * d2 < 0 && d3 * d4 < 0) overlap = true;
        // Two segments that do not cross are closest at an end point of one of them, so four
        // point-to-segment distances are enough.
        brute = std::min({brute, pointSegment(a1, b1, b2), pointSegment(a2, b1, b2), pointSegment(b1, a1, a2),
                          pointSegment(b2, a1, a2)});
      }
    }

    // Radii are off because the brute-force distance is measured between bare polygons, without
    // skins.
    Query q(a, xfA, b, xfB, false);
    q.run();
    EXPECT_LE(q.output.iterations, KpDistance::kMaxIterations);
    if (overlap) {
      ++overlapping;
      EXPECT_NEAR(q.output.distance, 0.0, 1e-9) << k;
    } else {
      ++separated;
      EXPECT_NEAR(q.output.distance, brute, 1e-9) << k;
      // The witness points lie on the shapes and are that far apart.
      EXPECT_NEAR(KpMath::distance(q.output.pointA, q.output.pointB), brute, 1e-9) << k;
    }
  }
  // Guards the test itself: a change to the placement ranges that left one branch almost unused
  // would fail here.
  EXPECT_GT(separated, 50);
  EXPECT_GT(overlapping, 50);
}

}  // namespace
}  // namespace physics
