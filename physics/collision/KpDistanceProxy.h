#pragma once
// A shape as the distance routine sees it: its vertices (the shape's own vectors, never
// copied) and its skin radius.
#include <array>
#include <cstdint>

#include "physics/collision/shapes/KpShape.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

class KpDistanceProxy {
 public:
  // Points the proxy at a circle, polygon or edge; any other type fails the assertion.
  void set(const KpShape& shape);
  // Index of the vertex farthest along d; ties keep the lowest index.
  int32_t getSupport(const KpVec2& d) const;
  const KpVec2& getSupportVertex(const KpVec2& d) const { return *m_vertices[getSupport(d)]; }
  int32_t getVertexCount() const { return m_count; }
  // The vertex itself; asserts 0 <= index < count.
  const KpVec2& getVertex(int32_t index) const;

  std::array<const KpVec2*, KpSettings::kp_maxPolygonVertices> m_vertices{};
  int32_t m_count = 0;
  double m_radius = 0.0;
};

}  // namespace physics
