/*
 * Copies what positionManifold works out into members; the loop stops at the constraint's point
 * count because later local entries may be unset.
 */
#include "physics/dynamics/contacts/KpPositionSolverManifold.h"

#include "physics/dynamics/contacts/KpPositionManifold.h"

namespace physics {

void KpPositionSolverManifold::initialize(const KpContactConstraint& cc) {
  detail::PositionManifold m;
  detail::positionManifold(m, cc);
  m_normal.set(m.normal[0], m.normal[1]);
  for (int32_t i = 0; i < cc.pointCount; ++i) {
    m_points[static_cast<size_t>(i)].set(m.points[i][0], m.points[i][1]);
    m_separations[static_cast<size_t>(i)] = m.separation[i];
  }
}

}  // namespace physics
