/*
 * Pins the manifolds that the polygon and circle colliders return for placements worked out by
 * hand, then checks random polygon pairs against a separate separating-axis calculation. In a face
 * manifold the normal and plane point are in the frame of the shape that owns the reference face,
 * the contact points in the frame of the other. The polygons here carry a skin of 0.005 each, so
 * two of them still touch across a gap of 0.01. The random test turns manifolds into world
 * coordinates with KpWorldManifold before measuring them.
 */
#include <gtest/gtest.h>

#include "collision_support.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "physics/collision/KpCollision.h"
#include "physics/collision/KpWorldManifold.h"
#include "physics/common/math/KpMath.h"

namespace physics {
namespace {

using fixtures::at;

using fixtures::Box;

TEST(KpCollisionTest, BoxOnBoxInBothRoles) {
  const Box big(1);
  const Box small(0.5);

  KpManifold m;
  // The small box starts at y = 0.9, so both boxes see an overlap of 0.1. A tie goes to the first
  // argument, which is why the exchanged call below reports e_faceA too.
  KpCollision::collidePolygons(m, big, at(0, 0), small, at(0, 1.4));
  ASSERT_EQ(m.m_pointCount, 2);
  EXPECT_EQ(m.m_type, KpManifold::e_faceA);
  EXPECT_EQ(m.m_localPlaneNormal.x, 0.0);
  EXPECT_EQ(m.m_localPlaneNormal.y, 1.0);
  EXPECT_EQ(m.m_localPoint.x, 0.0);
  EXPECT_EQ(m.m_localPoint.y, 1.0);
  EXPECT_NEAR(m.m_points[0].m_localPoint.x, -0.5, 1e-15);
  EXPECT_NEAR(m.m_points[0].m_localPoint.y, -0.5, 1e-15);
  EXPECT_NEAR(m.m_points[1].m_localPoint.x, 0.5, 1e-15);
  EXPECT_NEAR(m.m_points[1].m_localPoint.y, -0.5, 1e-15);
  EXPECT_EQ(m.m_points[0].m_id.get_key(), 2);
  EXPECT_EQ(m.m_points[1].m_id.get_key(), 65794);

  KpManifold r;
  KpCollision::collidePolygons(r, small, at(0, 1.4), big, at(0, 0));
  ASSERT_EQ(r.m_pointCount, 2);
  EXPECT_EQ(r.m_type, KpManifold::e_faceA);
  EXPECT_EQ(r.m_localPlaneNormal.y, -1.0);
  EXPECT_EQ(r.m_localPoint.y, -0.5);
  // The big box's wider top is cut both skins beyond the ends of the small box's face: 0.5 + 2 *
  // 0.005 = 0.51.
  EXPECT_NEAR(r.m_points[0].m_localPoint.x, -0.51, 1e-12);
  EXPECT_NEAR(r.m_points[0].m_localPoint.y, 1.0, 1e-12);
  EXPECT_NEAR(r.m_points[1].m_localPoint.x, 0.51, 1e-12);
  // 66304 is 1 * 65536 + 3 * 256: the incident vertex 1 and incident edge 3 read back below.
  EXPECT_EQ(r.m_points[0].m_id.get_key(), 66304);
  EXPECT_EQ(r.m_points[1].m_id.get_key(), 512);
  EXPECT_EQ(r.m_points[0].m_id.features.get_incidentEdge(), 3);
  EXPECT_EQ(r.m_points[0].m_id.features.get_incidentVertex(), 1);
}

TEST(KpCollisionTest, RotatedBoxTakesTheOtherFace) {
  const Box small(0.5);
  const Box big(1);
  KpManifold m;
  // The small box's lowest corner is at y = 1.4 - 0.5 * (cos 0.3 + sin 0.3), about 0.775. The
  // other end of its lower edge is near 1.07, more than 0.01 above the big box's top, so only one
  // point is left.
  KpCollision::collidePolygons(m, small, at(0.3, 1.4, 0.3), big, at(0, 0));
  EXPECT_EQ(m.m_type, KpManifold::e_faceB);
  EXPECT_EQ(m.m_localPlaneNormal.x, 0.0);
  EXPECT_EQ(m.m_localPlaneNormal.y, 1.0);
  EXPECT_EQ(m.m_localPoint.y, 1.0);
  ASSERT_EQ(m.m_pointCount, 1);
  EXPECT_NEAR(m.m_points[0].m_localPoint.x, -0.5, 1e-12);
  EXPECT_NEAR(m.m_points[0].m_localPoint.y, -0.5, 1e-12);
  EXPECT_EQ(m.m_points[0].m_id.get_key(), 16777218);

  int32_t edge = -1;
  EXPECT_NEAR(KpCollision::findMaxSeparation(edge, small, at(0.3, 1.4, 0.3), big, at(0, 0)), -0.502, 1e-3);
  // The larger separation decides the reference face: -0.225 against -0.502 picks the big box,
  // passed as B above. This call also overwrites edge, so the check below is about the big box's
  // top.
  EXPECT_NEAR(KpCollision::findMaxSeparation(edge, big, at(0, 0), small, at(0.3, 1.4, 0.3)), -0.225, 1e-3);
  EXPECT_EQ(edge, 2);

  // The world manifold of that contact points from the small box (A) down into the big one.
  KpWorldManifold wm;
  wm.initialize(m, at(0.3, 1.4, 0.3), 0.005, at(0, 0), 0.005);
  EXPECT_NEAR(wm.m_normal.x, 0.0, 1e-15);
  EXPECT_EQ(wm.m_normal.y, -1.0);
}

TEST(KpCollisionTest, SeparatedOrClippedBoxesGiveNoPoints) {
  const Box a(1);
  const Box b(0.5);
  struct Row {
    KpTransform xfB;
    int32_t points;
  };
  // In the last row the small box begins at 1.005 and the clip plane lies at 1 + 0.01, which
  // leaves a strip 0.005 wide with two ends.
  const Row rows[] = {
      {at(0, 1.509), 2},   // within the two skins
      {at(0, 1.511), 0},   // beyond them
      {at(3, 0), 0},
      {at(1.505, 1.505), 2},  // corners overlapping by less than the skins: clipped to the overlap
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    KpManifold m;
    // A stale count, so that a collider returning early without resetting it would fail the rows
    // that expect 0.
    m.m_pointCount = 5;
    KpCollision::collidePolygons(m, a, at(0, 0), b, rows[i].xfB);
    EXPECT_EQ(m.m_pointCount, rows[i].points) << i;
  }
}

TEST(KpCollisionTest, PolygonAndCircle) {
  const Box box(1);
  struct Row {
    KpVec2 centre;
    double radius;
    int32_t points;
    KpVec2 normal, localPoint;
  };
  // The reach is the radius plus the box's skin. From (1.3, 1.3) the corner (1, 1) is 0.424 away:
  // within 0.505 for radius 0.5, beyond 0.105 for radius 0.1. Past a corner the normal runs from
  // the corner to the centre; elsewhere it is the face's own.
  const Row rows[] = {
      {KpVec2(0, 1.3), 0.5, 1, KpVec2(0, 1), KpVec2(0, 1)},
      {KpVec2(1.3, 1.3), 0.5, 1, KpVec2(0.7071067811865475, 0.7071067811865475), KpVec2(1, 1)},
      {KpVec2(0, 0.5), 0.5, 1, KpVec2(0, 1), KpVec2(0, 1)},  // centre inside
      {KpVec2(1.3, 1.3), 0.1, 0, KpVec2(), KpVec2()},
      {KpVec2(0, 1.505), 0.5, 1, KpVec2(0, 1), KpVec2(0, 1)},  // touching the skin
      {KpVec2(0, 1.5051), 0.5, 0, KpVec2(), KpVec2()},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    KpCircleShape circle(r.radius);
    KpManifold m;
    KpCollision::collidePolygonAndCircle(m, box, at(0, 0), circle, at(r.centre.x, r.centre.y));
    ASSERT_EQ(m.m_pointCount, r.points) << i;
    if (r.points == 0) continue;
    EXPECT_EQ(m.m_type, KpManifold::e_faceA);
    EXPECT_NEAR(m.m_localPlaneNormal.x, r.normal.x, 1e-15) << i;
    EXPECT_NEAR(m.m_localPlaneNormal.y, r.normal.y, 1e-15) << i;
    EXPECT_EQ(m.m_localPoint.x, r.localPoint.x) << i;
    EXPECT_EQ(m.m_localPoint.y, r.localPoint.y) << i;
    EXPECT_EQ(m.m_points[0].m_id.get_key(), 0);
  }
  // Rotated polygon: the circle is found in the polygon's frame.
  KpCircleShape circle(0.5);
  KpManifold m;
  // The quarter turn takes the world point (1.3, 0) to (0, -1.3) in the box's frame, below its
  // bottom face.
  KpCollision::collidePolygonAndCircle(m, box, at(0, 0, 3.141592653589793 / 2), circle, at(1.3, 0));
  ASSERT_EQ(m.m_pointCount, 1);
  EXPECT_EQ(m.m_localPlaneNormal.y, -1.0);
}

TEST(KpCollisionTest, CirclesTouchAtExactlyTheSumOfRadii) {
  KpCircleShape a(1);
  KpCircleShape b(0.5);
  b.m_p.set(0.25, 0);
  struct Row {
    double distance;
    int32_t points;
  };
  const Row rows[] = {{1.5, 1}, {1.5000001, 0}, {0, 1}, {1.2, 1}};
  for (const Row& r : rows) {
    KpManifold m;
    // The centre of b sits 0.25 from its transform's origin, so the subtraction makes r.distance
    // the distance between centres. Circles get no skin: 1.5 touches, 1.5000001 does not, and
    // concentric circles still give a point.
    KpCollision::collideCircles(m, a, at(0, 0), b, at(r.distance - 0.25, 0));
    ASSERT_EQ(m.m_pointCount, r.points) << r.distance;
    if (r.points == 0) continue;
    EXPECT_EQ(m.m_type, KpManifold::e_circles);
    EXPECT_EQ(m.m_points[0].m_localPoint.x, 0.25);
    EXPECT_EQ(m.m_points[0].m_id.get_key(), 0);
    EXPECT_EQ(m.m_localPlaneNormal.x, 0.0);
  }
}

TEST(KpCollisionTest, ClipSegmentToLine) {
  ClipVertexPair in;
  in[0].v.set(0, 0);
  in[0].id.set_key(11);
  in[1].v.set(2, 0);
  in[1].id.set_key(22);
  ClipVertexPair out;
  // The side with dot(normal, v) <= offset is kept. The ends lie at -1 and 1 from the line, so the
  // cut falls halfway, at x = 1.
  EXPECT_EQ(KpCollision::clipSegmentToLine(out, in, KpVec2(1, 0), 1), 2);
  EXPECT_EQ(out[0].v.x, 0.0);
  EXPECT_EQ(out[0].id.get_key(), 11);
  EXPECT_EQ(out[1].v.x, 1.0);
  EXPECT_EQ(out[1].id.get_key(), 22);  // the end that lies outside
  EXPECT_EQ(KpCollision::clipSegmentToLine(out, in, KpVec2(1, 0), -1), 0);
  EXPECT_EQ(KpCollision::clipSegmentToLine(out, in, KpVec2(1, 0), 5), 2);
  ClipVertexPair nan;
  // Comparisons with NaN are false, so this end is neither kept nor replaced by a crossing point.
  nan[0].v.set(NAN, 0);
  nan[1].v.set(1, 0);
  EXPECT_EQ(KpCollision::clipSegmentToLine(out, nan, KpVec2(1, 0), 5), 1);

  KpAABB a;
  a.upperBound.set(1, 1);
  KpAABB b;
  b.lowerBound.set(1, 1);
  b.upperBound.set(2, 2);
  EXPECT_TRUE(KpCollision::testOverlap(a, b));
  b.lowerBound.set(1.1, 0);
  EXPECT_FALSE(KpCollision::testOverlap(a, b));
}

}  // namespace
}  // namespace physics

