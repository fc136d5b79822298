#pragma once
// The world-space view of one constraint at the bodies' current positions, for position correction.
#include <array>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

class KpContactConstraint;

class KpPositionSolverManifold {
 public:
  void initialize(const KpContactConstraint& cc);

  KpVec2 m_normal;
  std::array<KpVec2, KpSettings::kp_maxManifoldPoints> m_points;
  std::array<double, KpSettings::kp_maxManifoldPoints> m_separations{};
};

}  // namespace physics
