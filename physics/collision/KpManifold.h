#pragma once
// Narrow-phase result for one fixture pair: up to two points, stored in the bodies' local frames.
#include <array>
#include <cstdint>

#include "physics/collision/KpManifoldPoint.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpManifold {
  static constexpr int32_t e_circles = 1;
  static constexpr int32_t e_faceA = 2;
  static constexpr int32_t e_faceB = 4;

  // Resets every point, not only the valid ones.
  void reset();
  // Copies values; the two manifolds share nothing afterwards.
  void set(const KpManifold& m);
  KpManifold copy() const {
    KpManifold r;
    r.set(*this);
    return r;
  }

  std::array<KpManifoldPoint, KpSettings::kp_maxManifoldPoints> m_points;
  KpVec2 m_localPlaneNormal;
  KpVec2 m_localPoint;
  int32_t m_type = 0;
  int32_t m_pointCount = 0;
};

}  // namespace physics
