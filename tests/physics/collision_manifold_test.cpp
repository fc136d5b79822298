/*
 * Checks the contact data passed from narrow-phase collision to the solver: contact ids,
 * manifolds, clip vertices and the world-space manifold built from them. An id holds four feature
 * numbers that are also readable as one 32-bit key, and its features object points back to the id
 * so that both views stay in step. Copying therefore has to re-aim that pointer.
 * KpWorldManifold::initialize takes a local manifold, two transforms and two radii, and yields a
 * normal from A to B with points midway between the two surfaces.
 */
#include <gtest/gtest.h>

#include "collision_support.h"

#include "physics/collision/ClipVertex.h"
#include "physics/collision/KpContactID.h"
#include "physics/collision/KpManifold.h"
#include "physics/collision/KpWorldManifold.h"

namespace physics {
namespace {

using fixtures::at;

TEST(KpContactIDTest, KeyAndFeaturesStayInStep) {
  KpContactID fresh;
  EXPECT_EQ(fresh.get_key(), 0);
  EXPECT_EQ(fresh.features.get_flip(), 0);

  struct KeyRow {
    int32_t key;
    int32_t reference, incident, vertex, flip;
  };
  // From the low byte up, the key holds reference edge, incident edge, incident vertex and flip.
  // 16777475 is 0x01000103, so it reads 3, 1, 0, 1. The negative key is 0xFF00FF01 and shows that
  // bytes come back unsigned: 255, not -1.
  const KeyRow keys[] = {
      {-16711935, 1, 255, 0, 255},
      {16777475, 3, 1, 0, 1},
      {66304, 0, 3, 1, 0},
      {0, 0, 0, 0, 0},
  };
  for (const KeyRow& r : keys) {
    KpContactID id;
    // A stale value is planted first, so the rows also prove that set_key() replaces the features.
    id.features.set_referenceEdge(77);
    EXPECT_EQ(id.set_key(r.key), r.key);
    EXPECT_EQ(id.features.get_referenceEdge(), r.reference) << r.key;
    EXPECT_EQ(id.features.get_incidentEdge(), r.incident) << r.key;
    EXPECT_EQ(id.features.get_incidentVertex(), r.vertex) << r.key;
    EXPECT_EQ(id.features.get_flip(), r.flip) << r.key;
  }

  KpContactID id;
  id.features.set_referenceEdge(3);
  id.features.set_incidentEdge(1);
  id.features.set_incidentVertex(0);
  id.features.set_flip(1);
  EXPECT_EQ(id.get_key(), 16777475);
  id.features.set_incidentEdge(2);
  id.features.set_incidentVertex(1);
  EXPECT_EQ(id.get_key(), 16843267);
  EXPECT_EQ(id.features.get_referenceEdge(), 3);
  EXPECT_EQ(id.features.get_flip(), 1);

  KpContactID wide;
  // The feature keeps the full number while the key takes its low byte: 300 is 0x12C, and 0x2C is
  // 44.
  EXPECT_EQ(wide.features.set_referenceEdge(300), 300);
  EXPECT_EQ(wide.features.get_referenceEdge(), 300);
  EXPECT_EQ(wide.get_key(), 44);
}

TEST(KpContactIDTest, SetAndCopyLeaveTheEdgeColliderFields) {
  KpContactID source;
  source.set_key(513);
  source.indexA = 5;
  KpContactID target;
  target.indexA = 2;
  // set() transfers the key and leaves the target's own indexA alone, whereas copy() starts from a
  // fresh id, whose indexA is 0.
  target.set(source);
  EXPECT_EQ(target.get_key(), 513);
  EXPECT_EQ(target.indexA, 2);
  const KpContactID copied = source.copy();
  EXPECT_EQ(copied.get_key(), 513);
  EXPECT_EQ(copied.indexA, 0);
  // A copy's features write into the copy's key, not the source's.
  KpContactID value(source);
  value.features.set_flip(1);
  EXPECT_EQ(value.get_key(), 513 + 16777216);
  EXPECT_EQ(source.get_key(), 513);
  // A plain member-wise copy would leave this pointer on source, and set_flip() would then alter
  // the wrong key.
  EXPECT_EQ(value.features._m_id, &value);
}

TEST(KpManifoldTest, ResetSetAndCopy) {
  KpManifold m;
  EXPECT_EQ(m.m_pointCount, 0);
  EXPECT_EQ(m.m_type, 0);
  m.m_type = KpManifold::e_faceA;
  m.m_pointCount = 1;
  m.m_points[0].m_localPoint.set(1, 2);
  m.m_points[0].m_normalImpulse = 3;
  m.m_points[0].m_id.set_key(7);
  m.m_points[1].m_tangentImpulse = 4;  // beyond the count
  m.m_localPoint.set(5, 6);

  KpManifold copied = m.copy();
  EXPECT_EQ(copied.m_type, KpManifold::e_faceA);
  EXPECT_EQ(copied.m_points[0].m_id.get_key(), 7);
  EXPECT_EQ(copied.m_points[1].m_tangentImpulse, 4.0);
  // Changing the copy must not reach the original, either through the nested point or through the
  // id's back pointer.
  copied.m_points[0].m_localPoint.set(9, 9);
  copied.m_points[0].m_id.features.set_flip(1);
  EXPECT_EQ(m.m_points[0].m_localPoint.x, 1.0);
  EXPECT_EQ(m.m_points[0].m_id.get_key(), 7);

  m.reset();
  EXPECT_EQ(m.m_pointCount, 0);
  EXPECT_EQ(m.m_type, 0);
  // Both entries are checked, not just those within the count, because the second one was given an
  // impulse above.
  for (const KpManifoldPoint& p : m.m_points) {
    EXPECT_EQ(p.m_normalImpulse, 0.0);
    EXPECT_EQ(p.m_tangentImpulse, 0.0);
    EXPECT_EQ(p.m_id.get_key(), 0);
    EXPECT_EQ(p.m_id.features.get_referenceEdge(), 0);
  }
  EXPECT_EQ(m.m_localPoint.x, 0.0);
}

TEST(ClipVertexTest, SetCopiesPointAndKey) {
  collision::ClipVertex a;
  a.v.set(1, 2);
  a.id.set_key(65794);
  a.id.indexB = 3;
  collision::ClipVertex b;
  b.set(a);
  EXPECT_EQ(b.v.y, 2.0);
  EXPECT_EQ(b.id.get_key(), 65794);
  // The id is taken over by key, so indexB = 3 stays behind, as with KpContactID::set.
  EXPECT_EQ(b.id.indexB, 0);
}

// With no points, initialize() returns before writing, so even a normal that is not of unit length
// survives. Callers must check the count before using the result.
TEST(KpWorldManifoldTest, EmptyManifoldChangesNothing) {
  KpWorldManifold wm;
  wm.m_normal.set(3, 4);
  wm.m_points[1].set(5, 6);
  for (int32_t type : {KpManifold::e_circles, KpManifold::e_faceA, KpManifold::e_faceB}) {
    KpManifold m;
    m.m_type = type;
    wm.initialize(m, at(0, 0), 1, at(1, 0), 1);
    EXPECT_EQ(wm.m_normal.x, 3.0);
    EXPECT_EQ(wm.m_points[1].y, 6.0);
  }
}

TEST(KpWorldManifoldTest, CirclesPointsAndNormals) {
  struct Row {
    KpVec2 centreA, centreB;
    KpVec2 normal, point;
  };
  // In the first row A's surface is at x = 1 and B's at 3 - 0.5 = 2.5, so the point is 1.75.
  // Coincident centres give no direction and the normal falls back to (1, 0): surfaces at 3 and
  // 1.5 give 2.25.
  const Row rows[] = {
      {KpVec2(0, 0), KpVec2(3, 0), KpVec2(1, 0), KpVec2(1.75, 0)},
      {KpVec2(2, 2), KpVec2(2, 2), KpVec2(1, 0), KpVec2(2.25, 2)},
      {KpVec2(0, 0), KpVec2(0, -3), KpVec2(0, -1), KpVec2(0, -1.75)},
  };
  for (const Row& r : rows) {
    KpManifold m;
    m.m_type = KpManifold::e_circles;
    m.m_pointCount = 1;
    KpWorldManifold wm;
    // Unlike an empty manifold, one with a point clears the entries past its count, so this value
    // must vanish.
    wm.m_points[1].set(8, 8);
    wm.initialize(m, at(r.centreA.x, r.centreA.y), 1.0, at(r.centreB.x, r.centreB.y), 0.5);
    EXPECT_EQ(wm.m_normal.x, r.normal.x);
    EXPECT_EQ(wm.m_normal.y, r.normal.y);
    EXPECT_EQ(wm.m_points[0].x, r.point.x);
    EXPECT_EQ(wm.m_points[0].y, r.point.y);
    EXPECT_EQ(wm.m_points[1].x, 0.0);  // only entry 0 is written
    EXPECT_EQ(wm.m_points[1].y, 0.0);
  }
}

TEST(KpWorldManifoldTest, FacePointsMidwayBetweenSurfaces) {
  // Ground box face (top of a half-size-1 box at the origin) against points of B.
  KpManifold m;
  m.m_type = KpManifold::e_faceA;
  m.m_localPlaneNormal.set(0, 1);
  m.m_localPoint.set(0, 1);
  m.m_pointCount = 2;
  m.m_points[0].m_localPoint.set(-0.5, -0.5);
  m.m_points[1].m_localPoint.set(0.5, -0.5);
  KpWorldManifold wm;
  // A's face with its skin is at 1.005. B's points lie at 1.49 - 0.5 = 0.99, less the skin 0.985,
  // and the midpoint is 0.995.
  wm.initialize(m, at(0, 0), 0.005, at(0, 1.49), 0.005);
  EXPECT_EQ(wm.m_normal.x, 0.0);
  EXPECT_EQ(wm.m_normal.y, 1.0);
  EXPECT_DOUBLE_EQ(wm.m_points[0].x, -0.5);
  EXPECT_DOUBLE_EQ(wm.m_points[0].y, 0.995);
  EXPECT_DOUBLE_EQ(wm.m_points[1].x, 0.5);

  // The same contact seen with B's face: the normal is negated to point from A to B.
  KpManifold mb;
  mb.m_type = KpManifold::e_faceB;
  mb.m_localPlaneNormal.set(0, 1);
  mb.m_localPoint.set(0, 1);
  mb.m_pointCount = 1;
  mb.m_points[0].m_localPoint.set(0, -0.5);
  KpWorldManifold wb;
  wb.m_points[1].set(4, 4);
  wb.initialize(mb, at(0, 1.49), 0.005, at(0, 0), 0.005);
  EXPECT_EQ(wb.m_normal.x, -0.0);
  EXPECT_EQ(wb.m_normal.y, -1.0);
  EXPECT_DOUBLE_EQ(wb.m_points[0].y, 0.995);
  EXPECT_EQ(wb.m_points[1].x, 0.0);  // entries beyond the count read (0, 0)
  EXPECT_EQ(wb.m_points[1].y, 0.0);

  // Rotated reference body: normal and point rotate with it.
  KpWorldManifold wr;
  // A quarter turn takes the normal (0, 1) to (-1, 0) and the first point to (-0.995, -0.5).
  wr.initialize(m, at(0, 0, 3.141592653589793 / 2), 0.005, at(-1.49, 0, 3.141592653589793 / 2), 0.005);
  EXPECT_NEAR(wr.m_normal.x, -1.0, 1e-15);
  EXPECT_NEAR(wr.m_normal.y, 0.0, 1e-15);
  EXPECT_NEAR(wr.m_points[0].x, -0.995, 1e-12);
  EXPECT_NEAR(wr.m_points[0].y, -0.5, 1e-12);
  ASSERT_TRUE(wr.getPoint().has_value());
  EXPECT_NEAR(wr.getPoint()->x, -0.995, 1e-12);
  // The two points have y = -0.5 and 0.5, and getPoint() returns their average.
  EXPECT_NEAR(wr.getPoint()->y, 0.0, 1e-12);
}

}  // namespace
}  // namespace physics
