/*
 * Holds one to three vertices of the difference B - A and reduces them to the part closest to the
 * origin, whose distance is that between the shapes. readCache seeds the simplex, solve2 or solve3
 * drops vertices that do not help and sets the weights, and the remaining methods read those
 * weights. The solvers move survivors to the front, so the first m_count vertices are the live
 * ones.
 */
#include "physics/collision/KpSimplex.h"

#include <cmath>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"

namespace physics {

namespace {
// Smallest positive normal double; a metric below it marks a collapsed simplex.
constexpr double kMin = 2.2250738585072014e-308;
}  // namespace

// Reuses the cached vertex indices but recomputes their points at the present transforms. The
// indices must fit these proxies.
void KpSimplex::readCache(const KpSimplexCache& cache, const KpDistanceProxy& proxyA, const KpTransform& transformA,
                          const KpDistanceProxy& proxyB, const KpTransform& transformB) {
  KpSettings::kpAssert(0 <= cache.count && cache.count <= 3);
  if (cache.useCache && cache.count > 0) {
    m_count = cache.count;
    for (int32_t i = 0; i < m_count; ++i) {
      KpSimplexVertex& v = *m_vertices[i];
      v.indexA = cache.indexA[i];
      v.indexB = cache.indexB[i];
      v.wA = KpMath::mulX(transformA, proxyA.getVertex(v.indexA));
      v.wB = KpMath::mulX(transformB, proxyB.getVertex(v.indexB));
      v.w = KpMath::subtractVV(v.wB, v.wA);
      v.a = 0.0;
    }
    if (m_count > 1) {
      const double metric1 = cache.metric;
      const double metric2 = getMetric();
      // A cached edge or triangle is dropped if its size changed too much: with a cached metric of
      // 2, values from 1 to 4 are kept. Vertex 0 of each proxy then starts the search afresh.
      if (metric2 < kMin || metric2 < 0.5 * metric1 || metric2 > 2.0 * metric1) m_count = 0;
    }
  } else {
    m_count = 0;
  }
  if (m_count == 0) {
    KpSimplexVertex& v = *m_vertices[0];
    v.indexA = 0;
    v.indexB = 0;
    v.wA = KpMath::mulX(transformA, proxyA.getVertex(0));
    v.wB = KpMath::mulX(transformB, proxyB.getVertex(0));
    v.w = KpMath::subtractVV(v.wB, v.wA);
    m_count = 1;
  }
}

void KpSimplex::writeCache(KpSimplexCache& cache) const {
  if (!cache.useCache) return;
  cache.metric = getMetric();
  cache.count = m_count;
  for (int32_t i = 0; i < m_count; ++i) {
    cache.indexA[i] = m_vertices[i]->indexA;
    cache.indexB[i] = m_vertices[i]->indexB;
  }
}

// From a point the direction leads to the origin; from an edge it is the perpendicular on the
// origin's side. For w1 = (1,-1) and w2 = (1,1) the cross product is 2, giving (-2, 0). The result
// is not normalized.
KpVec2 KpSimplex::getSearchDirection() const {
  switch (m_count) {
    case 1:
      return m_v1.w.getNegative();
    case 2: {
      const KpVec2 e12 = KpMath::subtractVV(m_v2.w, m_v1.w);
      const double sgn = KpMath::crossVV(e12, m_v1.w.getNegative());
      if (sgn > 0.0) return KpMath::crossFV(1.0, e12);
      return KpMath::crossVF(e12, 1.0);
    }
    default:
      KpSettings::kpAssert(false);
      return KpVec2();
  }
}

KpVec2 KpSimplex::getClosestPoint() const {
  switch (m_count) {
    case 1:
      return m_v1.w;
    case 2:
      return KpVec2(m_v1.a * m_v1.w.x + m_v2.a * m_v2.w.x, m_v1.a * m_v1.w.y + m_v2.a * m_v2.w.y);
    default:
      KpSettings::kpAssert(false);
      return KpVec2();
  }
}

void KpSimplex::getWitnessPoints(KpVec2& pA, KpVec2& pB) const {
  switch (m_count) {
    case 1:
      pA.setV(m_v1.wA);
      pB.setV(m_v1.wB);
      break;
    case 2:
      pA.set(m_v1.a * m_v1.wA.x + m_v2.a * m_v2.wA.x, m_v1.a * m_v1.wA.y + m_v2.a * m_v2.wA.y);
      pB.set(m_v1.a * m_v1.wB.x + m_v2.a * m_v2.wB.x, m_v1.a * m_v1.wB.y + m_v2.a * m_v2.wB.y);
      break;
    case 3:
      pA.set(m_v1.a * m_v1.wA.x + m_v2.a * m_v2.wA.x + m_v3.a * m_v3.wA.x,
             m_v1.a * m_v1.wA.y + m_v2.a * m_v2.wA.y + m_v3.a * m_v3.wA.y);
      // The origin lies inside the triangle, so the shapes overlap; copying the point makes the
      // distance exactly zero.
      pB.setV(pA);
      break;
    default:
      KpSettings::kpAssert(false);
  }
}

double KpSimplex::getMetric() const {
  switch (m_count) {
    case 1:
      return 0.0;
    case 2:
      return KpMath::distance(m_v1.w, m_v2.w);
    case 3:
      // Twice the signed area of the triangle.
      return KpMath::crossVV(KpMath::subtractVV(m_v2.w, m_v1.w), KpMath::subtractVV(m_v3.w, m_v1.w));
    default:
      KpSettings::kpAssert(false);
      return 0.0;
  }
}

// Projects the origin onto the edge. For w1 = (-1,1) and w2 = (3,1), d12_1 is 12 and d12_2 is 4,
// so the weights are 0.75 and 0.25 and the closest point is (0,1).
void KpSimplex::solve2() {
  const KpVec2& w1 = m_v1.w;
  const KpVec2& w2 = m_v2.w;
  const KpVec2 e12 = KpMath::subtractVV(w2, w1);
  // The origin lies behind w1. Coinciding vertices also end here, which keeps the division below
  // away from zero.
  if (KpMath::dot(w1, e12) >= 0.0) {
    m_v1.a = 1.0;
    m_count = 1;
    return;
  }
  const double d12_1 = KpMath::dot(w2, e12);
  if (d12_1 <= 0.0) {
    m_v2.a = 1.0;
    m_count = 1;
    m_v1.set(m_v2);
    return;
  }
  const double d12_2 = -KpMath::dot(w1, e12);
  const double inv_d12 = 1.0 / (d12_1 + d12_2);
  m_v1.a = d12_1 * inv_d12;
  m_v2.a = d12_2 * inv_d12;
  m_count = 2;
}

// Checks which vertex or edge region holds the origin and keeps only that feature; if none does,
// the origin is inside and all three stay.
void KpSimplex::solve3() {
  const KpVec2& w1 = m_v1.w;
  const KpVec2& w2 = m_v2.w;
  const KpVec2& w3 = m_v3.w;

  const KpVec2 e12 = KpMath::subtractVV(w2, w1);
  const double d12_1 = KpMath::dot(w2, e12);
  const double d12_2 = -KpMath::dot(w1, e12);

  const KpVec2 e13 = KpMath::subtractVV(w3, w1);
  const double d13_1 = KpMath::dot(w3, e13);
  const double d13_2 = -KpMath::dot(w1, e13);

  const KpVec2 e23 = KpMath::subtractVV(w3, w2);
  const double d23_1 = KpMath::dot(w3, e23);
  const double d23_2 = -KpMath::dot(w2, e23);

  // Multiplying by the signed area makes the signs below independent of the winding order.
  const double n123 = KpMath::crossVV(e12, e13);
  const double d123_1 = n123 * KpMath::crossVV(w2, w3);
  const double d123_2 = n123 * KpMath::crossVV(w3, w1);
  const double d123_3 = n123 * KpMath::crossVV(w1, w2);

  if (d12_2 <= 0.0 && d13_2 <= 0.0) {
    m_v1.a = 1.0;
    m_count = 1;
    return;
  }
  if (d12_1 > 0.0 && d12_2 > 0.0 && d123_3 <= 0.0) {
    m_v1.a = d12_1 / (d12_1 + d12_2);
    m_v2.a = d12_2 / (d12_1 + d12_2);
    m_count = 2;
    return;
  }
  if (d13_1 > 0.0 && d13_2 > 0.0 && d123_2 <= 0.0) {
    m_v1.a = d13_1 / (d13_1 + d13_2);
    m_v3.a = d13_2 / (d13_1 + d13_2);
    m_count = 2;
    m_v2.set(m_v3);
    return;
  }
  if (d12_1 <= 0.0 && d23_2 <= 0.0) {
    m_v2.a = 1.0;
    m_count = 1;
    m_v1.set(m_v2);
    return;
  }
  if (d13_1 <= 0.0 && d23_1 <= 0.0) {
    m_v3.a = 1.0;
    m_count = 1;
    m_v1.set(m_v3);
    return;
  }
  if (d23_1 > 0.0 && d23_2 > 0.0 && d123_1 <= 0.0) {
    m_v2.a = d23_1 / (d23_1 + d23_2);
    m_v3.a = d23_2 / (d23_1 + d23_2);
    m_count = 2;
    // Vertex 3 takes the first slot, so the edge is stored as (3, 2).
    m_v1.set(m_v3);
    return;
  }
  // For (-1,-1), (1,-1), (0,1) the terms are 4, 4 and 8, so the weights are 0.25, 0.25 and 0.5,
  // which add up to the origin.
  const double s = d123_1 + d123_2 + d123_3;
  m_v1.a = d123_1 / s;
  m_v2.a = d123_2 / s;
  m_v3.a = d123_3 / s;
  m_count = 3;
}

}  // namespace physics
