#pragma once
// Contact of an edge fixture (A) and a circle fixture (B). The collider leaves a contact at
// an end vertex to the neighbouring edge when a ghost vertex says the circle lies over it, so
// a circle rolling along a chain is not caught between segments.
#include <memory>

#include "physics/common/math/KpMat22.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/contacts/KpContact.h"

namespace physics {

class KpCircleShape;
class KpEdgeShape;

class KpEdgeAndCircleContact : public KpContact {
 public:
  static std::unique_ptr<KpContact> create(void* allocator);
  static void destroy(KpContact* contact, void* allocator);

  void reset(KpFixture* fixtureA, KpFixture* fixtureB) override;
  void evaluate() override;

  void kpCollideEdgeAndCircle(KpManifold& manifold, const KpEdgeShape& edgeA, const KpTransform& xfA,
                              const KpCircleShape& circleB, const KpTransform& xfB);

  static void multiplyTransformVector(const KpTransform& T, const KpVec2& v, KpVec2& out);
  static void multiplyRotationVector(const KpMat22& R, const KpVec2& v, KpVec2& out);
  static void multiplyRotationVectorInverse(const KpMat22& R, const KpVec2& v, KpVec2& out);
  static void multiplyRotationsInverse(const KpMat22& A, const KpMat22& B, KpMat22& out);
  static void multiplyTransformsInverse(const KpTransform& A, const KpTransform& B, KpTransform& out);

  // The edge's own vertex vectors, from the latest evaluation.
  const KpVec2* m_v0 = nullptr;
  const KpVec2* m_v1 = nullptr;
  const KpVec2* m_v2 = nullptr;
  const KpVec2* m_v3 = nullptr;

  static KpVec2 q;
  static KpVec2 p;
  static KpVec2 e;
  static KpVec2 temp1;
  static KpVec2 temp2;
  static KpMat22 mat;
};

}  // namespace physics
