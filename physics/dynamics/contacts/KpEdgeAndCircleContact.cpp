/*
 * Collides an edge with a circle and fills a manifold with at most one point. evaluate passes both
 * shapes and their bodies' transforms to kpCollideEdgeAndCircle, which brings the circle's centre
 * into the edge's frame and sorts it by the nearest part of the edge: first end, second end or
 * inside. The ends give a vertex contact, the inside a face contact. The fixtures must arrive edge
 * first, an order the contact factory sets up when it calls reset.
 */
#include "physics/dynamics/contacts/KpEdgeAndCircleContact.h"

#include "physics/collision/KpContactID.h"
#include "physics/collision/KpManifold.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/ShapeCast.h"

namespace physics {

// These scratch values are shared by all instances of the class, so two collisions must not run at
// the same time.
KpVec2 KpEdgeAndCircleContact::q;
KpVec2 KpEdgeAndCircleContact::p;
KpVec2 KpEdgeAndCircleContact::e;
KpVec2 KpEdgeAndCircleContact::temp1;
KpVec2 KpEdgeAndCircleContact::temp2;
KpMat22 KpEdgeAndCircleContact::mat;

std::unique_ptr<KpContact> KpEdgeAndCircleContact::create(void* /*allocator*/) {
  return std::make_unique<KpEdgeAndCircleContact>();
}
// Nothing to free: the register that made the contact still owns it and pools it for reuse.
void KpEdgeAndCircleContact::destroy(KpContact* /*contact*/, void* /*allocator*/) {}

void KpEdgeAndCircleContact::reset(KpFixture* fixtureA, KpFixture* fixtureB) { KpContact::reset(fixtureA, fixtureB); }

void KpEdgeAndCircleContact::evaluate() {
  KpBody* bodyA = m_fixtureA->getBody();
  KpBody* bodyB = m_fixtureB->getBody();
  const auto& edge = shapeAs<KpEdgeShape>(m_fixtureA->getShape(), KpShape::e_edgeShape);
  const auto& circle = shapeAs<KpCircleShape>(m_fixtureB->getShape(), KpShape::e_circleShape);
  kpCollideEdgeAndCircle(*m_manifold, edge, bodyA->m_xf, circle, bodyB->m_xf);
}

namespace {
void setVertexPoint(KpManifold& manifold, const KpVec2& localPoint, int32_t indexA, const KpVec2& circleCenter) {
  manifold.m_type = KpManifold::e_circles;
  manifold.m_pointCount = 1;
  manifold.m_localPlaneNormal.setZero();
  manifold.m_localPoint.setV(localPoint);
  KpManifoldPoint& mp = manifold.m_points[0];
  mp.m_id.set_key(0);
  mp.m_id.indexA = indexA;
  mp.m_id.indexB = 0;
  mp.m_id.typeA = KpContactID::VERTEX;
  mp.m_id.typeB = KpContactID::VERTEX;
  mp.m_localPoint.setV(circleCenter);
}
}  // namespace

void KpEdgeAndCircleContact::kpCollideEdgeAndCircle(KpManifold& manifold, const KpEdgeShape& edgeA,
                                                    const KpTransform& xfA, const KpCircleShape& circleB,
                                                    const KpTransform& xfB) {
  manifold.m_pointCount = 0;
  multiplyTransformVector(xfB, circleB.m_p, temp1);
  q.setV(KpMath::mulXT(xfA, temp1));

  m_v0 = edgeA.m_v0;
  m_v1 = edgeA.m_v1;
  m_v2 = edgeA.m_v2;
  m_v3 = edgeA.m_v3;
  const KpVec2& A = *m_v1;
  const KpVec2& B = *m_v2;

  e.set(B.x - A.x, B.y - A.y);
  // u and v weigh the ends: v <= 0 puts q before A, u <= 0 puts it past B, and u + v is the
  // squared length of e. For A = (0, 0), B = (4, 0) and q = (1, 1), u = 12 and v = 4, so p further
  // down is (12 * A + 4 * B) / 16 = (1, 0).
  const double u = e.x * (B.x - q.x) + e.y * (B.y - q.y);
  const double v = e.x * (q.x - A.x) + e.y * (q.y - A.y);
  const double radius = edgeA.m_radius + circleB.m_radius;
  const double rr = radius * radius;

  if (v <= 0.0) {
    p.setV(A);
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    if (dx * dx + dy * dy > rr) return;
    if (edgeA.m_hasVertex0) {
      const KpVec2& A1 = *m_v0;
      // Positive when q lies back along the neighbouring edge, so the vertex makes no contact and
      // the circle is left to that edge. With m_v0 = (-4, 0), A = (0, 0) and q = (-1, 1), u1 is 4.
      const double u1 = (A.x - A1.x) * (A.x - q.x) + (A.y - A1.y) * (A.y - q.y);
      if (u1 > 0.0) return;
    }
    setVertexPoint(manifold, p, 0, circleB.m_p);
    return;
  }

  if (u <= 0.0) {
    p.setV(B);
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    if (dx * dx + dy * dy > rr) return;
    if (edgeA.m_hasVertex3) {
      const KpVec2& B2 = *m_v3;
      const double v2 = (B2.x - B.x) * (q.x - B.x) + (B2.y - B.y) * (q.y - B.y);
      if (v2 > 0.0) return;
    }
    setVertexPoint(manifold, p, 1, circleB.m_p);
    return;
  }

  const double den = e.x * e.x + e.y * e.y;
  // An edge of zero length gives v = 0 and has already returned from the branch for A, so the
  // division is defined.
  KpSettings::kpAssert(den > 0.0);
  const double invDen = 1.0 / den;
  p.set(invDen * (u * A.x + v * B.x), invDen * (u * A.y + v * B.y));
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  if (dx * dx + dy * dy > rr) return;

  temp1.set(-e.y, e.x);
  // Turns the normal to the circle's side, so both sides of the edge collide. A centre exactly on
  // the line keeps (-e.y, e.x).
  if (temp1.x * (q.x - A.x) + temp1.y * (q.y - A.y) < 0.0) temp1.set(-temp1.x, -temp1.y);
  temp1.normalize();

  manifold.m_type = KpManifold::e_faceA;
  manifold.m_pointCount = 1;
  manifold.m_localPlaneNormal.setV(temp1);
  manifold.m_localPoint.setV(A);
  KpManifoldPoint& mp = manifold.m_points[0];
  mp.m_id.set_key(0);
  mp.m_id.indexA = 0;
  mp.m_id.indexB = 0;
  mp.m_id.typeA = KpContactID::FACE;
  mp.m_id.typeB = KpContactID::VERTEX;
  mp.m_localPoint.setV(circleB.m_p);
}

void KpEdgeAndCircleContact::multiplyTransformVector(const KpTransform& T, const KpVec2& v, KpVec2& out) {
  out.set(T.R.col1.x * v.x + T.R.col2.x * v.y + T.position.x, T.R.col1.y * v.x + T.R.col2.y * v.y + T.position.y);
}

void KpEdgeAndCircleContact::multiplyRotationVector(const KpMat22& R, const KpVec2& v, KpVec2& out) {
  out.set(R.col1.x * v.x + R.col2.x * v.y, R.col1.y * v.x + R.col2.y * v.y);
}

void KpEdgeAndCircleContact::multiplyRotationVectorInverse(const KpMat22& R, const KpVec2& v, KpVec2& out) {
  out.set(KpMath::dot(R.col1, v), KpMath::dot(R.col2, v));
}

void KpEdgeAndCircleContact::multiplyRotationsInverse(const KpMat22& A, const KpMat22& B, KpMat22& out) {
  // All four products are worked out before out is written, so out may be A or B.
  const double c1x = KpMath::dot(A.col1, B.col1);
  const double c1y = KpMath::dot(A.col2, B.col1);
  const double c2x = KpMath::dot(A.col1, B.col2);
  const double c2y = KpMath::dot(A.col2, B.col2);
  out.col1.set(c1x, c1y);
  out.col2.set(c2x, c2y);
}

// Gives B's transform as seen from A: without rotation, A at (3, 0) and B at (5, 0) yield position
// (2, 0). The transpose serves as the inverse, so A.R must be a pure rotation.
void KpEdgeAndCircleContact::multiplyTransformsInverse(const KpTransform& A, const KpTransform& B, KpTransform& out) {
  multiplyRotationsInverse(A.R, B.R, mat);
  temp2.set(B.position.x - A.position.x, B.position.y - A.position.y);
  const double px = KpMath::dot(A.R.col1, temp2);
  const double py = KpMath::dot(A.R.col2, temp2);
  out.position.set(px, py);
  out.R.setM(mat);
}

}  // namespace physics
