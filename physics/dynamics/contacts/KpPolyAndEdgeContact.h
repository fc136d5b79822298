#pragma once
// Contact of an edge fixture (A) and a polygon fixture (B). Its collider is a separating-axis
// test of the edge against the polygon that uses the edge's ghost vertices to decide which
// side of the edge the polygon is on and which normals are allowed, so a polygon sliding
// along a chain of edges is not caught on the joints between them.
#include <array>
#include <cstdint>
#include <memory>

#include "physics/common/math/KpMat22.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/contacts/ClipVertex.h"
#include "physics/dynamics/contacts/EPAxis.h"
#include "physics/dynamics/contacts/KpContact.h"
#include "physics/dynamics/contacts/ReferenceFace.h"
#include "physics/dynamics/contacts/TempPolygon.h"

namespace physics {

class KpEdgeShape;
class KpPolygonShape;

class KpPolyAndEdgeContact : public KpContact {
 public:
  using ClipPair = std::array<contacts::ClipVertex, 2>;

  static std::unique_ptr<KpContact> create(void* allocator);
  static void destroy(KpContact* contact, void* allocator);

  // Takes the fixtures in either order; the edge becomes fixture A.
  void reset(KpFixture* fixtureA, KpFixture* fixtureB) override;
  void evaluate() override;

  void kpCollidePolyAndEdge(KpManifold& manifold, const KpEdgeShape& edgeA, const KpTransform& xfA,
                            const KpPolygonShape& polygonB, const KpTransform& xfB);
  void computeEdgeSeparation(EPAxis& axis);
  void computePolygonSeparation(EPAxis& axis);
  static int32_t clipSegmentToLine(ClipPair& vOut, const ClipPair& vIn, const KpVec2& normal, double offset,
                                   int32_t vertexIndexA);

  static void multiplyTransformsInverse(const KpTransform& A, const KpTransform& B, KpTransform& out);
  static void multiplyTransformVector(const KpTransform& T, const KpVec2& v, KpVec2& out);
  static void multiplyRotationVector(const KpMat22& R, const KpVec2& v, KpVec2& out);
  static void multiplyRotationVectorInverse(const KpMat22& R, const KpVec2& v, KpVec2& out);
  static void multiplyRotationsInverse(const KpMat22& A, const KpMat22& B, KpMat22& out);

  // The edge's own vertex vectors, from the latest evaluation.
  const KpVec2* m_v0 = nullptr;
  const KpVec2* m_v1 = nullptr;
  const KpVec2* m_v2 = nullptr;
  const KpVec2* m_v3 = nullptr;
  bool m_front = false;
  double m_radius = 0;

  static KpTransform m_xf;
  static KpVec2 temp;
  static KpVec2 m_centroidB;
  static KpVec2 m_lowerLimit;
  static KpVec2 m_upperLimit;
  static TempPolygon m_polygonB;
  static EPAxis edgeAxis;
  static EPAxis polygonAxis;
  static KpVec2 perp;
  static KpVec2 n;
  static ReferenceFace rf;
  static KpMat22 mat;
  static KpVec2 temp2;
  static ClipPair ie;
  static ClipPair clipPoints1;
  static ClipPair clipPoints2;
  static KpVec2 edge0;
  static KpVec2 edge1;
  static KpVec2 edge2;
  static KpVec2 m_normal;
  static KpVec2 m_normal0;
  static KpVec2 m_normal1;
  static KpVec2 m_normal2;
};

}  // namespace physics
