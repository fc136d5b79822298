#pragma once
// Convex polygon: local vertices, one outward unit normal per edge, and the area centroid.
#include <memory>
#include <span>
#include <vector>

#include "physics/collision/KpOBB.h"
#include "physics/collision/shapes/KpShape.h"
#include "physics/common/KpSettings.h"

namespace physics {

class KpPolygonShape : public KpShape {
 public:
  KpPolygonShape();

  // A box centred on the local origin with half-width hx and half-height hy.
  void setAsBox(double hx, double hy);
  // The same box rotated by angle about its centre and moved to center. The polygon keeps a
  // pointer to center as its centroid (it must outlive the polygon or the next set-up).
  void setAsOrientedBox(double hx, double hy, KpVec2& center, double angle = 0.0);
  // The polygon of the first vertexCount vertices (all when 0). Asserts 2 <= count <=
  // kp_maxPolygonVertices and that no edge has (next to) zero length.
  void setAsVector(std::span<const KpVec2> vertices, int32_t vertexCount = 0);
  void setAsArray(const std::vector<KpVec2>& vertices, int32_t vertexCount = 0);
  // A two-vertex polygon: the segment from a to b.
  void setAsEdge(const KpVec2& a, const KpVec2& b);
  // Grows both arrays to at least count entries.
  void reserve(int32_t count);

  static std::unique_ptr<KpPolygonShape> asBox(double hx, double hy);
  static std::unique_ptr<KpPolygonShape> asOrientedBox(double hx, double hy, KpVec2& center, double angle = 0.0);
  static std::unique_ptr<KpPolygonShape> asVector(std::span<const KpVec2> vertices, int32_t vertexCount = 0);
  static std::unique_ptr<KpPolygonShape> asArray(const std::vector<KpVec2>& vertices, int32_t vertexCount = 0);
  static std::unique_ptr<KpPolygonShape> asEdge(const KpVec2& a, const KpVec2& b);

  // Area centroid of the first count vertices.
  static KpVec2 computeCentroid(std::span<const KpVec2> vertices, int32_t count);
  static void computeOBB(KpOBB& obb, std::span<const KpVec2> vertices, int32_t count);

  int32_t getVertexCount() const { return m_vertexCount; }
  std::vector<KpVec2>& getVertices() { return m_vertices; }
  const std::vector<KpVec2>& getVertices() const { return m_vertices; }
  std::vector<KpVec2>& getNormals() { return m_normals; }
  const std::vector<KpVec2>& getNormals() const { return m_normals; }
  // Index of the vertex farthest along d; ties keep the lower index.
  int32_t getSupport(const KpVec2& d) const;
  // Asserts that the polygon has vertices.
  const KpVec2& getSupportVertex(const KpVec2& d) const {
    KpSettings::kpAssert(m_vertexCount > 0);
    return m_vertices[getSupport(d)];
  }
  bool validate() const { return false; }
  // The centroid (the polygon's own vector, or the centre given to setAsOrientedBox).
  const KpVec2& getCentroid() const { return *m_centroid; }

  std::unique_ptr<KpShape> copy() const override;
  void set(const KpShape& other) override;
  bool testPoint(const KpTransform& xf, const KpVec2& p) const override;
  bool rayCast(KpRayCastOutput& output, const KpRayCastInput& input, const KpTransform& xf) const override;
  void computeAABB(KpAABB& aabb, const KpTransform& xf) const override;
  void computeMass(KpMassData& massData, double density) const override;
  double computeSubmergedArea(const KpVec2& normal, double offset, const KpTransform& xf, KpVec2& c) const override;

  // Points at m_ownCentroid except after setAsOrientedBox.
  KpVec2* m_centroid;
  // Entries 0 to m_vertexCount - 1 are the polygon; the arrays never shrink.
  std::vector<KpVec2> m_vertices;
  std::vector<KpVec2> m_normals;
  int32_t m_vertexCount = 0;

 private:
  KpVec2 m_ownCentroid;
};

}  // namespace physics
