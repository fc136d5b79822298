#pragma once
// The position solver's view of one contact constraint at the bodies' present transforms,
// worked out in plain locals; KpPositionSolverManifold and the contact solver share it.
#include <cmath>
#include <cstdint>

#include "physics/collision/KpManifold.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpLanes.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/contacts/KpContactConstraint.h"

namespace physics::detail {

// The normal, points and separations of one constraint at the bodies' present transforms, in
// locals, so that the position solver keeps them in registers. Left unset when made:
// positionManifold writes the normal and every point below the constraint's point count (the
// only ones read), for the thousands of constraints a step.
struct PositionManifold {
  lanes::D2 normal;
  lanes::D2 points[KpSettings::kp_maxManifoldPoints];
  double separation[KpSettings::kp_maxManifoldPoints];
};

[[gnu::always_inline]] inline void facePoints(PositionManifold& m, const KpContactConstraint& cc,
                                              const KpTransform& xfRef, const KpTransform& xfOther) {
  const lanes::Placement ref(xfRef);
  const lanes::D2 normal = ref.turned(cc.localPlaneNormal);
  const lanes::D2 plane = ref.placed(cc.localPoint);
  const lanes::Placement other(xfOther);
  for (int32_t i = 0; i < cc.pointCount; ++i) {
    const lanes::D2 point = other.placed(cc.points[static_cast<size_t>(i)].localPoint);
    m.separation[i] = lanes::sum((point - plane) * normal) - cc.radius;
    m.points[i] = point;
  }
  m.normal = normal;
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
      m.normal = -m.normal;
      break;
    case KpManifold::e_circles: {
      const KpVec2 pointA = KpMath::mulX(xfA, cc.localPoint);
      const KpVec2 pointB = KpMath::mulX(xfB, cc.points[0].localPoint);
      const double dx = pointB.x - pointA.x;
      const double dy = pointB.y - pointA.y;
      const double d2 = dx * dx + dy * dy;
      double nx = 1.0;
      double ny = 0.0;
      if (d2 > 0.0) {
        const double d = std::sqrt(d2);
        nx = dx / d;
        ny = dy / d;
      }
      m.normal = lanes::D2{nx, ny};
      m.points[0] = lanes::D2{0.5 * (pointA.x + pointB.x), 0.5 * (pointA.y + pointB.y)};
      m.separation[0] = dx * nx + dy * ny - cc.radius;
      break;
    }
    default:
      // No manifold type: a zero normal, points and separations.
      m.normal = lanes::D2{0.0, 0.0};
      for (int32_t i = 0; i < KpSettings::kp_maxManifoldPoints; ++i) {
        m.points[i] = lanes::D2{0.0, 0.0};
        m.separation[i] = 0.0;
      }
      break;
  }
}

}  // namespace physics::detail
