/*
 * Checks the shape classes through their shared interface: point tests, ray casts, bounding boxes,
 * mass, submerged area, overlap and copying. Polygons, circles and edges each get worked geometry,
 * and the bare KpShape shows the defaults they override. Output arguments are often filled with
 * marker values first, because a miss or an empty result must leave them as they were. Several
 * tests compare addresses, since edges and oriented boxes keep references to the caller's vectors,
 * which must then outlive the shape.
 */
#include <gtest/gtest.h>

#include "collision_support.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/collision/shapes/KpShape.h"

namespace physics {
namespace {

constexpr double kPi = 3.141592653589793;

KpTransform identity() {
  KpTransform xf;
  xf.setIdentity();
  return xf;
}

using fixtures::at;

void expectVec(const KpVec2& v, double x, double y, double tol = 0.0) {
  // A tolerance of zero asks for exact equality, under which -0.0 and 0.0 still match.
  if (tol == 0.0) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
  } else {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
  }
}

using fixtures::expectAssertion;

TEST(KpShapeTest, BareShapeAnswersNothing) {
  // The base class reports failure or does nothing, so a derived class that forgets an override
  // gives no hit, no mass and no bounds instead of an error. Overlap is the exception: it needs
  // vertices and asserts.
  KpShape s;
  EXPECT_EQ(s.getType(), -1);
  EXPECT_EQ(s.m_radius, 0.005);
  EXPECT_EQ(s.copy(), nullptr);
  const KpTransform xf = identity();
  EXPECT_FALSE(s.testPoint(xf, KpVec2()));
  KpRayCastOutput out;
  out.fraction = 3;
  EXPECT_FALSE(s.rayCast(out, KpRayCastInput(KpVec2(-1, 0), KpVec2(1, 0)), xf));
  EXPECT_EQ(out.fraction, 3.0);
  KpVec2 c(4, 4);
  EXPECT_EQ(s.computeSubmergedArea(KpVec2(0, 1), 0, xf, c), 0.0);
  EXPECT_EQ(c.x, 4.0);
  KpMassData md;
  md.mass = 2;
  s.computeMass(md, 1);
  EXPECT_EQ(md.mass, 2.0);
  KpAABB b;
  b.upperBound.set(1, 1);
  s.computeAABB(b, xf);
  EXPECT_EQ(b.upperBound.x, 1.0);
  KpCircleShape circle(1);
  expectAssertion([&] { KpShape::testOverlap(s, xf, circle, xf); });
}

TEST(KpShapeTest, OverlapCountsTheSkinRadii) {
  KpPolygonShape a;
  a.setAsBox(1, 1);
  KpPolygonShape b;
  b.setAsBox(1, 1);
  KpCircleShape circle(0.5);
  struct Row {
    const KpShape* s1;
    KpTransform x1;
    const KpShape* s2;
    KpTransform x2;
    bool overlap;
  };
  // Shapes count as overlapping when the gap is smaller than their radii together. Two polygons
  // have 0.005 each, so a gap of 0.02 is apart. The circle of radius 0.5 at 1.504 leaves 0.004,
  // within the box's skin of 0.005, while at 1.51 it leaves 0.01 and is apart.
  const Row rows[] = {
      {&a, identity(), &b, at(2.005, 0), true},  // a gap of 0.005 < 0.01
      {&a, identity(), &b, at(2.02, 0), false},
      {&a, identity(), &b, at(0.5, 0.5, 0.3), true},
      {&a, identity(), &circle, at(1.5, 0), true},
      {&a, identity(), &circle, at(1.504, 0), true},
      {&a, identity(), &circle, at(1.51, 0), false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(KpShape::testOverlap(*r.s1, r.x1, *r.s2, r.x2), r.overlap) << i;
  }
  // A call right after another pair does not reuse that pair's simplex.
  EXPECT_TRUE(KpShape::testOverlap(a, identity(), b, at(0.5, 0.5, 0.3)));
  EXPECT_FALSE(KpShape::testOverlap(a, identity(), b, at(2.02, 0)));
}

TEST(KpPolygonShapeTest, BoxGeometryAndMass) {
  KpPolygonShape p;
  p.setAsBox(1, 2);
  ASSERT_EQ(p.getVertexCount(), 4);
  // Vertices run counterclockwise from the lower left, and normal i belongs to the edge from
  // vertex i to i + 1, so normal 0 points down.
  expectVec(p.m_vertices[0], -1, -2);
  expectVec(p.m_vertices[2], 1, 2);
  expectVec(p.m_normals[0], 0, -1);
  expectVec(p.m_normals[3], -1, 0);
  expectVec(p.getCentroid(), 0, 0);
  EXPECT_EQ(p.m_radius, 0.005);
  KpMassData md;
  p.computeMass(md, 1);
  EXPECT_EQ(md.mass, 8.0);
  expectVec(md.center, 0, 0);
  // The box measures 2 by 4, so at density 1 its mass is 8 and its inertia 8 * (4 + 16) / 12 =
  // 13.33.
  EXPECT_EQ(md.I, 13.333333333333332);
}

TEST(KpPolygonShapeTest, VertexListGeometryAndMassAboutTheOrigin) {
  const std::vector<KpVec2> square = {KpVec2(1, 1), KpVec2(3, 1), KpVec2(3, 3), KpVec2(1, 3)};
  KpPolygonShape p;
  p.setAsVector(square);
  expectVec(p.m_normals[0], 0, -1);
  expectVec(p.m_normals[1], 1, 0);
  expectVec(p.m_normals[2], 0, 1);
  expectVec(p.m_normals[3], -1, 0);
  expectVec(p.getCentroid(), 2, 2, 1e-12);
  KpMassData md;
  p.computeMass(md, 1);
  EXPECT_NEAR(md.mass, 4.0, 1e-12);
  // The inertia is about the shape's origin, not its centroid: 4 * (4 + 4) / 12 = 8 / 3 about the
  // centre, plus 4 * 8 = 32 for the centre's squared distance of 8.
  EXPECT_NEAR(md.I, 104.0 / 3.0, 1e-12);
  expectVec(md.center, 2, 2, 1e-12);

  const std::vector<KpVec2> five = {KpVec2(0, 0), KpVec2(2, 0), KpVec2(1, 2), KpVec2(0, 3), KpVec2(-1, 1)};
  // An explicit count takes just the leading vertices; without one the whole list is used.
  p.setAsVector(five, 3);
  EXPECT_EQ(p.getVertexCount(), 3);
  p.setAsArray(five);
  EXPECT_EQ(p.getVertexCount(), 5);
  const std::vector<KpVec2> six = {KpVec2(0, 0), KpVec2(2, 0), KpVec2(3, 1),
                                   KpVec2(2, 2), KpVec2(0, 2), KpVec2(-1, 1)};
  p.setAsVector(six);
  p.setAsBox(1, 1);
  EXPECT_EQ(p.getVertexCount(), 4);
  // The vertex storage grows but does not shrink, so entries 4 and 5 are leftovers from the
  // hexagon. Loop up to getVertexCount(), not the size of the vector.
  EXPECT_EQ(p.m_vertices.size(), 6u);
}

TEST(KpPolygonShapeTest, RejectedVertexLists) {
  KpPolygonShape p;
  p.setAsBox(1, 1);
  const std::vector<KpVec2> one = {KpVec2(5, 5)};
  // The count is checked before anything is stored, so the earlier box is still whole.
  expectAssertion([&] { p.setAsVector(one); });
  EXPECT_EQ(p.getVertexCount(), 4);
  expectVec(p.m_vertices[0], -1, -1);

  // The repeated point makes an edge of zero length, which has no direction and so no normal.
  const std::vector<KpVec2> repeated = {KpVec2(0, 0), KpVec2(1, 0), KpVec2(1, 0), KpVec2(0, 1)};
  expectAssertion([&] { p.setAsVector(repeated); });

  std::vector<KpVec2> tooMany;
  for (int i = 0; i < KpSettings::kp_maxPolygonVertices + 1; ++i) {
    const double a = 2 * kPi * i / (KpSettings::kp_maxPolygonVertices + 1);
    tooMany.emplace_back(std::cos(a), std::sin(a));
  }
  expectAssertion([&] { p.setAsVector(tooMany); });
  tooMany.pop_back();
  p.setAsVector(tooMany);
  EXPECT_EQ(p.getVertexCount(), KpSettings::kp_maxPolygonVertices);
  const std::vector<KpVec2> three = {KpVec2(0, 0), KpVec2(1, 0), KpVec2(0, 1)};
  expectAssertion([&] { p.setAsVector(three, 5); });  // more than the list holds

  KpPolygonShape unset;
  KpAABB b;
  // Without vertices there is no first point to start a minimum or maximum from, so both calls
  // assert.
  expectAssertion([&] { unset.computeAABB(b, identity()); });
  expectAssertion([&] { unset.getSupportVertex(KpVec2(1, 0)); });
}

TEST(KpPolygonShapeTest, PointAabbSupportAndRayCast) {
  KpPolygonShape p;
  p.setAsBox(1, 1);
  const KpTransform xf = identity();
  EXPECT_TRUE(p.testPoint(xf, KpVec2(1, 1)));
  EXPECT_TRUE(p.testPoint(xf, KpVec2(1, 0.3)));
  // The boundary counts as inside but the skin does not: 1.0001 is outside, although the bounding
  // box below reaches 1.005.
  EXPECT_FALSE(p.testPoint(xf, KpVec2(1.0001, 0)));
  EXPECT_TRUE(p.testPoint(at(5, 0, 0.5), KpVec2(5.5, 0.2)));
  KpAABB b;
  p.computeAABB(b, xf);
  expectVec(b.lowerBound, -1.005, -1.005);
  expectVec(b.upperBound, 1.005, 1.005);
  // Vertices 1 and 2 both have x = 1, and the lower index wins the tie.
  EXPECT_EQ(p.getSupport(KpVec2(1, 0)), 1);
  EXPECT_EQ(&p.getSupportVertex(KpVec2(-1, 1)), &p.m_vertices[3]);

  struct Row {
    KpVec2 p1, p2;
    double maxFraction;
    bool hit;
    double fraction;
    KpVec2 normal;
  };
  // The first ray meets x = -1 after 2 of its 6 units, a fraction of 1/3, so the limit of 0.3 in
  // the second row stops it short. The last ray meets y = 1 after 4 of 10 units.
  const Row rows[] = {
      {KpVec2(-3, 0), KpVec2(3, 0), 1.0, true, 1.0 / 3.0, KpVec2(-1, 0)},
      {KpVec2(-3, 0), KpVec2(3, 0), 0.3, false, 0, KpVec2()},
      {KpVec2(0, 0), KpVec2(3, 0), 1.0, false, 0, KpVec2()},    // starts inside
      {KpVec2(-3, 2), KpVec2(3, 2), 1.0, false, 0, KpVec2()},   // parallel, outside
      {KpVec2(0, 5), KpVec2(0, -5), 1.0, true, 0.4, KpVec2(0, 1)},
  };
  for (const Row& r : rows) {
    KpRayCastOutput out;
    out.fraction = -9;
    ASSERT_EQ(p.rayCast(out, KpRayCastInput(r.p1, r.p2, r.maxFraction), xf), r.hit) << r.p1.toString();
    if (r.hit) {
      EXPECT_DOUBLE_EQ(out.fraction, r.fraction);
      expectVec(out.normal, r.normal.x, r.normal.y);
    } else {
      EXPECT_EQ(out.fraction, -9.0);
    }
  }
  // Rotated: the hit normal is in world coordinates.
  KpRayCastOutput out;
  // The quarter turn brings the local top face, normal (0, 1), round to face the ray.
  ASSERT_TRUE(p.rayCast(out, KpRayCastInput(KpVec2(-5, 0), KpVec2(5, 0)), at(0, 0, kPi / 2)));
  expectVec(out.normal, -1, 0, 1e-15);
}

TEST(KpPolygonShapeTest, SubmergedArea) {
  KpPolygonShape p;
  p.setAsBox(1, 1);
  struct Row {
    KpVec2 normal;
    double offset;
    double area;
    KpVec2 centroid;
  };
  // The submerged side is where the dot product with the normal is at most the offset. For normal
  // (1, 0) and offset 0.5, the part from x = -1 to 0.5 is under: area 1.5 * 2 = 3, centroid x =
  // -0.25.
  const Row rows[] = {
      {KpVec2(0, 1), 0, 2, KpVec2(0, -0.5)},
      {KpVec2(0, 1), 5, 4, KpVec2(0, 0)},
      {KpVec2(1, 0), 0.5, 3, KpVec2(-0.25, 0)},
      {KpVec2(0, -1), 0, 2, KpVec2(0, 0.5)},
  };
  for (const Row& r : rows) {
    KpVec2 c(9, 9);
    EXPECT_NEAR(p.computeSubmergedArea(r.normal, r.offset, identity(), c), r.area, 1e-12);
    expectVec(c, r.centroid.x, r.centroid.y, 1e-12);
  }
  KpVec2 c(9, 9);
  // Fully above the surface the area is 0 and the centroid argument keeps its old value, so check
  // the area before using it.
  EXPECT_EQ(p.computeSubmergedArea(KpVec2(0, 1), -5, identity(), c), 0.0);
  expectVec(c, 9, 9);
  // Placed at (10, 0): the centroid is in world coordinates.
  EXPECT_NEAR(p.computeSubmergedArea(KpVec2(0, 1), 0, at(10, 0), c), 2.0, 1e-12);
  expectVec(c, 10, -0.5, 1e-12);
}

TEST(KpPolygonShapeTest, CopiesAndOrientedBoxes) {
  KpPolygonShape p;
  p.setAsBox(1, 2);
  auto copy = p.copy();
  auto* poly = dynamic_cast<KpPolygonShape*>(copy.get());
  ASSERT_NE(poly, nullptr);
  // Changing the original afterwards shows that the copy owns its vertices.
  p.m_vertices[0].set(7, 7);
  expectVec(poly->m_vertices[0], -1, -2);

  KpVec2 center(3, 4);
  KpPolygonShape ob;
  ob.setAsOrientedBox(1, 1, center, 0);
  // The shape keeps the address of the caller's centre instead of its value. Moving center later
  // shifts the reported centroid, while the vertices, computed at the call, stay put.
  EXPECT_EQ(&ob.getCentroid(), &center);
  center.set(5, 5);
  expectVec(ob.getCentroid(), 5, 5);
  expectVec(ob.m_vertices[0], 2, 3);
  KpVec2 c2(0, 0);
  ob.setAsOrientedBox(2, 1, c2, kPi / 2);
  // The corner (-2, -1) turned by a quarter turn lands on (1, -2).
  expectVec(ob.m_vertices[0], 1, -2, 1e-15);
  expectVec(ob.m_normals[0], 1, 0, 1e-15);

  KpPolygonShape seg;
  // A two-vertex polygon has one normal for each side, the first pointing to the right of the
  // direction of travel. It encloses no area, so its mass is 0 at whatever density, and its centre
  // is the midpoint.
  seg.setAsEdge(KpVec2(0, 0), KpVec2(2, 0));
  EXPECT_EQ(seg.getVertexCount(), 2);
  expectVec(seg.getCentroid(), 1, 0);
  expectVec(seg.m_normals[0], 0, -1);
  expectVec(seg.m_normals[1], -0.0, 1);
  KpMassData md;
  seg.computeMass(md, 3);
  EXPECT_EQ(md.mass, 0.0);
  expectVec(md.center, 1, 0);

  KpCircleShape circle(2);
  circle.m_p.set(1, 1);
  circle.set(p);  // another class: only the radius
  EXPECT_EQ(circle.m_radius, 0.005);
  expectVec(circle.m_p, 1, 1);
}

TEST(KpPolygonShapeTest, OrientedBoundingBox) {
  const std::vector<KpVec2> rect = {KpVec2(0, 0), KpVec2(4, 0), KpVec2(4, 2), KpVec2(0, 2)};
  KpOBB obb;
  KpPolygonShape::computeOBB(obb, rect, 4);
  expectVec(obb.R.col1, 1, 0);
  expectVec(obb.center, 2, 1);
  // The extents are half sizes along the box's own axes, so the 4 by 2 rectangle gives 2 and 1.
  expectVec(obb.extents, 2, 1);
}

TEST(KpCircleShapeTest, GeometryMassAndRayCast) {
  // Circles start from radius 0, not from the 0.005 skin of the bare shape.
  EXPECT_EQ(KpCircleShape().m_radius, 0.0);
  EXPECT_EQ(KpCircleShape(2.5).getRadius(), 2.5);
  KpCircleShape c(1);
  EXPECT_TRUE(c.testPoint(identity(), KpVec2(1, 0)));
  EXPECT_FALSE(c.testPoint(identity(), KpVec2(1.0001, 0)));
  c.m_p.set(1, 0);
  KpAABB b;
  // The centre is the body position plus m_p, (3, 3), and the bounds lie exactly one radius away
  // with no skin added.
  c.computeAABB(b, at(2, 3));
  expectVec(b.lowerBound, 2, 2);
  expectVec(b.upperBound, 4, 4);
  KpMassData md;
  c.computeMass(md, 2);
  EXPECT_EQ(md.mass, 6.283185307179586);
  expectVec(md.center, 1, 0);
  // Mass is pi * 1 * 2 = 2 pi. The inertia about the body origin is mass * (0.5 * radius squared +
  // squared offset) = 2 pi * 1.5 = 3 pi.
  EXPECT_EQ(md.I, 9.42477796076938);

  KpCircleShape r(1);
  struct Row {
    KpVec2 p1, p2;
    double maxFraction;
    bool hit;
  };
  const Row rows[] = {
      {KpVec2(-3, 0), KpVec2(3, 0), 1.0, true},
      {KpVec2(-3, 0), KpVec2(3, 0), 0.3, false},
      {KpVec2(0, 0), KpVec2(3, 0), 1.0, false},   // starts inside
      {KpVec2(-3, 0), KpVec2(-3, 0), 1.0, false}, // no length
      {KpVec2(-3, 2), KpVec2(3, 2), 1.0, false},  // misses
  };
  for (const Row& row : rows) {
    KpRayCastOutput out;
    ASSERT_EQ(r.rayCast(out, KpRayCastInput(row.p1, row.p2, row.maxFraction), identity()), row.hit);
    if (row.hit) {
      EXPECT_DOUBLE_EQ(out.fraction, 1.0 / 3.0);
      expectVec(out.normal, -1, 0);
    }
  }
}

TEST(KpCircleShapeTest, SubmergedAreaAndCopies) {
  KpCircleShape c(1);
  struct Row {
    double offset;
    double area;
    double cy;
  };
  // At offset 0 half the disc is under: area pi / 2, with its centroid 4 / (3 pi) = 0.4244 below
  // the centre. An offset beyond the radius takes in the whole disc.
  const Row rows[] = {{0, 1.5707963267948966, -0.42441318157838753}, {2, kPi, 0}};
  for (const Row& r : rows) {
    KpVec2 out(9, 9);
    EXPECT_DOUBLE_EQ(c.computeSubmergedArea(KpVec2(0, 1), r.offset, identity(), out), r.area);
    EXPECT_NEAR(out.y, r.cy, 1e-15);
    EXPECT_EQ(out.x, 0.0);
  }
  KpVec2 out(9, 9);
  EXPECT_EQ(c.computeSubmergedArea(KpVec2(0, 1), -2, identity(), out), 0.0);
  expectVec(out, 9, 9);

  c.m_p.set(1, 2);
  KpCircleShape other(3);
  // Between two circles set() takes the position as well as the radius, and by value, so moving c
  // afterwards does not affect other.
  other.set(c);
  EXPECT_EQ(other.m_radius, 1.0);
  expectVec(other.m_p, 1, 2);
  c.m_p.set(0, 0);
  expectVec(other.m_p, 1, 2);
  auto copied = c.copy();
  EXPECT_EQ(copied->getType(), KpShape::e_circleShape);
  EXPECT_EQ(copied->m_radius, 1.0);
}

TEST(KpEdgeShapeTest, ConstructionGeometry) {
  KpVec2 a(0, 0);
  KpVec2 b(3, 4);
  KpEdgeShape e(a, b);
  EXPECT_EQ(e.getType(), KpShape::e_edgeShape);
  EXPECT_EQ(e.m_radius, 0.005);
  EXPECT_EQ(e.getLength(), 5.0);
  EXPECT_EQ(&e.getVertex1(), &a);
  EXPECT_EQ(&e.getVertex2(), &b);
  expectVec(e.getDirectionVector(), 0.6, 0.8, 1e-15);
  expectVec(e.getNormalVector(), 0.8, -0.6, 1e-15);
  // Core vertices are the end points moved 0.04 against the normal and 0.04 inwards along the
  // edge. For the start that is -0.04 * (0.8, -0.6) + 0.04 * (0.6, 0.8) = (-0.008, 0.056).
  expectVec(e.getCoreVertex1(), -0.008, 0.056, 1e-15);
  expectVec(e.getCoreVertex2(), 2.944, 3.992, 1e-15);
  // With no neighbouring edge joined, the corner vectors fall back to the normal itself, by
  // address, and to its negative.
  EXPECT_EQ(&e.getCorner1Vector(), &e.getNormalVector());
  expectVec(e.getCorner2Vector(), -0.8, 0.6, 1e-15);
  EXPECT_FALSE(e.corner1IsConvex());
  EXPECT_EQ(e.getPrevEdge(), nullptr);
  EXPECT_FALSE(e.m_hasVertex0);
  // Support points, like getFirstVertex(), come from the core vertices and not from the end points
  // given to the constructor.
  expectVec(e.support(identity(), 1, 0), 2.944, 3.992, 1e-15);
  expectVec(e.support(identity(), -1, 0), -0.008, 0.056, 1e-15);
  expectVec(e.getFirstVertex(at(1, 1)), 0.992, 1.056, 1e-15);
}

TEST(KpEdgeShapeTest, OneSidedRayCast) {
  KpVec2 a(0, 0);
  KpVec2 b(4, 0);
  KpEdgeShape e(a, b);
  struct Row {
    KpVec2 p1, p2;
    bool hit;
    double fraction;
  };
  // The edge is hit just from the side its normal (0, -1) faces, so the upward ray from y = -3
  // hits halfway and the downward one passes through. Both end points belong to the edge.
  const Row rows[] = {
      {KpVec2(2, -3), KpVec2(2, 3), true, 0.5},
      {KpVec2(2, 3), KpVec2(2, -3), false, 0},   // from the back
      {KpVec2(5, -3), KpVec2(5, 3), false, 0},   // beyond the end
      {KpVec2(4, -3), KpVec2(4, 3), true, 0.5},  // at the end point
      {KpVec2(0, -3), KpVec2(0, 3), true, 0.5},  // at the start point
      {KpVec2(2, -3), KpVec2(2, -1), false, 0},  // stops short
      {KpVec2(-1, -3), KpVec2(7, -3), false, 0}, // parallel
  };
  for (const Row& r : rows) {
    KpRayCastOutput out;
    ASSERT_EQ(e.rayCast(out, KpRayCastInput(r.p1, r.p2), identity()), r.hit) << r.p1.toString();
    if (r.hit) {
      EXPECT_EQ(out.fraction, r.fraction);
      expectVec(out.normal, 0, -1);
    }
  }
}

TEST(KpEdgeShapeTest, BoxMassSubmergedAreaAndCopy) {
  KpVec2 a(0, 0);
  KpVec2 b(4, 0);
  KpEdgeShape e(a, b);
  KpAABB box;
  e.computeAABB(box, identity());
  // The bounds hold the bare end points without the 0.005 skin that polygon bounds include.
  expectVec(box.lowerBound, 0, 0);
  expectVec(box.upperBound, 4, 0);
  KpMassData md;
  md.center.set(5, 5);
  e.computeMass(md, 7);
  EXPECT_EQ(md.mass, 0.0);
  EXPECT_EQ(md.I, 0.0);
  expectVec(md.center, 0, 0);
  // An edge has no interior, so even a point lying on it is not contained.
  EXPECT_FALSE(e.testPoint(identity(), KpVec2(2, 0)));

  KpVec2 c;
  // The area is that of the triangle formed by the end points and the surface point normal *
  // offset = (0, 1): 4 * 1 / 2 = 2, with its centroid at the mean of the three corners.
  EXPECT_DOUBLE_EQ(e.computeSubmergedArea(KpVec2(0, 1), 1, identity(), c), 2.0);
  expectVec(c, 4.0 / 3.0, 1.0 / 3.0, 1e-15);
  KpVec2 untouched(9, 9);
  EXPECT_EQ(e.computeSubmergedArea(KpVec2(0, 1), -1, identity(), untouched), 0.0);
  expectVec(untouched, 9, 9);

  KpVec2 g0(-1, 0);
  KpVec2 g3(5, 1);
  e.m_v0 = &g0;
  e.m_v3 = &g3;
  e.m_hasVertex0 = true;
  e.m_hasVertex3 = true;
  auto copied = e.copy();
  auto* edge = dynamic_cast<KpEdgeShape*>(copied.get());
  ASSERT_NE(edge, nullptr);
  // The copy shares the end points with the original by address, so a and b must outlive it too.
  // The neighbouring vertices m_v0 and m_v3 are handled differently: m_v0 has a new address with
  // the same coordinates.
  EXPECT_EQ(edge->m_v1, &a);
  EXPECT_EQ(edge->m_v2, &b);
  EXPECT_NE(edge->m_v0, &g0);
  expectVec(*edge->m_v0, -1, 0);
  expectVec(*edge->m_v3, 5, 1);
  EXPECT_TRUE(edge->m_hasVertex0);
  EXPECT_TRUE(edge->m_hasVertex3);
  EXPECT_EQ(edge->getPrevEdge(), nullptr);
}

}  // namespace
}  // namespace physics
