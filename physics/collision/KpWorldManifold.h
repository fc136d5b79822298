#pragma once
// A manifold in world coordinates: the unit normal from shape A to shape B and the contact
// points placed midway between the two surfaces.
#include <array>
#include <cmath>
#include <optional>

#include "physics/collision/KpManifold.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpLanes.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpWorldManifold {
  void reset() {
    m_normal.setZero();
    for (KpVec2& p : m_points) p.setZero();
  }
  // Fills the normal and points from the manifold; with no points nothing changes. Entries at
  // and beyond the manifold's point count read (0, 0) afterwards. Inline: the contact solver
  // calls it for every contact of every step.
  inline void initialize(const KpManifold& manifold, const KpTransform& xfA, double radiusA, const KpTransform& xfB,
                  double radiusB);
  // The midpoint of entries 0 and 1.
  std::optional<KpVec2> getPoint() const;

  KpVec2 m_normal;
  std::array<KpVec2, KpSettings::kp_maxManifoldPoints> m_points;
};

namespace worldmanifold_detail {
inline KpVec2 place(const KpTransform& xf, const KpVec2& v) {
  return KpVec2(xf.R.col1.x * v.x + xf.R.col2.x * v.y + xf.position.x,
                xf.R.col1.y * v.x + xf.R.col2.y * v.y + xf.position.y);
}

// The points of a face manifold whose reference face is on the shape at xfRef: each clip point
// of the other shape moved midway between the two surfaces. Returns the face's world normal.
// In vector lanes, so that the contact solver keeps the normal and points in registers.
[[gnu::always_inline]] inline lanes::D2 facePoints(lanes::D2* points, const KpManifold& manifold, int32_t count,
                                                   const KpTransform& xfRef, double radiusRef,
                                                   const KpTransform& xfOther, double radiusOther) {
  const lanes::Placement ref(xfRef);
  const lanes::D2 normal = ref.turned(manifold.m_localPlaneNormal);
  const lanes::D2 plane = ref.placed(manifold.m_localPoint);
  const lanes::Placement other(xfOther);
  for (int32_t i = 0; i < count; ++i) {
    const lanes::D2 clip = other.placed(manifold.m_points[static_cast<size_t>(i)].m_localPoint);
    const double s = 0.5 * (radiusRef - lanes::sum((clip - plane) * normal) - radiusOther);
    points[i] = clip + lanes::splat(s) * normal;
  }
  return normal;
}
}  // namespace worldmanifold_detail

inline void KpWorldManifold::initialize(const KpManifold& manifold, const KpTransform& xfA, double radiusA,
                                        const KpTransform& xfB, double radiusB) {
  if (manifold.m_pointCount == 0) return;
  reset();
  const int32_t count = manifold.m_pointCount < KpSettings::kp_maxManifoldPoints ? manifold.m_pointCount
                                                                                  : KpSettings::kp_maxManifoldPoints;
  switch (manifold.m_type) {
    case KpManifold::e_circles: {
      const KpVec2 pointA = worldmanifold_detail::place(xfA, manifold.m_localPoint);
      const KpVec2 pointB = worldmanifold_detail::place(xfB, manifold.m_points[0].m_localPoint);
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
    case KpManifold::e_faceA:
    case KpManifold::e_faceB: {
      lanes::D2 points[KpSettings::kp_maxManifoldPoints];
      const lanes::D2 normal =
          manifold.m_type == KpManifold::e_faceA
              ? worldmanifold_detail::facePoints(points, manifold, count, xfA, radiusA, xfB, radiusB)
              : -worldmanifold_detail::facePoints(points, manifold, count, xfB, radiusB, xfA, radiusA);
      lanes::store(m_normal, normal);
      for (int32_t i = 0; i < count; ++i) lanes::store(m_points[static_cast<size_t>(i)], points[i]);
      break;
    }
    default:
      break;
  }
}


}  // namespace physics
