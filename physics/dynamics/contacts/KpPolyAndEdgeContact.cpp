/*
 * Fills a manifold with at most two contact points between an edge and a polygon, working in the
 * edge body's frame. kpCollidePolyAndEdge first fixes the side and the permitted normals, then
 * brings the polygon into that frame and has computeEdgeSeparation and computePolygonSeparation
 * measure the candidate axes. The chosen axis supplies the reference face, and clipSegmentToLine
 * trims the other shape's segment against its two side planes. Intermediate results live in static
 * members shared by all instances, so evaluations must not overlap, and the separation methods
 * rely on values set earlier in the same call.
 */
#include "physics/dynamics/contacts/KpPolyAndEdgeContact.h"

#include "physics/collision/KpContactID.h"
#include "physics/collision/KpManifold.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/ShapeCast.h"

namespace physics {

using contacts::Type;

KpTransform KpPolyAndEdgeContact::m_xf;
KpVec2 KpPolyAndEdgeContact::temp;
KpVec2 KpPolyAndEdgeContact::m_centroidB;
KpVec2 KpPolyAndEdgeContact::m_lowerLimit;
KpVec2 KpPolyAndEdgeContact::m_upperLimit;
TempPolygon KpPolyAndEdgeContact::m_polygonB;
EPAxis KpPolyAndEdgeContact::edgeAxis;
EPAxis KpPolyAndEdgeContact::polygonAxis;
KpVec2 KpPolyAndEdgeContact::perp;
KpVec2 KpPolyAndEdgeContact::n;
ReferenceFace KpPolyAndEdgeContact::rf;
KpMat22 KpPolyAndEdgeContact::mat;
KpVec2 KpPolyAndEdgeContact::temp2;
KpPolyAndEdgeContact::ClipPair KpPolyAndEdgeContact::ie;
KpPolyAndEdgeContact::ClipPair KpPolyAndEdgeContact::clipPoints1;
KpPolyAndEdgeContact::ClipPair KpPolyAndEdgeContact::clipPoints2;
KpVec2 KpPolyAndEdgeContact::edge0;
KpVec2 KpPolyAndEdgeContact::edge1;
KpVec2 KpPolyAndEdgeContact::edge2;
KpVec2 KpPolyAndEdgeContact::m_normal;
KpVec2 KpPolyAndEdgeContact::m_normal0;
KpVec2 KpPolyAndEdgeContact::m_normal1;
KpVec2 KpPolyAndEdgeContact::m_normal2;

namespace {
inline double dot(const KpVec2& a, const KpVec2& b) { return a.x * b.x + a.y * b.y; }
// Positive when b is turned counterclockwise from a: (1, 0) and (0, 1) give 1.
inline double cross(const KpVec2& a, const KpVec2& b) { return a.x * b.y - a.y * b.x; }
// dot(a, b - c)
inline double dotDiff(const KpVec2& a, const KpVec2& b, const KpVec2& c) {
  return a.x * (b.x - c.x) + a.y * (b.y - c.y);
}
inline void setNeg(KpVec2& out, const KpVec2& v) { out.set(-v.x, -v.y); }
void setFeatures(KpContactID& id, int32_t indexA, int32_t indexB, int32_t typeA, int32_t typeB) {
  id.indexA = indexA;
  id.indexB = indexB;
  id.typeA = typeA;
  id.typeB = typeB;
}
// The key of a manifold point packs its features, so that the contact carries each point's
// impulses over to the same point in the next step. (With one key for every point, both
// points would start from the first old point's impulses, and a box resting across a
// chain joint would creep.)
void keyFromFeatures(KpContactID& id) {
  // Each field gets eight bits, so an index above 255 would lose its upper part. An indexB of 3,
  // for example, adds 0x300 to the key.
  id.set_key((id.indexA & 0xFF) | ((id.indexB & 0xFF) << 8) | ((id.typeA & 0xFF) << 16) | ((id.typeB & 0xFF) << 24));
}
}  // namespace

std::unique_ptr<KpContact> KpPolyAndEdgeContact::create(void* /*allocator*/) {
  return std::make_unique<KpPolyAndEdgeContact>();
}
// Does nothing, since the unique_ptr from create releases the contact.
void KpPolyAndEdgeContact::destroy(KpContact* /*contact*/, void* /*allocator*/) {}

void KpPolyAndEdgeContact::reset(KpFixture* fixtureA, KpFixture* fixtureB) {
  // evaluate casts fixture A to an edge, so a polygon that comes first is swapped in the base
  // call. The asserts then test the arguments as they were passed in, not the stored order. A
  // first fixture without a shape takes the branch with no swap.
  if (fixtureA->getShape() != nullptr && fixtureA->getShape()->getType() == KpShape::e_polygonShape) {
    KpContact::reset(fixtureB, fixtureA);
    KpSettings::kpAssert(fixtureA->getType() == KpShape::e_polygonShape);
    KpSettings::kpAssert(fixtureB->getType() == KpShape::e_edgeShape);
  } else {
    KpContact::reset(fixtureA, fixtureB);
    KpSettings::kpAssert(fixtureA->getType() == KpShape::e_edgeShape);
    KpSettings::kpAssert(fixtureB->getType() == KpShape::e_polygonShape);
  }
}

void KpPolyAndEdgeContact::evaluate() {
  KpBody* bodyA = m_fixtureA->getBody();
  KpBody* bodyB = m_fixtureB->getBody();
  const auto& edge = shapeAs<KpEdgeShape>(m_fixtureA->getShape(), KpShape::e_edgeShape);
  const auto& polygon = shapeAs<KpPolygonShape>(m_fixtureB->getShape(), KpShape::e_polygonShape);
  kpCollidePolyAndEdge(*m_manifold, edge, bodyA->m_xf, polygon, bodyB->m_xf);
}

void KpPolyAndEdgeContact::kpCollidePolyAndEdge(KpManifold& manifold, const KpEdgeShape& edgeA,
                                                const KpTransform& xfA, const KpPolygonShape& polygonB,
                                                const KpTransform& xfB) {
  // With the polygon's transform taken relative to the edge's, the edge vertices can be used as
  // stored and only the polygon has to be moved.
  multiplyTransformsInverse(xfA, xfB, m_xf);
  multiplyTransformVector(m_xf, *polygonB.m_centroid, m_centroidB);

  // These are pointers into the shape, not copies, so they are good only while the edge shape
  // lives. All four are dereferenced below before the ghost flags are looked at, so they must be
  // set even on an edge without neighbours.
  m_v0 = edgeA.m_v0;
  m_v1 = edgeA.m_v1;
  m_v2 = edgeA.m_v2;
  m_v3 = edgeA.m_v3;
  const bool hasVertex0 = edgeA.m_hasVertex0;
  const bool hasVertex3 = edgeA.m_hasVertex3;
  const KpVec2& V0 = *m_v0;
  const KpVec2& V1 = *m_v1;
  const KpVec2& V2 = *m_v2;
  const KpVec2& V3 = *m_v3;
  const KpVec2& c = m_centroidB;

  edge1.set(V2.x - V1.x, V2.y - V1.y);
  edge1.normalize();
  // The normal points to the right of the direction from V1 to V2. For V1 (0, 0) and V2 (2, 0) it
  // is (0, -1), and a centroid at (1, -1) gets offset1 = 1, which is in front.
  m_normal1.set(edge1.y, -edge1.x);
  const double offset1 = dotDiff(m_normal1, c, V1);
  double offset0 = 0.0;
  double offset2 = 0.0;
  bool convex1 = false;
  bool convex2 = false;

  if (hasVertex0) {
    edge0.set(V1.x - V0.x, V1.y - V0.y);
    edge0.normalize();
    m_normal0.set(edge0.y, -edge0.x);
    // A left turn at V1 is convex as seen from the front: directions (1, 0) then (0.6, 0.8) give
    // 0.8. A straight continuation gives 0 and counts as convex here but not at V2; the two
    // normals are then equal, so the limits come out the same either way.
    convex1 = cross(edge0, edge1) >= 0.0;
    offset0 = dotDiff(m_normal0, c, V0);
  }
  if (hasVertex3) {
    edge2.set(V3.x - V2.x, V3.y - V2.y);
    edge2.normalize();
    m_normal2.set(edge2.y, -edge2.x);
    convex2 = cross(edge1, edge2) > 0.0;
    offset2 = dotDiff(m_normal2, c, V2);
  }

  // N0 and N2 keep values from an earlier call when their ghost vertex is absent, so the branches
  // below may use each one only under its own flag.
  const KpVec2& N0 = m_normal0;
  const KpVec2& N1 = m_normal1;
  const KpVec2& N2 = m_normal2;
  // Sets the normal and the two limits for the front (first three) or the back (last three).
  auto choose = [](bool front, const KpVec2& fn, const KpVec2& fl, const KpVec2& fu, bool negFn, bool negFl,
                   bool negFu, const KpVec2& bn, const KpVec2& bl, const KpVec2& bu, bool negBn, bool negBl,
                   bool negBu) {
    auto put = [](KpVec2& out, const KpVec2& v, bool neg) {
      if (neg) setNeg(out, v); else out.setV(v);
    };
    if (front) {
      put(m_normal, fn, negFn);
      put(m_lowerLimit, fl, negFl);
      put(m_upperLimit, fu, negFu);
    } else {
      put(m_normal, bn, negBn);
      put(m_lowerLimit, bl, negBl);
      put(m_upperLimit, bu, negBu);
    }
  };

  if (hasVertex0 && hasVertex3) {
    if (convex1 && convex2) {
      // With both joints convex, being in front of one of the three edges is enough. The front
      // range then spans the neighbours' normals, while behind only the reversed edge normal is
      // left.
      m_front = offset0 >= 0.0 || offset1 >= 0.0 || offset2 >= 0.0;
      choose(m_front, N1, N0, N2, false, false, false, N1, N1, N1, true, true, true);
    } else if (convex1) {
      // Only the joint at V1 is convex, so being in front of the previous edge suffices, but
      // otherwise both this edge and the next must agree. Behind, the lower limit comes from N2
      // because the lower side lies towards V2 once the normal is reversed.
      m_front = offset0 >= 0.0 || (offset1 >= 0.0 && offset2 >= 0.0);
      choose(m_front, N1, N0, N1, false, false, false, N1, N2, N1, true, true, true);
    } else if (convex2) {
      // Mirror of the case above: the convex joint is at V2, and behind, the upper limit comes
      // from N0.
      m_front = offset2 >= 0.0 || (offset0 >= 0.0 && offset1 >= 0.0);
      choose(m_front, N1, N1, N2, false, false, false, N1, N1, N0, true, true, true);
    } else {
      // In a hollow the polygon must be in front of all three edges. The front range shrinks to
      // the edge normal, and the back range opens to both reversed neighbours.
      m_front = offset0 >= 0.0 && offset1 >= 0.0 && offset2 >= 0.0;
      choose(m_front, N1, N1, N1, false, false, false, N1, N2, N0, true, true, true);
    }
  } else if (hasVertex0) {
    if (convex1) {
      // V2 is a free end here, so the limit on its side is the opposite of the chosen normal,
      // which lets polygon normals on that side through without restriction.
      m_front = offset0 >= 0.0 || offset1 >= 0.0;
      choose(m_front, N1, N0, N1, false, false, true, N1, N1, N1, true, false, true);
    } else {
      m_front = offset0 >= 0.0 && offset1 >= 0.0;
      choose(m_front, N1, N1, N1, false, false, true, N1, N1, N0, true, false, true);
    }
  } else if (hasVertex3) {
    if (convex2) {
      // Here V1 is the free end, so the unrestricted limit is the lower one in front and the upper
      // one behind.
      m_front = offset1 >= 0.0 || offset2 >= 0.0;
      choose(m_front, N1, N1, N2, false, true, false, N1, N1, N1, true, true, false);
    } else {
      m_front = offset1 >= 0.0 && offset2 >= 0.0;
      choose(m_front, N1, N1, N1, false, true, false, N1, N2, N1, true, true, false);
    }
  } else {
    // A lone edge collides from both sides, and a centroid exactly on its line counts as front.
    // Both limits oppose the normal, so the range test rejects no polygon normal.
    m_front = offset1 >= 0.0;
    choose(m_front, N1, N1, N1, false, true, true, N1, N1, N1, true, false, false);
  }

  m_polygonB.count = polygonB.m_vertexCount;
  for (int32_t i = 0; i < m_polygonB.count; ++i) {
    multiplyTransformVector(m_xf, polygonB.m_vertices[static_cast<size_t>(i)],
                            m_polygonB.vertices[static_cast<size_t>(i)]);
    // Normals are directions, so they take the rotation without the translation.
    multiplyRotationVector(m_xf.R, polygonB.m_normals[static_cast<size_t>(i)],
                           m_polygonB.normals[static_cast<size_t>(i)]);
  }

  // One polygon radius for each of the two shapes. computePolygonSeparation reads this, so it has
  // to be set before that call.
  m_radius = 2.0 * KpSettings::kp_polygonRadius;
  // Cleared before the first early return, so that every return below that finds no overlap leaves
  // an empty manifold.
  manifold.m_pointCount = 0;

  computeEdgeSeparation(edgeAxis);
  if (edgeAxis.separation > m_radius) return;
  computePolygonSeparation(polygonAxis);
  // UNKNOWN means that no polygon normal was permitted; the edge axis is then used alone.
  if (polygonAxis.type != Type::UNKNOWN && polygonAxis.separation > m_radius) return;

  constexpr double kRelativeTol = 0.98;
  constexpr double kAbsoluteTol = 0.001;
  const EPAxis* primaryAxis = &edgeAxis;
  // The polygon axis must win by a margin, so that nearly equal axes do not make the reference
  // face flip from step to step. With an edge separation of -0.01 the threshold is -0.0098 + 0.001
  // = -0.0088, so a polygon separation of -0.009 still leaves the edge as reference.
  if (polygonAxis.type != Type::UNKNOWN && polygonAxis.separation > kRelativeTol * edgeAxis.separation + kAbsoluteTol) {
    primaryAxis = &polygonAxis;
  }

  const int32_t count = m_polygonB.count;
  if (primaryAxis->type == Type::EDGE_A) {
    manifold.m_type = KpManifold::e_faceA;
    // The incident face is the polygon face whose normal points most directly against the chosen
    // edge normal.
    int32_t bestIndex = 0;
    double bestValue = dot(m_normal, m_polygonB.normals[0]);
    for (int32_t i = 1; i < count; ++i) {
      const double value = dot(m_normal, m_polygonB.normals[static_cast<size_t>(i)]);
      if (value < bestValue) {
        bestValue = value;
        bestIndex = i;
      }
    }
    const int32_t i1 = bestIndex;
    // Face i runs from vertex i to the next, and the last wraps: with four vertices, face 3 ends
    // at vertex 0.
    const int32_t i2 = i1 + 1 < count ? i1 + 1 : 0;
    ie[0].v.setV(m_polygonB.vertices[static_cast<size_t>(i1)]);
    setFeatures(ie[0].id, 0, i1, KpContactID::FACE, KpContactID::VERTEX);
    ie[1].v.setV(m_polygonB.vertices[static_cast<size_t>(i2)]);
    setFeatures(ie[1].id, 0, i2, KpContactID::FACE, KpContactID::VERTEX);
    if (m_front) {
      rf.i1 = 0;
      rf.i2 = 1;
      rf.v1.setV(V1);
      rf.v2.setV(V2);
      rf.normal.setV(m_normal1);
    } else {
      // Seen from behind, the ends swap along with the sign of the normal. This keeps the normal
      // to the right of v1 to v2, which the side planes below depend on.
      rf.i1 = 1;
      rf.i2 = 0;
      rf.v1.setV(V2);
      rf.v2.setV(V1);
      setNeg(rf.normal, m_normal1);
    }
  } else {
    manifold.m_type = KpManifold::e_faceB;
    ie[0].v.setV(V1);
    setFeatures(ie[0].id, 0, primaryAxis->index, KpContactID::VERTEX, KpContactID::FACE);
    ie[1].v.setV(V2);
    setFeatures(ie[1].id, 0, primaryAxis->index, KpContactID::VERTEX, KpContactID::FACE);
    rf.i1 = primaryAxis->index;
    rf.i2 = rf.i1 + 1 < count ? rf.i1 + 1 : 0;
    rf.v1.setV(m_polygonB.vertices[static_cast<size_t>(rf.i1)]);
    rf.v2.setV(m_polygonB.vertices[static_cast<size_t>(rf.i2)]);
    rf.normal.setV(m_polygonB.normals[static_cast<size_t>(rf.i1)]);
  }

  // Both side normals point outward along the face. For v1 (0, 0), v2 (2, 0) and normal (0, -1)
  // they are (-1, 0) with offset 0 and (1, 0) with offset 2, so clipping keeps x from 0 to 2.
  rf.sideNormal1.set(rf.normal.y, -rf.normal.x);
  setNeg(rf.sideNormal2, rf.sideNormal1);
  rf.sideOffset1 = dot(rf.sideNormal1, rf.v1);
  rf.sideOffset2 = dot(rf.sideNormal2, rf.v2);

  int32_t np = clipSegmentToLine(clipPoints1, ie, rf.sideNormal1, rf.sideOffset1, rf.i1);
  // Anything short of a full segment after a clip counts as no contact, and the point count stays
  // 0.
  if (np < KpSettings::kp_maxManifoldPoints) return;
  np = clipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2);
  if (np < KpSettings::kp_maxManifoldPoints) return;

