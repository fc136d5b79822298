#include "physics/dynamics/contacts/KpPositionSolverManifold.h"

#include "physics/dynamics/contacts/KpPositionManifold.h"

namespace physics {

void KpPositionSolverManifold::initialize(const KpContactConstraint& cc) {
  detail::PositionManifold m;
  detail::positionManifold(m, cc);
  m_normal.set(m.nx, m.ny);
  for (int32_t i = 0; i < cc.pointCount; ++i) {
    m_points[static_cast<size_t>(i)].set(m.px[i], m.py[i]);
    m_separations[static_cast<size_t>(i)] = m.separation[i];
  }
}

}  // namespace physics
