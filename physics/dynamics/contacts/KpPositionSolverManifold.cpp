#include "physics/dynamics/contacts/KpPositionSolverManifold.h"

#include <cmath>

#include "physics/collision/KpManifold.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/contacts/KpContactConstraint.h"

namespace physics {

void KpPositionSolverManifold::initialize(const KpContactConstraint& cc) {
  KpSettings::kpAssert(cc.pointCount > 0);
  const KpTransform& xfA = cc.bodyA->m_xf;
  const KpTransform& xfB = cc.bodyB->m_xf;
  switch (cc.type) {
    case KpManifold::e_circles: {
      const KpVec2 pointA = KpMath::mulX(xfA, cc.localPoint);
      const KpVec2 pointB = KpMath::mulX(xfB, cc.points[0].localPoint);
      const double dx = pointB.x - pointA.x;
      const double dy = pointB.y - pointA.y;
      const double d2 = dx * dx + dy * dy;
      if (d2 > 0.0) {
        const double d = std::sqrt(d2);
        m_normal.set(dx / d, dy / d);
      } else {
        m_normal.set(1.0, 0.0);
      }
      m_points[0].set(0.5 * (pointA.x + pointB.x), 0.5 * (pointA.y + pointB.y));
      m_separations[0] = dx * m_normal.x + dy * m_normal.y - cc.radius;
      break;
    }
    case KpManifold::e_faceA: {
      m_normal = KpMath::mulMV(xfA.R, cc.localPlaneNormal);
      const KpVec2 planePoint = KpMath::mulX(xfA, cc.localPoint);
      for (int32_t i = 0; i < cc.pointCount; ++i) {
        const KpVec2 clipPoint = KpMath::mulX(xfB, cc.points[static_cast<size_t>(i)].localPoint);
        m_separations[static_cast<size_t>(i)] =
            (clipPoint.x - planePoint.x) * m_normal.x + (clipPoint.y - planePoint.y) * m_normal.y - cc.radius;
        m_points[static_cast<size_t>(i)].setV(clipPoint);
      }
      break;
    }
    case KpManifold::e_faceB: {
      m_normal = KpMath::mulMV(xfB.R, cc.localPlaneNormal);
      const KpVec2 planePoint = KpMath::mulX(xfB, cc.localPoint);
      for (int32_t i = 0; i < cc.pointCount; ++i) {
        const KpVec2 clipPoint = KpMath::mulX(xfA, cc.points[static_cast<size_t>(i)].localPoint);
        m_separations[static_cast<size_t>(i)] =
            (clipPoint.x - planePoint.x) * m_normal.x + (clipPoint.y - planePoint.y) * m_normal.y - cc.radius;
        m_points[static_cast<size_t>(i)].setV(clipPoint);
      }
      m_normal.negativeSelf();
      break;
    }
    default:
      break;
  }
}

}  // namespace physics