  if (primaryAxis->type == Type::EDGE_A) {
    // The plane is stored in the reference body's own frame. For an edge reference that is the
    // working frame; for a polygon reference it is read from the shape, since the scratch copy is
    // in the edge's frame.
    manifold.m_localPlaneNormal.setV(rf.normal);
    manifold.m_localPoint.setV(rf.v1);
  } else {
    manifold.m_localPlaneNormal.setV(polygonB.m_normals[static_cast<size_t>(rf.i1)]);
    manifold.m_localPoint.setV(polygonB.m_vertices[static_cast<size_t>(rf.i1)]);
  }

  int32_t pointCount = 0;
  for (int32_t i = 0; i < KpSettings::kp_maxManifoldPoints; ++i) {
    const contacts::ClipVertex& cv = clipPoints2[static_cast<size_t>(i)];
    const double separation = dotDiff(rf.normal, cv.v, rf.v1);
    // A clipped end can still lie too far from the face. It is skipped, and the points that remain
    // are packed from index 0.
    if (separation > m_radius) continue;
    KpManifoldPoint& cp = manifold.m_points[static_cast<size_t>(pointCount)];
    if (primaryAxis->type == Type::EDGE_A) {
      // Points are stored in the frame of the body that does not own the reference face, so here
      // they go back to the polygon's frame, while edge vertices below are already in theirs.
      cp.m_localPoint.setV(KpMath::mulXT(m_xf, cv.v));
      cp.m_id.set(cv.id);
      setFeatures(cp.m_id, cv.id.indexA, cv.id.indexB, cv.id.typeA, cv.id.typeB);
    } else {
      cp.m_localPoint.setV(cv.v);
      setFeatures(cp.m_id, cv.id.indexB, cv.id.indexA, cv.id.typeB, cv.id.typeA);
    }
    keyFromFeatures(cp.m_id);
    ++pointCount;
  }
  manifold.m_pointCount = pointCount;
}

