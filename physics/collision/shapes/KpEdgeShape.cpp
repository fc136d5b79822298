/*
 * Treats a segment as a one-sided, massless surface. The constructor derives direction, length,
 * normal and inset core vertices from the end points; the link setters can later replace a core
 * vertex and corner direction with ones shared with a neighbour. Support queries use the core
 * vertices, whereas ray casts, bounds and buoyancy use the real end points.
 */
#include "physics/collision/shapes/KpEdgeShape.h"

#include <cmath>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpFrame.h"
#include "physics/common/math/KpMath.h"

namespace physics {

namespace {
using frame::place;
}  // namespace

// The ends must differ for the direction to exist. The derived values are computed once here, so
// moving an end point later does not refresh them.
KpEdgeShape::KpEdgeShape(KpVec2& a, KpVec2& b)
    : m_v1(&a),
      m_v2(&b),
      m_v0(&m_ownV0),
      m_v3(&m_ownV3),
      m_coreV1(&m_ownCoreV1),
      m_coreV2(&m_ownCoreV2),
      m_cornerDir1(&m_normal),
      m_cornerDir2(&m_ownCornerDir2) {
  m_type = e_edgeShape;
  m_direction.set(b.x - a.x, b.y - a.y);
  m_length = m_direction.normalize();
  m_normal.set(m_direction.y, -m_direction.x);
  constexpr double T = KpSettings::kp_toiSlop;
  // Each core vertex lies T behind the edge and T inward from its end. For (0, 0) to (10, 0) the
  // normal is (0, -1) and the cores are (T, T) and (10 - T, T).
  m_ownCoreV1.set(a.x - T * (m_normal.x - m_direction.x), a.y - T * (m_normal.y - m_direction.y));
  m_ownCoreV2.set(b.x - T * (m_normal.x + m_direction.x), b.y - T * (m_normal.y + m_direction.y));
  m_ownCornerDir2.set(-m_normal.x, -m_normal.y);
}

// Repoints this edge's first core vertex and corner, so both vectors must outlive its use.
void KpEdgeShape::setPrevEdge(KpEdgeShape* edge, KpVec2& core, KpVec2& cornerDir, bool convex) {
  m_prevEdge = edge;
  m_coreV1 = &core;
  m_cornerDir1 = &cornerDir;
  m_cornerConvex1 = convex;
}

void KpEdgeShape::setNextEdge(KpEdgeShape* edge, KpVec2& core, KpVec2& cornerDir, bool convex) {
  m_nextEdge = edge;
  m_coreV2 = &core;
  m_cornerDir2 = &cornerDir;
  m_cornerConvex2 = convex;
}

const KpVec2& KpEdgeShape::support(const KpTransform& xf, double dX, double dY) const {
  const KpVec2 w1 = place(xf, *m_coreV1);
  const KpVec2 w2 = place(xf, *m_coreV2);
  if (w1.x * dX + w1.y * dY > w2.x * dX + w2.y * dY) {
    s_supportVec.setV(w1);
  } else {
    s_supportVec.setV(w2);
  }
  // The next call on this edge overwrites the result; a tie selects the second vertex.
  return s_supportVec;
}

KpVec2 KpEdgeShape::getFirstVertex(const KpTransform& xf) const { return place(xf, *m_coreV1); }

std::unique_ptr<KpShape> KpEdgeShape::copy() const {
  auto edge = std::make_unique<KpEdgeShape>(*m_v1, *m_v2);
  edge->set(*this);
  // A new edge's ghost pointers refer to its own vectors, so these writes cannot reach a chain's
  // outline. Neighbour links are not carried over.
  edge->m_v0->setV(*m_v0);
  edge->m_v3->setV(*m_v3);
  edge->m_hasVertex0 = m_hasVertex0;
  edge->m_hasVertex3 = m_hasVertex3;
  return edge;
}

bool KpEdgeShape::testPoint(const KpTransform&, const KpVec2&) const { return false; }

// The normal is left unnormalized and the divisions are postponed until a hit is certain. For an
// edge (0, 0) to (4, 0) and a ray (1, -2) to (1, 2), denom = 16, a = 8 and mu2 = 4: fraction 0.5,
// a quarter of the way along the edge.
bool KpEdgeShape::rayCast(KpRayCastOutput& output, const KpRayCastInput& input, const KpTransform& xf) const {
  const double rX = input.p2.x - input.p1.x;
  const double rY = input.p2.y - input.p1.y;
  const KpVec2 w1 = place(xf, *m_v1);
  const KpVec2 w2 = place(xf, *m_v2);
  const double nX = w2.y - w1.y;
  const double nY = -(w2.x - w1.x);
  const double k_slop = 100.0 * 2.2250738585072014e-308;
  const double denom = -(rX * nX + rY * nY);
  // Rejects parallel rays and those coming from behind; the negated test rejects NaN too.
  if (!(denom > k_slop)) return false;
  const double bX = input.p1.x - w1.x;
  const double bY = input.p1.y - w1.y;
  const double a = bX * nX + bY * nY;
  if (a < 0.0 || a > input.maxFraction * denom) return false;
  const double mu2 = rY * bX - rX * bY;
  if (mu2 < -k_slop * denom || mu2 > denom) return false;
  output.fraction = a / denom;
  const double nLen = std::sqrt(nX * nX + nY * nY);
  output.normal.set(nX / nLen, nY / nLen);
  return true;
}

void KpEdgeShape::computeAABB(KpAABB& aabb, const KpTransform& xf) const {
  const KpVec2 w1 = place(xf, *m_v1);
  const KpVec2 w2 = place(xf, *m_v2);
  // The bare segment's box: m_radius is not added.
  aabb.lowerBound.set(w1.x < w2.x ? w1.x : w2.x, w1.y < w2.y ? w1.y : w2.y);
  aabb.upperBound.set(w1.x > w2.x ? w1.x : w2.x, w1.y > w2.y ? w1.y : w2.y);
}

void KpEdgeShape::computeMass(KpMassData& massData, double) const {
  massData.mass = 0.0;
  massData.center.setV(*m_v1);
  massData.I = 0.0;
}

double KpEdgeShape::computeSubmergedArea(const KpVec2& normal, double offset, const KpTransform& xf,
                                         KpVec2& c) const {
  // P lies on the surface line and depends on nothing else, so the signed triangles P, A, B of
  // several edges can be summed.
  const KpVec2 P(offset * normal.x, offset * normal.y);
  KpVec2& A = KpMath::mulXPooled(xf, *m_v1);
  KpVec2& B = KpMath::mulXPooled(xf, *m_v2);
  const double dA = KpMath::dot(normal, A) - offset;
  const double dB = KpMath::dot(normal, B) - offset;
  if (dA > 0.0) {
    if (dB > 0.0) return 0.0;
    const double fa = -dB / (dA - dB);
    const double fb = dA / (dA - dB);
    // Moves the dry end to the surface crossing: dA = 1 and dB = -3 give 0.75 A + 0.25 B.
    A.set(fa * A.x + fb * B.x, fa * A.y + fb * B.y);
  } else if (dB > 0.0) {
    const double fa = -dB / (dA - dB);
    const double fb = dA / (dA - dB);
    B.set(fa * A.x + fb * B.x, fa * A.y + fb * B.y);
  }
  c.set((P.x + A.x + B.x) / 3.0, (P.y + A.y + B.y) / 3.0);
  return 0.5 * ((A.x - P.x) * (B.y - P.y) - (A.y - P.y) * (B.x - P.x));
}

}  // namespace physics
