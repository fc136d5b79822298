/*
 * Reduces a circle, polygon or edge to a list of vertex pointers and a radius, so that one support
 * search serves all three. The pointed-to vectors must outlive the proxy's use, and later changes
 * to them show through it. A proxy must be set before it is queried.
 */
#include "physics/collision/KpDistanceProxy.h"

#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"

namespace physics {

void KpDistanceProxy::set(const KpShape& shape) {
  switch (shape.getType()) {
    case KpShape::e_circleShape: {
      const auto& circle = static_cast<const KpCircleShape&>(shape);
      m_vertices[0] = &circle.m_p;
      m_count = 1;
      break;
    }
    case KpShape::e_polygonShape: {
      const auto& polygon = static_cast<const KpPolygonShape&>(shape);
      KpSettings::kpAssert(polygon.m_vertexCount >= 0 && polygon.m_vertexCount <= KpSettings::kp_maxPolygonVertices);
      for (int32_t i = 0; i < polygon.m_vertexCount; ++i) m_vertices[i] = &polygon.m_vertices[i];
      m_count = polygon.m_vertexCount;
      break;
    }
    case KpShape::e_edgeShape: {
      const auto& edge = static_cast<const KpEdgeShape&>(shape);
      m_vertices[0] = edge.m_v1;
      m_vertices[1] = edge.m_v2;
      m_count = 2;
      break;
    }
    default:
      KpSettings::kpAssert(false);
  }
  m_radius = shape.m_radius;
}

// Takes the largest dot product with d, which must be in the shape's local frame. For the square
// (-1,-1), (1,-1), (1,1), (-1,1) and d = (1,0) the products are -1, 1, 1, -1, so index 1 wins.
int32_t KpDistanceProxy::getSupport(const KpVec2& d) const {
  if (m_count < 2) return 0;
  int32_t bestIndex = 0;
  double bestValue = m_vertices[0]->x * d.x + m_vertices[0]->y * d.y;
  for (int32_t i = 1; i < m_count; ++i) {
    const double value = m_vertices[i]->x * d.x + m_vertices[i]->y * d.y;
    if (value > bestValue) {
      bestIndex = i;
      bestValue = value;
    }
  }
  return bestIndex;
}

const KpVec2& KpDistanceProxy::getVertex(int32_t index) const {
  KpSettings::kpAssert(0 <= index && index < m_count);
  return *m_vertices[index];
}

}  // namespace physics