// Takes the smallest distance of a polygon vertex along m_normal from V1, negative when that
// vertex is past the edge line. m_normal, m_front and the scratch polygon must be set first.
void KpPolyAndEdgeContact::computeEdgeSeparation(EPAxis& axis) {
  axis.type = Type::EDGE_A;
  axis.index = m_front ? 0 : 1;
  axis.separation = KpMath::MAX_VALUE;
  const KpVec2& V1 = *m_v1;
  for (int32_t i = 0; i < m_polygonB.count; ++i) {
    const double s = dotDiff(m_normal, m_polygonB.vertices[static_cast<size_t>(i)], V1);
    if (s < axis.separation) axis.separation = s;
  }
}

// For each polygon face, measures how far the nearer edge end is in front of it, and keeps the
// largest such value among the permitted normals. On a tie the earlier face stays.
void KpPolyAndEdgeContact::computePolygonSeparation(EPAxis& axis) {
  axis.type = Type::UNKNOWN;
  axis.index = -1;
  axis.separation = -KpMath::MAX_VALUE;
  // The chosen normal turned a quarter counterclockwise. It points towards V2 in front and towards
  // V1 behind, which is why the limits trade neighbours between the two sides.
  perp.set(-m_normal.y, m_normal.x);
  const KpVec2& V1 = *m_v1;
  const KpVec2& V2 = *m_v2;
  for (int32_t i = 0; i < m_polygonB.count; ++i) {
    setNeg(n, m_polygonB.normals[static_cast<size_t>(i)]);
    const KpVec2& vi = m_polygonB.vertices[static_cast<size_t>(i)];
    const double s1 = dotDiff(n, vi, V1);
    const double s2 = dotDiff(n, vi, V2);
    const double s = KpMath::min(s1, s2);
    // A face that separates the shapes settles the matter even if its normal is outside the
    // permitted range, so this comes before the limit tests; the caller then returns with no
    // points.
    if (s > m_radius) {
      axis.type = Type::EDGE_B;
      axis.index = i;
      axis.separation = s;
      return;
    }
    if (dot(n, perp) >= 0.0) {
      temp.set(n.x - m_upperLimit.x, n.y - m_upperLimit.y);
      // Accepts n if it leans away from m_normal no further than the limit does, within the slop.
      // A limit equal to m_normal needs a dot product of about 1, while the opposite limit needs
      // only -1, which unit vectors always meet.
      if (dot(temp, m_normal) < -KpSettings::kp_angularSlop) continue;
    } else {
      temp.set(n.x - m_lowerLimit.x, n.y - m_lowerLimit.y);
      if (dot(temp, m_normal) < -KpSettings::kp_angularSlop) continue;
    }
    if (s > axis.separation) {
      axis.type = Type::EDGE_B;
      axis.index = i;
      axis.separation = s;
    }
  }
}

