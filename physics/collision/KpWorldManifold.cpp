#include "physics/collision/KpWorldManifold.h"

#include <cmath>

namespace physics {

namespace {
KpVec2 place(const KpTransform& xf, const KpVec2& v) {
  return KpVec2(xf.R.col1.x * v.x + xf.R.col2.x * v.y + xf.position.x,
                xf.R.col1.y * v.x + xf.R.col2.y * v.y + xf.position.y);
}

KpVec2 rotate(const KpMat22& R, const KpVec2& v) {
  return KpVec2(R.col1.x * v.x + R.col2.x * v.y, R.col1.y * v.x + R.col2.y * v.y);
}
}  // namespace

void KpWorldManifold::initialize(const KpManifold& manifold, const KpTransform& xfA, double radiusA,
                                 const KpTransform& xfB, double radiusB) {
  if (manifold.m_pointCount == 0) return;
  reset();
  const int32_t count = manifold.m_pointCount < KpSettings::kp_maxManifoldPoints ? manifold.m_pointCount
                                                                                  : KpSettings::kp_maxManifoldPoints;
  switch (manifold.m_type) {
    case KpManifold::e_circles: {
      const KpVec2 pointA = place(xfA, manifold.m_localPoint);
      const KpVec2 pointB = place(xfB, manifold.m_points[0].m_localPoint);
      KpVec2 normal(1.0, 0.0);
      const double dx = pointB.x - pointA.x;
      const double dy = pointB.y - pointA.y;
      const double d2 = dx * dx + dy * dy;
      if (d2 > 0.0) {
        const double d = std::sqrt(d2);
        normal.set(dx / d, dy / d);
      }
      m_normal.setV(normal);
      const double cAx = pointA.x + radiusA * normal.x;
      const double cAy = pointA.y + radiusA * normal.y;
      const double cBx = pointB.x - radiusB * normal.x;
      const double cBy = pointB.y - radiusB * normal.y;
      m_points[0].set(0.5 * (cAx + cBx), 0.5 * (cAy + cBy));
      break;
    }
    case KpManifold::e_faceA: {
      const KpVec2 normal = rotate(xfA.R, manifold.m_localPlaneNormal);
      const KpVec2 planePoint = place(xfA, manifold.m_localPoint);
      m_normal.setV(normal);
      for (int32_t i = 0; i < count; ++i) {
        const KpVec2 clipPoint = place(xfB, manifold.m_points[i].m_localPoint);
        const double s = 0.5 * (radiusA - ((clipPoint.x - planePoint.x) * normal.x +
                                           (clipPoint.y - planePoint.y) * normal.y) - radiusB);
        m_points[i].set(clipPoint.x + s * normal.x, clipPoint.y + s * normal.y);
      }
      break;
    }
    case KpManifold::e_faceB: {
      const KpVec2 normal = rotate(xfB.R, manifold.m_localPlaneNormal);
      const KpVec2 planePoint = place(xfB, manifold.m_localPoint);
      m_normal.set(-normal.x, -normal.y);
      for (int32_t i = 0; i < count; ++i) {
        const KpVec2 clipPoint = place(xfA, manifold.m_points[i].m_localPoint);
        const double s = 0.5 * (radiusB - ((clipPoint.x - planePoint.x) * normal.x +
                                           (clipPoint.y - planePoint.y) * normal.y) - radiusA);
        m_points[i].set(clipPoint.x + s * normal.x, clipPoint.y + s * normal.y);
      }
      break;
    }
    default:
      break;
  }
}

std::optional<KpVec2> KpWorldManifold::getPoint() const {
  if (m_points.size() == 1) return m_points[0];
  if (m_points.empty()) return std::nullopt;
  return KpVec2((m_points[0].x + m_points[1].x) * 0.5, (m_points[0].y + m_points[1].y) * 0.5);
}

}  // namespace physics
