#pragma once
// Separating axis built from the closest features of a distance computation.
#include <cstdint>

#include "physics/collision/KpDistanceProxy.h"
#include "physics/collision/KpSimplexCache.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

class KpSeparationFunction {
 public:
  static constexpr int32_t e_points = 1;
  static constexpr int32_t e_faceA = 2;
  static constexpr int32_t e_faceB = 4;

  void initialize(const KpSimplexCache& cache, const KpDistanceProxy& proxyA, const KpTransform& transformA,
                  const KpDistanceProxy& proxyB, const KpTransform& transformB);
  // Separation along the axis at the given transforms; negative when overlapping along it.
  double evaluate(const KpTransform& transformA, const KpTransform& transformB) const;

  const KpDistanceProxy* m_proxyA = nullptr;
  const KpDistanceProxy* m_proxyB = nullptr;
  int32_t m_type = 0;
  KpVec2 m_localPoint;
  KpVec2 m_axis;
};

}  // namespace physics