// Keeps the part of the segment on the inner side of the line, where the signed distance is at
// most 0. vOut must not be vIn, since the first writes could overwrite an end that the
// interpolation still reads.
int32_t KpPolyAndEdgeContact::clipSegmentToLine(ClipPair& vOut, const ClipPair& vIn, const KpVec2& normal,
                                                double offset, int32_t vertexIndexA) {
  int32_t numOut = 0;
  const double d0 = dot(normal, vIn[0].v) - offset;
  const double d1 = dot(normal, vIn[1].v) - offset;
  if (d0 <= 0.0) vOut[static_cast<size_t>(numOut++)].set(vIn[0]);
  if (d1 <= 0.0) vOut[static_cast<size_t>(numOut++)].set(vIn[1]);
  // Strictly opposite signs mean that exactly one end was kept, so the crossing point fits in the
  // second slot. Distances -1 and 3 give interp 0.25, a quarter of the way from the first end.
  if (d0 * d1 < 0.0) {
    const double interp = d0 / (d0 - d1);
    contacts::ClipVertex& out = vOut[static_cast<size_t>(numOut)];
    out.v.set(vIn[0].v.x + interp * (vIn[1].v.x - vIn[0].v.x), vIn[0].v.y + interp * (vIn[1].v.y - vIn[0].v.y));
    setFeatures(out.id, vertexIndexA, vIn[0].id.indexB, KpContactID::VERTEX, KpContactID::FACE);
    ++numOut;
  }
  return numOut;
}