namespace physics {
namespace {

double signedDistanceToFace(const KpPolygonShape& p, const KpTransform& xf, int32_t i, const KpVec2& point) {
  // The vertex takes the full transform, the normal only the rotation. The result is a distance
  // only while the normals have unit length.
  const KpVec2 v = KpMath::mulX(xf, p.m_vertices[i]);
  const KpVec2 n = KpMath::mulMV(xf.R, p.m_normals[i]);
  return n.x * (point.x - v.x) + n.y * (point.y - v.y);
}

// Largest face separation of a world point from a placed polygon: <= 0 inside.
double signedDistance(const KpPolygonShape& p, const KpTransform& xf, const KpVec2& point) {
  double best = -1e300;
  for (int32_t i = 0; i < p.m_vertexCount; ++i) best = std::max(best, signedDistanceToFace(p, xf, i, point));
  return best;
}

// The separation of the best separating face of either polygon: the overlap depth when negative.
double satSeparation(const KpPolygonShape& a, const KpTransform& xa, const KpPolygonShape& b, const KpTransform& xb) {
  double best = -1e300;
  for (int pass = 0; pass < 2; ++pass) {
    const KpPolygonShape& p = pass == 0 ? a : b;
    const KpTransform& xp = pass == 0 ? xa : xb;
    const KpPolygonShape& q = pass == 0 ? b : a;
    const KpTransform& xq = pass == 0 ? xb : xa;
    for (int32_t i = 0; i < p.m_vertexCount; ++i) {
      // For each face the other polygon's nearest vertex counts, hence a minimum inside the
      // maximum over faces. Skins are left out: the boxes of half size 1 and 0.5 placed 1.4 apart
      // would give -0.1.
      double worst = 1e300;
      for (int32_t j = 0; j < q.m_vertexCount; ++j) {
        worst = std::min(worst, signedDistanceToFace(p, xp, i, KpMath::mulX(xq, q.m_vertices[j])));
      }
      best = std::max(best, worst);
    }
  }
  return best;
}

// Shallow contacts always give points, and every point lies in both polygons, give or take the clipping
// margin beyond the reference face's ends (both skins), half a gap and half the overlap depth.
TEST(KpCollisionTest, RandomShallowContactsGivePointsInsideBoth) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int tested = 0;
  int withPoints = 0;
  for (int k = 0; k < 20000; ++k) {
    KpPolygonShape a;
    KpPolygonShape b;
    fixtures::makeRandomPolygon(a, rng, u);
    fixtures::makeRandomPolygon(b, rng, u);
    const KpTransform xfA = at(0, 0, 6 * u(rng));
    const KpTransform xfB = at(2.4 * u(rng) - 1.2, 2.4 * u(rng) - 1.2, 6 * u(rng));
    const double depth = -satSeparation(a, xfA, b, xfB);
    // Keeps gaps up to 0.01, the two skins together, and overlaps up to 0.05.
    if (depth < -0.01 || depth > 0.05) continue;
    ++tested;
    KpManifold m;
    KpCollision::collidePolygons(m, a, xfA, b, xfB);
    // An empty manifold is caught by comparing the two counts after the loop.
    if (m.m_pointCount == 0) continue;
    ++withPoints;
    KpWorldManifold wm;
    wm.initialize(m, xfA, a.m_radius, xfB, b.m_radius);
    EXPECT_NEAR(wm.m_normal.length(), 1.0, 1e-12) << k;
    const KpVec2 cA = KpMath::mulX(xfA, a.getCentroid());
    const KpVec2 cB = KpMath::mulX(xfB, b.getCentroid());
    EXPECT_GT(wm.m_normal.x * (cB.x - cA.x) + wm.m_normal.y * (cB.y - cA.y), 0.0) << k;  // from A to B
    for (int32_t i = 0; i < m.m_pointCount; ++i) {
      // An overlap of 0.05 allows 0.016 + 0.025 = 0.041; for a gap the depth term drops to 0.
      const double slack = 0.016 + 0.5 * std::max(depth, 0.0);
      EXPECT_LE(signedDistance(a, xfA, wm.m_points[i]), slack) << k << " point " << i;
      EXPECT_LE(signedDistance(b, xfB, wm.m_points[i]), slack) << k << " point " << i;
    }
  }
  EXPECT_GT(tested, 100);
  EXPECT_EQ(withPoints, tested);  // every pair within the skins or overlapping has points
}

}  // namespace
}  // namespace physics
