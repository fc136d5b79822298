/*
 * Measures how far apart two moving proxies are along one axis fixed by their closest features.
 * initialize picks the axis from the simplex cache at one pair of transforms; evaluate then gives
 * the separation at other transforms, searching again for the deepest vertices. The proxies are
 * held by pointer and must outlive the function object. Skin radii are not subtracted.
 */
#include "physics/collision/KpSeparationFunction.h"

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"

namespace physics {

void KpSeparationFunction::initialize(const KpSimplexCache& cache, const KpDistanceProxy& proxyA,
                                      const KpTransform& transformA, const KpDistanceProxy& proxyB,
                                      const KpTransform& transformB) {
  m_proxyA = &proxyA;
  m_proxyB = &proxyB;
  const int32_t count = cache.count;
  // Three cached vertices would mean a triangle around the origin, which gives no separating axis.
  KpSettings::kpAssert(0 < count && count < 3);

  if (count == 1) {
    // One vertex on each side: the axis runs from A to B in world coordinates and does not turn
    // with either body.
    m_type = e_points;
    const KpVec2& localPointA = proxyA.getVertex(cache.indexA[0]);
    const KpVec2& localPointB = proxyB.getVertex(cache.indexB[0]);
    const KpVec2 pointA = KpMath::mulX(transformA, localPointA);
    const KpVec2 pointB = KpMath::mulX(transformB, localPointB);
    m_axis = KpMath::subtractVV(pointB, pointA);
    m_axis.normalize();
  } else if (cache.indexB[0] == cache.indexB[1]) {
    // Two vertices of A face a single one of B, so the axis is the normal of A's edge. It is kept
    // in A's local frame and turns with A.
    m_type = e_faceA;
    const KpVec2& localPointA1 = proxyA.getVertex(cache.indexA[0]);
    const KpVec2& localPointA2 = proxyA.getVertex(cache.indexA[1]);
    const KpVec2& localPointB = proxyB.getVertex(cache.indexB[0]);
    m_localPoint.set(0.5 * (localPointA1.x + localPointA2.x), 0.5 * (localPointA1.y + localPointA2.y));
    const KpVec2 e = KpMath::subtractVV(localPointA2, localPointA1);
    // Turns the edge a quarter turn clockwise: e = (2, 0) gives (0, -2), normalized to (0, -1).
    m_axis.set(e.y, -e.x);
    m_axis.normalize();
    const KpVec2 normal = KpMath::mulMV(transformA.R, m_axis);
    const KpVec2 pointA = KpMath::mulX(transformA, m_localPoint);
    const KpVec2 pointB = KpMath::mulX(transformB, localPointB);
    const double s = KpMath::dot(KpMath::subtractVV(pointB, pointA), normal);
    // The turn may give the inward side, so the axis is flipped to point towards B's vertex,
    // making the starting separation non-negative.
    if (s < 0.0) m_axis.negativeSelf();
  } else {
    // Also reached when both proxies contribute two vertices; B's edge then supplies the axis, and
    // A's first cached vertex is enough to choose its sign.
    m_type = e_faceB;
    const KpVec2& localPointB1 = proxyB.getVertex(cache.indexB[0]);
    const KpVec2& localPointB2 = proxyB.getVertex(cache.indexB[1]);
    const KpVec2& localPointA = proxyA.getVertex(cache.indexA[0]);
    m_localPoint.set(0.5 * (localPointB1.x + localPointB2.x), 0.5 * (localPointB1.y + localPointB2.y));
    const KpVec2 e = KpMath::subtractVV(localPointB2, localPointB1);
    m_axis.set(e.y, -e.x);
    m_axis.normalize();
    const KpVec2 normal = KpMath::mulMV(transformB.R, m_axis);
    const KpVec2 pointB = KpMath::mulX(transformB, m_localPoint);
    const KpVec2 pointA = KpMath::mulX(transformA, localPointA);
    const double s = KpMath::dot(KpMath::subtractVV(pointA, pointB), normal);
    if (s < 0.0) m_axis.negativeSelf();
  }
}

double KpSeparationFunction::evaluate(const KpTransform& transformA, const KpTransform& transformB) const {
  switch (m_type) {
    case e_points: {
      // The support search works on local vertices, so the world axis is first rotated into each
      // body's frame.
      const KpVec2 axisA = KpMath::mulTMV(transformA.R, m_axis);
      const KpVec2 axisB = KpMath::mulTMV(transformB.R, m_axis.getNegative());
      const KpVec2& localPointA = m_proxyA->getSupportVertex(axisA);
      const KpVec2& localPointB = m_proxyB->getSupportVertex(axisB);
      const KpVec2 pointA = KpMath::mulX(transformA, localPointA);
      const KpVec2 pointB = KpMath::mulX(transformB, localPointB);
      return KpMath::dot(KpMath::subtractVV(pointB, pointA), m_axis);
    }
    case e_faceA: {
      const KpVec2 normal = KpMath::mulMV(transformA.R, m_axis);
      const KpVec2 pointA = KpMath::mulX(transformA, m_localPoint);
      // B's deepest vertex lies farthest against the normal. With A's face at height 1, normal (0,
      // 1) and that vertex at height 1.5, the result is 0.5.
      const KpVec2 axisB = KpMath::mulTMV(transformB.R, normal.getNegative());
      const KpVec2& localPointB = m_proxyB->getSupportVertex(axisB);
      const KpVec2 pointB = KpMath::mulX(transformB, localPointB);
      return KpMath::dot(KpMath::subtractVV(pointB, pointA), normal);
    }
    case e_faceB: {
      const KpVec2 normal = KpMath::mulMV(transformB.R, m_axis);
      const KpVec2 pointB = KpMath::mulX(transformB, m_localPoint);
      const KpVec2 axisA = KpMath::mulTMV(transformA.R, normal.getNegative());
      const KpVec2& localPointA = m_proxyA->getSupportVertex(axisA);
      const KpVec2 pointA = KpMath::mulX(transformA, localPointA);
      return KpMath::dot(KpMath::subtractVV(pointA, pointB), normal);
    }
    default:
      KpSettings::kpAssert(false);
      return 0.0;
  }
}

}  // namespace physics
