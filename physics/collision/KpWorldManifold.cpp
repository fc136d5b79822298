/*
 * Returns the midpoint of the first two entries; the branches test the array's fixed capacity, not
 * the contact count.
 */
#include "physics/collision/KpWorldManifold.h"

namespace physics {

std::optional<KpVec2> KpWorldManifold::getPoint() const {
  if (m_points.size() == 1) return m_points[0];
  if (m_points.empty()) return std::nullopt;
  return KpVec2((m_points[0].x + m_points[1].x) * 0.5, (m_points[0].y + m_points[1].y) * 0.5);
}

}  // namespace physics
