/*
 * Stores up to three simplex vertices by value and reaches them through a table of pointers, so
 * their order can change by swapping pointers instead of moving whole vertices.
 */
#pragma once
// The simplex of the distance routine: up to three support pairs of the Minkowski difference.
#include <array>
#include <cstdint>

#include "physics/collision/KpDistanceProxy.h"
#include "physics/collision/KpSimplexCache.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpSimplexVertex {
  void set(const KpSimplexVertex& other) { *this = other; }

  KpVec2 wA;
  KpVec2 wB;
  KpVec2 w;
  double a = 0.0;
  int32_t indexA = 0;
  int32_t indexB = 0;
};

class KpSimplex {
 public:
  KpSimplex() : m_vertices{&m_v1, &m_v2, &m_v3} {}
  // A member-wise copy would leave m_vertices pointing into the source object, so copying is
  // disabled.
  KpSimplex(const KpSimplex&) = delete;
  KpSimplex& operator=(const KpSimplex&) = delete;

  void readCache(const KpSimplexCache& cache, const KpDistanceProxy& proxyA, const KpTransform& transformA,
                 const KpDistanceProxy& proxyB, const KpTransform& transformB);
  void writeCache(KpSimplexCache& cache) const;
  KpVec2 getSearchDirection() const;
  KpVec2 getClosestPoint() const;
  void getWitnessPoints(KpVec2& pA, KpVec2& pB) const;
  double getMetric() const;
  void solve2();
  void solve3();

  KpSimplexVertex m_v1;
  KpSimplexVertex m_v2;
  KpSimplexVertex m_v3;
  // Initially lists m_v1, m_v2, m_v3; the pointers live exactly as long as this object.
  std::array<KpSimplexVertex*, 3> m_vertices;
  // How many leading entries are in use, 0 to 3.
  int32_t m_count = 0;
};

}  // namespace physics
