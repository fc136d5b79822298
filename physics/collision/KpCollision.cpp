#include "physics/collision/KpCollision.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "physics/collision/KpPlacedBox.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpFrame.h"
#include "physics/common/math/KpLanes.h"
#include "physics/common/math/KpMath.h"

namespace physics {

ClipVertexPair KpCollision::s_incidentEdge;
ClipVertexPair KpCollision::s_clipPoints1;
ClipVertexPair KpCollision::s_clipPoints2;
int32_t KpCollision::s_edgeAO = 0;
int32_t KpCollision::s_edgeBO = 0;
KpVec2 KpCollision::s_localTangent;
KpVec2 KpCollision::s_localNormal;
KpVec2 KpCollision::s_planePoint;
KpVec2 KpCollision::s_normal;
KpVec2 KpCollision::s_tangent;
KpVec2 KpCollision::s_tangent2;
KpVec2 KpCollision::s_v11;
KpVec2 KpCollision::s_v12;

namespace {
using frame::place;
using frame::rotate;
using frame::rotateT;
using frame::toLocal;
using frame::kMax;
constexpr double kMin = 2.2250738585072014e-308;

double dot(const KpVec2& a, const KpVec2& b) { return a.x * b.x + a.y * b.y; }
}  // namespace

void KpCollision::collideCircles(KpManifold& manifold, const KpCircleShape& circle1, const KpTransform& xf1,
                                 const KpCircleShape& circle2, const KpTransform& xf2) {
  manifold.m_pointCount = 0;
  const KpVec2 p1 = place(xf1, circle1.m_p);
  const KpVec2 p2 = place(xf2, circle2.m_p);
  const double dx = p2.x - p1.x;
  const double dy = p2.y - p1.y;
  const double distSqr = dx * dx + dy * dy;
  const double radius = circle1.m_radius + circle2.m_radius;
  if (distSqr > radius * radius) return;
  manifold.m_type = KpManifold::e_circles;
  manifold.m_localPoint.setV(circle1.m_p);
  manifold.m_localPlaneNormal.setZero();
  manifold.m_pointCount = 1;
  manifold.m_points[0].m_localPoint.setV(circle2.m_p);
  manifold.m_points[0].m_id.set_key(0);
}

void KpCollision::collidePolygonAndCircle(KpManifold& manifold, const KpPolygonShape& polygon,
                                          const KpTransform& xf1, const KpCircleShape& circle,
                                          const KpTransform& xf2) {
  manifold.m_pointCount = 0;
  const KpVec2 c = place(xf2, circle.m_p);
  const KpVec2 cLocal = toLocal(xf1, c);

  int32_t normalIndex = 0;
  double separation = -kMax;
  const double radius = polygon.m_radius + circle.m_radius;
  const int32_t vertexCount = polygon.m_vertexCount;
  const auto& vertices = polygon.m_vertices;
  const auto& normals = polygon.m_normals;

  for (int32_t i = 0; i < vertexCount; ++i) {
    const double s = normals[i].x * (cLocal.x - vertices[i].x) + normals[i].y * (cLocal.y - vertices[i].y);
    if (s > radius) return;
    if (s > separation) {
      separation = s;
      normalIndex = i;
    }
  }

  const int32_t vertIndex1 = normalIndex;
  const int32_t vertIndex2 = vertIndex1 + 1 < vertexCount ? vertIndex1 + 1 : 0;
  const KpVec2& v1 = vertices[vertIndex1];
  const KpVec2& v2 = vertices[vertIndex2];

  if (separation < kMin) {
    manifold.m_pointCount = 1;
    manifold.m_type = KpManifold::e_faceA;
    manifold.m_localPlaneNormal.setV(normals[normalIndex]);
    manifold.m_localPoint.set(0.5 * (v1.x + v2.x), 0.5 * (v1.y + v2.y));
  } else {
    const double u1 = (cLocal.x - v1.x) * (v2.x - v1.x) + (cLocal.y - v1.y) * (v2.y - v1.y);
    const double u2 = (cLocal.x - v2.x) * (v1.x - v2.x) + (cLocal.y - v2.y) * (v1.y - v2.y);
    if (u1 <= 0.0) {
      const double dx = cLocal.x - v1.x;
      const double dy = cLocal.y - v1.y;
      if (dx * dx + dy * dy > radius * radius) return;
      manifold.m_pointCount = 1;
      manifold.m_type = KpManifold::e_faceA;
      manifold.m_localPlaneNormal.set(dx, dy);
      manifold.m_localPlaneNormal.normalize();
      manifold.m_localPoint.setV(v1);
    } else if (u2 <= 0.0) {
      const double dx = cLocal.x - v2.x;
      const double dy = cLocal.y - v2.y;
      if (dx * dx + dy * dy > radius * radius) return;
      manifold.m_pointCount = 1;
      manifold.m_type = KpManifold::e_faceA;
      manifold.m_localPlaneNormal.set(dx, dy);
      manifold.m_localPlaneNormal.normalize();
      manifold.m_localPoint.setV(v2);
    } else {
      const double fcx = 0.5 * (v1.x + v2.x);
      const double fcy = 0.5 * (v1.y + v2.y);
      const double s = (cLocal.x - fcx) * normals[vertIndex1].x + (cLocal.y - fcy) * normals[vertIndex1].y;
      if (s > radius) return;
      manifold.m_pointCount = 1;
      manifold.m_type = KpManifold::e_faceA;
      manifold.m_localPlaneNormal.setV(normals[vertIndex1]);
      manifold.m_localPlaneNormal.normalize();
      manifold.m_localPoint.set(fcx, fcy);
    }
  }
  manifold.m_points[0].m_localPoint.setV(circle.m_p);
  manifold.m_points[0].m_id.set_key(0);
}

namespace {
// Polygon vertex counts are small and most shapes are boxes: the loops over vertices below are
// written once with the count as a template parameter (0: read at run time), so for four
// vertices they unroll completely. The operations and their order are the same either way.
template <int32_t kCount>
[[gnu::always_inline]] inline int32_t countOf(int32_t runtimeCount) {
  return kCount > 0 ? kCount : runtimeCount;
}

// The separation of poly2 (its vertices) from edge1 of poly1; findMaxSeparation calls it three
// or more times for one pair, so it is inlined there with the transforms loaded once.
template <int32_t kCount2>
[[gnu::always_inline]] inline double separationOfEdge(const KpVec2* normals1, const KpVec2* vertices1,
                                                      const KpTransform& xf1, int32_t edge1,
                                                      const KpVec2* vertices2, int32_t count2,
                                                      const KpTransform& xf2) {
  const KpVec2 normal1World = rotate(xf1.R, normals1[edge1]);
  const KpVec2 normal1 = rotateT(xf2.R, normal1World);
  int32_t index = 0;
  double minDot = kMax;
  const int32_t n = countOf<kCount2>(count2);
#pragma GCC unroll 4
  for (int32_t i = 0; i < n; ++i) {
    const double d = dot(vertices2[i], normal1);
    if (d < minDot) {
      minDot = d;
      index = i;
    }
  }
  const KpVec2 v1 = place(xf1, vertices1[edge1]);
  const KpVec2 v2 = place(xf2, vertices2[index]);
  return (v2.x - v1.x) * normal1World.x + (v2.y - v1.y) * normal1World.y;
}

// The edge whose normal points most along dLocal1 (the first of equal values).
[[gnu::always_inline]] inline int32_t edgeFacing(const KpVec2* normals1, int32_t count1, const KpVec2& dLocal1) {
  int32_t edge = 0;
  double maxDot = -kMax;
#pragma GCC unroll 4
  for (int32_t i = 0; i < count1; ++i) {
    const double value = dot(normals1[i], dLocal1);
    if (value > maxDot) {
      maxDot = value;
      edge = i;
    }
  }
  return edge;
}

// From the edge the direction scan chose, the search moves to the neighbour of greater
// separation as long as the separation grows; edgeIndex is the edge it ends on.
template <class Separation>
[[gnu::always_inline]] inline double climbToDeepestEdge(int32_t& edgeIndex, int32_t edge, int32_t count1,
                                                        const Separation& separation) {
  double s = separation(edge);
  const int32_t prevEdge = edge - 1 >= 0 ? edge - 1 : count1 - 1;
  const double sPrev = separation(prevEdge);
  const int32_t nextEdge = edge + 1 < count1 ? edge + 1 : 0;
  const double sNext = separation(nextEdge);

  int32_t bestEdge;
  double bestSeparation;
  int32_t increment;
  if (sPrev > s && sPrev > sNext) {
    increment = -1;
    bestEdge = prevEdge;
    bestSeparation = sPrev;
  } else if (sNext > s) {
    increment = 1;
    bestEdge = nextEdge;
    bestSeparation = sNext;
  } else {
    edgeIndex = edge;
    return s;
  }

  for (;;) {
    if (increment == -1) {
      edge = bestEdge - 1 >= 0 ? bestEdge - 1 : count1 - 1;
    } else {
      edge = bestEdge + 1 < count1 ? bestEdge + 1 : 0;
    }
    s = separation(edge);
    if (s > bestSeparation) {
      bestEdge = edge;
      bestSeparation = s;
    } else {
      break;
    }
  }
  edgeIndex = bestEdge;
  return bestSeparation;
}

template <int32_t kCount1, int32_t kCount2>
double maxSeparation(int32_t& edgeIndex, const KpPolygonShape& poly1, const KpTransform& xf1,
                     const KpPolygonShape& poly2, const KpTransform& xf2) {
  const int32_t count1 = countOf<kCount1>(poly1.m_vertexCount);
  const KpVec2* normals1 = poly1.m_normals.data();
  const KpVec2* vertices1 = poly1.m_vertices.data();
  const KpVec2* vertices2 = poly2.m_vertices.data();
  const int32_t count2 = countOf<kCount2>(poly2.m_vertexCount);
  const KpVec2 c2 = place(xf2, *poly2.m_centroid);
  const KpVec2 c1 = place(xf1, *poly1.m_centroid);
  const KpVec2 d(c2.x - c1.x, c2.y - c1.y);
  const KpVec2 dLocal1 = rotateT(xf1.R, d);

  const int32_t edge = edgeFacing(normals1, count1, dLocal1);
  return climbToDeepestEdge(edgeIndex, edge, count1, [&](int32_t e) {
    return separationOfEdge<kCount2>(normals1, vertices1, xf1, e, vertices2, count2, xf2);
  });
}

// The edge of poly 2 whose normal is most opposed to normal1 (the first of equal values): the
// incident edge.
[[gnu::always_inline]] inline int32_t edgeMostOpposed(const KpVec2* normals2, int32_t count2, const KpVec2& normal1) {
  int32_t index = 0;
  double minDot = kMax;
#pragma GCC unroll 4
  for (int32_t i = 0; i < count2; ++i) {
    const double d = dot(normal1, normals2[i]);
    if (d < minDot) {
      minDot = d;
      index = i;
    }
  }
  return index;
}

template <int32_t kCount2>
void incidentEdge(ClipVertexPair& c, const KpPolygonShape& poly1, const KpTransform& xf1, int32_t edge1,
                  const KpPolygonShape& poly2, const KpTransform& xf2) {
  const int32_t count2 = countOf<kCount2>(poly2.m_vertexCount);
  const KpVec2* normals2 = poly2.m_normals.data();
  const KpVec2 normal1 = rotateT(xf2.R, rotate(xf1.R, poly1.m_normals[edge1]));

  const int32_t i1 = edgeMostOpposed(normals2, count2, normal1);
  const int32_t i2 = i1 + 1 < count2 ? i1 + 1 : 0;

  c[0].v = place(xf2, poly2.m_vertices[i1]);
  c[0].id.features.set_referenceEdge(edge1);
  c[0].id.features.set_incidentEdge(i1);
  c[0].id.features.set_incidentVertex(0);

  c[1].v = place(xf2, poly2.m_vertices[i2]);
  c[1].id.features.set_referenceEdge(edge1);
  c[1].id.features.set_incidentEdge(i2);
  c[1].id.features.set_incidentVertex(1);
}

constexpr int32_t kBoxCount = KpPlacedBox::kCount;

// Index of the smallest of four values, the first of equal values winning (a scan from
// KpMath.MAX_VALUE replacing on strictly smaller).
[[gnu::always_inline]] inline int32_t firstSmallest(double d0, double d1, double d2, double d3) {
  int32_t index = 0;
  double minDot = kMax;
  if (d0 < minDot) minDot = d0;
  if (d1 < minDot) {
    minDot = d1;
    index = 1;
  }
  if (d2 < minDot) {
    minDot = d2;
    index = 2;
  }
  if (d3 < minDot) index = 3;
  return index;
}

// Index of the vertex of a centred box (see KpPlacedBox) with the smallest v_i . n, the first
// of equal values winning. With p = hx n.x and q = hy n.y the four products are -(p + q),
// p - q, p + q and -(p - q): the values of the full dot products (a zero may differ in sign,
// which no comparison sees), from two products instead of eight.
[[gnu::always_inline]] inline int32_t centredBoxDeepest(double hx, double hy, const KpVec2& n) {
  const double p = hx * n.x;
  const double q = hy * n.y;
  const double sum = p + q;
  const double difference = p - q;
  return firstSmallest(-sum, difference, sum, -difference);
}

// The separation of box 2 from edge1 of box 1, from their placements.
[[gnu::always_inline]] inline double boxEdgeSeparation(const KpPlacedBox& placed1, int32_t edge1,
                                                       const KpVec2* vertices2, const KpTransform& xf2,
                                                       const KpPlacedBox& placed2) {
  const KpVec2& normal1World = placed1.n[edge1];
  const KpVec2 normal1 = rotateT(xf2.R, normal1World);
  int32_t index = 0;
  if (placed2.centredBox) {
    index = centredBoxDeepest(placed2.hx, placed2.hy, normal1);
  } else {
    double minDot = kMax;
#pragma GCC unroll 4
    for (int32_t i = 0; i < kBoxCount; ++i) {
      const double d = dot(vertices2[i], normal1);
      if (d < minDot) {
        minDot = d;
        index = i;
      }
    }
  }
  const KpVec2& v1 = placed1.v[edge1];
  const KpVec2& v2 = placed2.v[index];
  return (v2.x - v1.x) * normal1World.x + (v2.y - v1.y) * normal1World.y;
}

double boxMaxSeparation(int32_t& edgeIndex, const KpPolygonShape& poly1, const KpTransform& xf1,
                        const KpPlacedBox& placed1, const KpPolygonShape& poly2, const KpTransform& xf2,
                        const KpPlacedBox& placed2) {
  constexpr int32_t count1 = kBoxCount;
  const KpVec2* normals1 = poly1.m_normals.data();
  const KpVec2* vertices2 = poly2.m_vertices.data();
  const KpVec2& c2 = placed2.centroid;
  const KpVec2& c1 = placed1.centroid;
  const KpVec2 d(c2.x - c1.x, c2.y - c1.y);
  const KpVec2 dLocal1 = rotateT(xf1.R, d);

  const int32_t edge = edgeFacing(normals1, count1, dLocal1);
  return climbToDeepestEdge(edgeIndex, edge, count1,
                            [&](int32_t e) { return boxEdgeSeparation(placed1, e, vertices2, xf2, placed2); });
}

// boxMaxSeparation for a box 1 whose world normals come in opposite pairs (n0 = -n2,
// n1 = -n3) and whose local normals are the axes, against a centred box 2. Each normal taken
// into box 2's frame is then the negative of its opposite one, so two turns give all four,
// and centredBoxDeepest's four products for edge e + 2 are those of edge e negated. The
// direction scan reads normal i . dLocal1 as -dLocal1.y, dLocal1.x, dLocal1.y, -dLocal1.x
// (the same values while dLocal1 is finite). Every value compared is the one the full search
// compares (a zero may differ in sign, which no comparison sees), and the separations are
// worked out by the same expression, so the search ends on the same edge and value.
// Inlined into the collider (a call at each of its two searches costs more than it saves).
[[gnu::always_inline]] inline double pairedBoxMaxSeparation(int32_t& edgeIndex, const KpPolygonShape& poly1,
                                                            const KpTransform& xf1, const KpPlacedBox& placed1,
                                                            const KpTransform& xf2, const KpPlacedBox& placed2) {
  constexpr int32_t count1 = kBoxCount;
  const KpVec2& c2 = placed2.centroid;
  const KpVec2& c1 = placed1.centroid;
  const KpVec2 d(c2.x - c1.x, c2.y - c1.y);
  const KpVec2 dLocal1 = rotateT(xf1.R, d);

  int32_t edge = 0;
  if (std::isfinite(dLocal1.x) && std::isfinite(dLocal1.y)) {
    const double values[kBoxCount] = {-dLocal1.y, dLocal1.x, dLocal1.y, -dLocal1.x};
    double maxDot = -kMax;
#pragma GCC unroll 4
    for (int32_t i = 0; i < count1; ++i) {
      if (values[i] > maxDot) {
        maxDot = values[i];
        edge = i;
      }
    }
  } else {
    edge = edgeFacing(poly1.m_normals.data(), count1, dLocal1);
  }

  // Deepest vertex of box 2 along each normal of box 1.
  const KpVec2 m1 = rotateT(xf2.R, placed1.n[1]);
  const KpVec2 m2 = rotateT(xf2.R, placed1.n[2]);
  const double p1 = placed2.hx * m1.x;
  const double q1 = placed2.hy * m1.y;
  const double sum1 = p1 + q1;
  const double difference1 = p1 - q1;
  const double p2 = placed2.hx * m2.x;
  const double q2 = placed2.hy * m2.y;
  const double sum2 = p2 + q2;
  const double difference2 = p2 - q2;
  // Edges 0 and 2 turn into -m2 and m2, edges 1 and 3 into m1 and -m1.
  const auto deepest = [&](int32_t e) {
    switch (e) {
      case 0:
        return firstSmallest(sum2, -difference2, -sum2, difference2);
      case 1:
        return firstSmallest(-sum1, difference1, sum1, -difference1);
      case 2:
        return firstSmallest(-sum2, difference2, sum2, -difference2);
      default:
        return firstSmallest(sum1, -difference1, -sum1, difference1);
    }
  };

  const auto separation = [&](int32_t e) {
    const KpVec2& normal1World = placed1.n[e];
    const KpVec2& v1 = placed1.v[e];
    const KpVec2& v2 = placed2.v[deepest(e)];
    return (v2.x - v1.x) * normal1World.x + (v2.y - v1.y) * normal1World.y;
  };

  return climbToDeepestEdge(edgeIndex, edge, count1, separation);
}

// The search of the box pair, by the shortest route their placements allow.
[[gnu::always_inline]] inline double searchBoxes(int32_t& edgeIndex, const KpPolygonShape& poly1,
                                                 const KpTransform& xf1, const KpPlacedBox& placed1,
                                                 const KpPolygonShape& poly2, const KpTransform& xf2,
                                                 const KpPlacedBox& placed2) {
  if (placed1.pairedNormals && placed2.centredBox) {
    return pairedBoxMaxSeparation(edgeIndex, poly1, xf1, placed1, xf2, placed2);
  }
  return boxMaxSeparation(edgeIndex, poly1, xf1, placed1, poly2, xf2, placed2);
}
// A clip point of the box pair: its world point and id key. The box collider clips these in
// place of the scratch clip vertices, whose ids also keep the unpacked features; the flip byte
// of an incident key is left 0, since every manifold point's id has it replaced.
struct BoxClip {
  KpVec2 v;
  int32_t key;
};
using BoxClipPair = BoxClip[2];

void boxIncidentEdge(BoxClipPair& c, const KpPlacedBox& placed1, int32_t edge1, const KpPolygonShape& poly2,
                     const KpTransform& xf2, const KpPlacedBox& placed2) {
  const KpVec2* normals2 = poly2.m_normals.data();
  const KpVec2 normal1 = rotateT(xf2.R, placed1.n[edge1]);

  const int32_t i1 = edgeMostOpposed(normals2, kBoxCount, normal1);
  const int32_t i2 = i1 + 1 < kBoxCount ? i1 + 1 : 0;

  c[0].v = placed2.v[i1];
  c[0].key = KpContactID::featureKey(edge1, i1, 0);
  c[1].v = placed2.v[i2];
  c[1].key = KpContactID::featureKey(edge1, i2, 1);
}
}  // namespace

double KpCollision::edgeSeparation(const KpPolygonShape& poly1, const KpTransform& xf1, int32_t edge1,
                                   const KpPolygonShape& poly2, const KpTransform& xf2) {
  return separationOfEdge<0>(poly1.m_normals.data(), poly1.m_vertices.data(), xf1, edge1, poly2.m_vertices.data(),
                             poly2.m_vertexCount, xf2);
}

double KpCollision::findMaxSeparation(int32_t& edgeIndex, const KpPolygonShape& poly1, const KpTransform& xf1,
                                      const KpPolygonShape& poly2, const KpTransform& xf2) {
  if (poly1.m_vertexCount == kBoxCount && poly2.m_vertexCount == kBoxCount) {
    return maxSeparation<kBoxCount, kBoxCount>(edgeIndex, poly1, xf1, poly2, xf2);
  }
  return maxSeparation<0, 0>(edgeIndex, poly1, xf1, poly2, xf2);
}

void KpCollision::findIncidentEdge(ClipVertexPair& c, const KpPolygonShape& poly1, const KpTransform& xf1,
                                   int32_t edge1, const KpPolygonShape& poly2, const KpTransform& xf2) {
  if (poly2.m_vertexCount == kBoxCount) {
    incidentEdge<kBoxCount>(c, poly1, xf1, edge1, poly2, xf2);
  } else {
    incidentEdge<0>(c, poly1, xf1, edge1, poly2, xf2);
  }
}

namespace {
// A clip point of either kind: the scratch clip vertices of the polygon collider (whose ids
// also keep the unpacked features) or the box collider's.
inline void copyClip(collision::ClipVertex& out, const collision::ClipVertex& in) { out.set(in); }
inline void copyClip(BoxClip& out, const BoxClip& in) { out = in; }
inline int32_t keyOf(const collision::ClipVertex& cv) { return cv.id.get_key(); }
inline int32_t keyOf(const BoxClip& cv) { return cv.key; }
inline void setKey(collision::ClipVertex& cv, int32_t key) { cv.id.set_key(key); }
inline void setKey(BoxClip& cv, int32_t key) { cv.key = key; }

// The clipping of clipSegmentToLine, inlined into the polygon collider (two clips per pair).
template <class ClipPair>
[[gnu::always_inline]] inline int32_t clipSegment(ClipPair& vOut, const ClipPair& vIn, const KpVec2& normal,
                                                  double offset) {
  int32_t numOut = 0;
  const double distance0 = dot(normal, vIn[0].v) - offset;
  const double distance1 = dot(normal, vIn[1].v) - offset;
  if (distance0 <= 0.0) copyClip(vOut[numOut++], vIn[0]);
  if (distance1 <= 0.0) copyClip(vOut[numOut++], vIn[1]);
  // numOut is 1 when the segment crosses the line.
  if (distance0 * distance1 < 0.0 && numOut < 2) {
    const double interp = distance0 / (distance0 - distance1);
    auto& cv = vOut[numOut];
    cv.v.set(vIn[0].v.x + interp * (vIn[1].v.x - vIn[0].v.x), vIn[0].v.y + interp * (vIn[1].v.y - vIn[0].v.y));
    setKey(cv, distance0 > 0.0 ? keyOf(vIn[0]) : keyOf(vIn[1]));
    ++numOut;
  }
  return numOut;
}
}  // namespace

int32_t KpCollision::clipSegmentToLine(ClipVertexPair& vOut, const ClipVertexPair& vIn, const KpVec2& normal,
                                       double offset) {
  return clipSegment(vOut, vIn, normal, offset);
}

bool KpCollision::testOverlap(const KpAABB& a, const KpAABB& b) {
  const double d1x = b.lowerBound.x - a.upperBound.x;
  const double d1y = b.lowerBound.y - a.upperBound.y;
  const double d2x = a.lowerBound.x - b.upperBound.x;
  const double d2y = a.lowerBound.y - b.upperBound.y;
  if (d1x > 0.0 || d1y > 0.0) return false;
  if (d2x > 0.0 || d2y > 0.0) return false;
  return true;
}

namespace {
// The polygon collider; kBoxes: both are boxes, read from their placements (placedA and placedB,
// null otherwise).
template <bool kBoxes>
void collidePolygonsOf(KpManifold& manifold, const KpPolygonShape& polyA, const KpTransform& xfA,
                       const KpPlacedBox* placedA, const KpPolygonShape& polyB, const KpTransform& xfB,
                       const KpPlacedBox* placedB) {
  using C = KpCollision;
  manifold.m_pointCount = 0;
  const double totalRadius = polyA.m_radius + polyB.m_radius;

  C::s_edgeAO = 0;
  const double separationA = kBoxes ? searchBoxes(C::s_edgeAO, polyA, xfA, *placedA, polyB, xfB, *placedB)
                                    : C::findMaxSeparation(C::s_edgeAO, polyA, xfA, polyB, xfB);
  const int32_t edgeA = C::s_edgeAO;
  if (separationA > totalRadius) return;

  C::s_edgeBO = 0;
  const double separationB = kBoxes ? searchBoxes(C::s_edgeBO, polyB, xfB, *placedB, polyA, xfA, *placedA)
                                    : C::findMaxSeparation(C::s_edgeBO, polyB, xfB, polyA, xfA);
  const int32_t edgeB = C::s_edgeBO;
  if (separationB > totalRadius) return;

  const KpPolygonShape* poly1;
  const KpPolygonShape* poly2;
  const KpTransform* xf1;
  const KpTransform* xf2;
  const KpPlacedBox* placed1;
  const KpPlacedBox* placed2;
  int32_t edge1;
  int32_t flip;
  constexpr double k_relativeTol = 0.98;
  constexpr double k_absoluteTol = 0.001;
  if (separationB > k_relativeTol * separationA + k_absoluteTol) {
    poly1 = &polyB;
    poly2 = &polyA;
    xf1 = &xfB;
    xf2 = &xfA;
    placed1 = placedB;
    placed2 = placedA;
    edge1 = edgeB;
    manifold.m_type = KpManifold::e_faceB;
    flip = 1;
  } else {
    poly1 = &polyA;
    poly2 = &polyB;
    xf1 = &xfA;
    xf2 = &xfB;
    placed1 = placedA;
    placed2 = placedB;
    edge1 = edgeA;
    manifold.m_type = KpManifold::e_faceA;
    flip = 0;
  }

  BoxClipPair boxIncident;
  if constexpr (kBoxes) {
    boxIncidentEdge(boxIncident, *placed1, edge1, *poly2, *xf2, *placed2);
  } else {
    C::findIncidentEdge(C::s_incidentEdge, *poly1, *xf1, edge1, *poly2, *xf2);
  }

  const int32_t count1 = poly1->m_vertexCount;
  const KpVec2& localV11 = poly1->m_vertices[edge1];
  const KpVec2& localV12 = edge1 + 1 < count1 ? poly1->m_vertices[edge1 + 1] : poly1->m_vertices[0];

  C::s_localTangent.set(localV12.x - localV11.x, localV12.y - localV11.y);
  C::s_localTangent.normalize();
  C::s_localNormal.set(C::s_localTangent.y, -C::s_localTangent.x);
  C::s_planePoint.set(0.5 * (localV11.x + localV12.x), 0.5 * (localV11.y + localV12.y));

  C::s_tangent = rotate(xf1->R, C::s_localTangent);
  C::s_tangent2.set(-C::s_tangent.x, -C::s_tangent.y);
  C::s_normal.set(C::s_tangent.y, -C::s_tangent.x);
  if constexpr (kBoxes) {
    C::s_v11 = placed1->v[edge1];
    C::s_v12 = placed1->v[edge1 + 1 < count1 ? edge1 + 1 : 0];
  } else {
    C::s_v11 = place(*xf1, localV11);
    C::s_v12 = place(*xf1, localV12);
  }

  const double frontOffset = dot(C::s_normal, C::s_v11);
  const double sideOffset1 = -dot(C::s_tangent, C::s_v11) + totalRadius;
  const double sideOffset2 = dot(C::s_tangent, C::s_v12) + totalRadius;

  if constexpr (kBoxes) {
    BoxClipPair clip1;
    BoxClipPair clip2;
    if (clipSegment(clip1, boxIncident, C::s_tangent2, sideOffset1) < 2) return;
    if (clipSegment(clip2, clip1, C::s_tangent, sideOffset2) < 2) return;

    manifold.m_localPlaneNormal.setV(C::s_localNormal);
    manifold.m_localPoint.setV(C::s_planePoint);
    int32_t pointCount = 0;
    for (int32_t i = 0; i < KpSettings::kp_maxManifoldPoints; ++i) {
      const BoxClip& cv = clip2[i];
      const double separation = dot(C::s_normal, cv.v) - frontOffset;
      if (separation <= totalRadius) {
        KpManifoldPoint& cp = manifold.m_points[pointCount];
        cp.m_localPoint = toLocal(*xf2, cv.v);
        cp.m_id.set_key(detail::replaceKeyByte(cv.key, 24, flip));
        ++pointCount;
      }
    }
    manifold.m_pointCount = pointCount;
    return;
  }

  int32_t np = clipSegment(C::s_clipPoints1, C::s_incidentEdge, C::s_tangent2, sideOffset1);
  if (np < 2) return;
  np = clipSegment(C::s_clipPoints2, C::s_clipPoints1, C::s_tangent, sideOffset2);
  if (np < 2) return;

  manifold.m_localPlaneNormal.setV(C::s_localNormal);
  manifold.m_localPoint.setV(C::s_planePoint);

  int32_t pointCount = 0;
  for (int32_t i = 0; i < KpSettings::kp_maxManifoldPoints; ++i) {
    const collision::ClipVertex& cv = C::s_clipPoints2[i];
    const double separation = dot(C::s_normal, cv.v) - frontOffset;
    if (separation <= totalRadius) {
      KpManifoldPoint& cp = manifold.m_points[pointCount];
      cp.m_localPoint = toLocal(*xf2, cv.v);
      // The clip point's id with the flip byte set: set(cv.id) followed by set_flip(flip).
      cp.m_id.set_key(detail::replaceKeyByte(cv.id.get_key(), 24, flip));
      ++pointCount;
    }
  }
  manifold.m_pointCount = pointCount;
}
}  // namespace

void KpCollision::collidePolygons(KpManifold& manifold, const KpPolygonShape& polyA, const KpTransform& xfA,
                                  const KpPolygonShape& polyB, const KpTransform& xfB) {
  if (polyA.m_vertexCount == kBoxCount && polyB.m_vertexCount == kBoxCount) {
    KpPlacedBox placedA;
    KpPlacedBox placedB;
    placedA.place(polyA, xfA);
    placedB.place(polyB, xfB);
    collidePolygonsOf<true>(manifold, polyA, xfA, &placedA, polyB, xfB, &placedB);
  } else {
    collidePolygonsOf<false>(manifold, polyA, xfA, nullptr, polyB, xfB, nullptr);
  }
}

void KpCollision::collideBoxes(KpManifold& manifold, const KpPolygonShape& polyA, const KpTransform& xfA,
                               const KpPlacedBox& placedA, const KpPolygonShape& polyB, const KpTransform& xfB,
                               const KpPlacedBox& placedB) {
  collidePolygonsOf<true>(manifold, polyA, xfA, &placedA, polyB, xfB, &placedB);
}

std::uint32_t KpPlacedBox::s_pass = 0;
std::uint32_t KpPlacedBox::s_lastPass = 0;

void KpPlacedBox::place(const KpPolygonShape& poly, const KpTransform& xf) {
  using lanes::D2;
  const lanes::Placement placement(xf);
  lanes::store(centroid, placement.placed(*poly.m_centroid));
  const KpVec2* vertices = poly.m_vertices.data();
  const KpVec2* normals = poly.m_normals.data();
#pragma GCC unroll 4
  for (int32_t i = 0; i < kCount; ++i) {
    lanes::store(v[i], placement.placed(vertices[i]));
    lanes::store(n[i], placement.turned(normals[i]));
  }
  // Worked out without branches: the box's own flags cost less than the searches they shorten.
  // A finite sum has only finite terms, and with a finite rotation the axis normals turn into
  // exactly opposite pairs (turned by a rotation with an infinite or NaN entry, an axis normal
  // has an infinite or NaN coordinate, so the rotation's entries stand for the normals').
  const auto both = [](lanes::Mask m) { return (m[0] & m[1]) != 0; };
  const bool axisNormals = both((lanes::load(normals[0]) == D2{0.0, -1.0}) & (lanes::load(normals[1]) == D2{1.0, 0.0}) &
                                (lanes::load(normals[2]) == D2{0.0, 1.0}) & (lanes::load(normals[3]) == D2{-1.0, 0.0}));
  pairedNormals = axisNormals & std::isfinite(xf.R.col1.x + xf.R.col1.y + xf.R.col2.x + xf.R.col2.y);
  hx = vertices[2].x;
  hy = vertices[2].y;
  // The vertices by their bits against (-hx, -hy), (hx, -hy) and (-hx, hy).
  const D2 half = lanes::load(vertices[2]);
  using lanes::bits;
  centredBox = both((bits(lanes::load(vertices[0])) == bits(-half)) &
                    (bits(lanes::load(vertices[1])) == bits(D2{half[0], -half[1]})) &
                    (bits(lanes::load(vertices[3])) == bits(D2{-half[0], half[1]})));
}

}  // namespace physics
