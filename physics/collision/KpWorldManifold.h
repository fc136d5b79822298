#pragma once
// A manifold in world coordinates: the unit normal from shape A to shape B and the contact
// points placed midway between the two surfaces.
#include <array>
#include <optional>

#include "physics/collision/KpManifold.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpWorldManifold {
  void reset() {
    m_normal.setZero();
    for (KpVec2& p : m_points) p.setZero();
  }
  // Fills the normal and points from the manifold; with no points nothing changes. Entries at
  // and beyond the manifold's point count read (0, 0) afterwards.
  void initialize(const KpManifold& manifold, const KpTransform& xfA, double radiusA, const KpTransform& xfB,
                  double radiusB);
  // The midpoint of entries 0 and 1.
  std::optional<KpVec2> getPoint() const;

  KpVec2 m_normal;
  std::array<KpVec2, KpSettings::kp_maxManifoldPoints> m_points;
};

}  // namespace physics