// Gives the transform from B's frame to A's, using the transpose of A.R as its inverse, which
// holds only for a pure rotation. The results pass through mat and temp2 first, so out may be A or
// B.
void KpPolyAndEdgeContact::multiplyTransformsInverse(const KpTransform& A, const KpTransform& B, KpTransform& out) {
  mat.col1.set(dot(A.R.col1, B.R.col1), dot(A.R.col2, B.R.col1));
  mat.col2.set(dot(A.R.col1, B.R.col2), dot(A.R.col2, B.R.col2));
  temp2.set(B.position.x - A.position.x, B.position.y - A.position.y);
  out.position.set(dot(A.R.col1, temp2), dot(A.R.col2, temp2));
  out.R.col1.setV(mat.col1);
  out.R.col2.setV(mat.col2);
}

void KpPolyAndEdgeContact::multiplyTransformVector(const KpTransform& T, const KpVec2& v, KpVec2& out) {
  out.set(T.position.x + (T.R.col1.x * v.x + T.R.col2.x * v.y), T.position.y + (T.R.col1.y * v.x + T.R.col2.y * v.y));
}

void KpPolyAndEdgeContact::multiplyRotationVector(const KpMat22& R, const KpVec2& v, KpVec2& out) {
  out.set(R.col1.x * v.x + R.col2.x * v.y, R.col1.y * v.x + R.col2.y * v.y);
}

// The transpose undoes a rotation: with columns (0, 1) and (-1, 0), a quarter turn, (0, 1) goes
// back to (1, 0).
void KpPolyAndEdgeContact::multiplyRotationVectorInverse(const KpMat22& R, const KpVec2& v, KpVec2& out) {
  out.set(dot(R.col1, v), dot(R.col2, v));
}

void KpPolyAndEdgeContact::multiplyRotationsInverse(const KpMat22& A, const KpMat22& B, KpMat22& out) {
  // The products are held in locals until all are done, so out may be one of the inputs.
  const double c1x = dot(A.col1, B.col1);
  const double c1y = dot(A.col2, B.col1);
  const double c2x = dot(A.col1, B.col2);
  const double c2y = dot(A.col2, B.col2);
  out.col1.set(c1x, c1y);
  out.col2.set(c2x, c2y);
}

}  // namespace physics
