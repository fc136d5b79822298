#pragma once
// The position solver's view of one contact constraint at the bodies' present transforms,
// worked out in plain locals; KpPositionSolverManifold and the contact solver share it.
#include <cmath>
#include <cstdint>

#include "physics/collision/KpManifold.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/contacts/KpContactConstraint.h"

namespace physics::detail {

// The normal, points and separations of one constraint at the bodies' present transforms, in
// locals, so that the position solver keeps them in registers. Left unset when made:
// positionManifold writes the normal and every point below the constraint's point count (the
// only ones read), for the thousands of constraints a step.
struct PositionManifold {
  double nx;
  double ny;
  double px[KpSettings::kp_maxManifoldPoints];
  double py[KpSettings::kp_maxManifoldPoints];
  double separation[KpSettings::kp_maxManifoldPoints];
};

[[gnu::always_inline]] inline void facePoints(PositionManifold& m, const KpContactConstraint& cc,
                                              const KpTransform& xfRef, const KpTransform& xfOther) {
  const KpMat22& R = xfRef.R;
  const double nx = R.col1.x * cc.localPlaneNormal.x + R.col2.x * cc.localPlaneNormal.y;
  const double ny = R.col1.y * cc.localPlaneNormal.x + R.col2.y * cc.localPlaneNormal.y;
  const double planeX = R.col1.x * cc.localPoint.x + R.col2.x * cc.localPoint.y + xfRef.position.x;
  const double planeY = R.col1.y * cc.localPoint.x + R.col2.y * cc.localPoint.y + xfRef.position.y;
  const KpMat22& S = xfOther.R;
  for (int32_t i = 0; i < cc.pointCount; ++i) {
    const KpVec2& lp = cc.points[static_cast<size_t>(i)].localPoint;
    const double cx = S.col1.x * lp.x + S.col2.x * lp.y + xfOther.position.x;
    const double cy = S.col1.y * lp.x + S.col2.y * lp.y + xfOther.position.y;
    m.separation[i] = (cx - planeX) * nx + (cy - planeY) * ny - cc.radius;
    m.px[i] = cx;
    m.py[i] = cy;
  }
  m.nx = nx;
  m.ny = ny;
}

[[gnu::always_inline]] inline void positionManifold(PositionManifold& m, const KpContactConstraint& cc) {
  KpSettings::kpAssert(cc.pointCount > 0);
  const KpTransform& xfA = cc.bodyA->m_xf;
  const KpTransform& xfB = cc.bodyB->m_xf;
  switch (cc.type) {
    case KpManifold::e_faceA:
      facePoints(m, cc, xfA, xfB);
      break;
    case KpManifold::e_faceB:
      facePoints(m, cc, xfB, xfA);
      m.nx = -m.nx;
      m.ny = -m.ny;
      break;
    case KpManifold::e_circles: {
      const KpVec2 pointA = KpMath::mulX(xfA, cc.localPoint);
      const KpVec2 pointB = KpMath::mulX(xfB, cc.points[0].localPoint);
      const double dx = pointB.x - pointA.x;
      const double dy = pointB.y - pointA.y;
      const double d2 = dx * dx + dy * dy;
      if (d2 > 0.0) {
        const double d = std::sqrt(d2);
        m.nx = dx / d;
        m.ny = dy / d;
      } else {
        m.nx = 1.0;
        m.ny = 0.0;
      }
      m.px[0] = 0.5 * (pointA.x + pointB.x);
      m.py[0] = 0.5 * (pointA.y + pointB.y);
      m.separation[0] = dx * m.nx + dy * m.ny - cc.radius;
      break;
    }
    default:
      // No manifold type: a zero normal, points and separations.
      m.nx = 0.0;
      m.ny = 0.0;
      for (int32_t i = 0; i < KpSettings::kp_maxManifoldPoints; ++i) m.px[i] = m.py[i] = m.separation[i] = 0.0;
      break;
  }
}

}  // namespace physics::detail
