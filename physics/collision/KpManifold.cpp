/*
 * Clears and copies contact manifolds by value, so that a manifold object can be reused.
 */
#include "physics/collision/KpManifold.h"

namespace physics {

void KpManifold::reset() {
  for (KpManifoldPoint& p : m_points) p.reset();
  m_localPlaneNormal.setZero();
  m_localPoint.setZero();
  m_type = 0;
  m_pointCount = 0;
}

void KpManifold::set(const KpManifold& m) {
  if (this == &m) return;
  m_pointCount = m.m_pointCount;
  // Slots beyond m_pointCount are copied too, whatever they hold.
  for (size_t i = 0; i < m_points.size(); ++i) m_points[i].set(m.m_points[i]);
  m_localPlaneNormal.setV(m.m_localPlaneNormal);
  m_localPoint.setV(m.m_localPoint);
  m_type = m.m_type;
}

}  // namespace physics
