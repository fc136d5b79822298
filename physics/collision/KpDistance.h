#pragma once
// Closest points and distance of two convex proxies (GJK). Works in shared statics: not
// re-entrant.
#include <array>
#include <cstdint>

#include "physics/collision/KpDistanceInput.h"
#include "physics/collision/KpDistanceOutput.h"
#include "physics/collision/KpSimplex.h"
#include "physics/collision/KpSimplexCache.h"

namespace physics {

class KpDistance {
 public:
  // The largest number of support computations of one call.
  static constexpr int32_t kMaxIterations = 20;

  static void distance(KpDistanceOutput& output, KpSimplexCache& cache, const KpDistanceInput& input);

  static inline int64_t kp_gjkCalls = 0;
  static inline int64_t kp_gjkIters = 0;
  static inline int32_t kp_gjkMaxIters = 0;
  static KpSimplex s_simplex;
  static std::array<int32_t, 3> s_saveA;
  static std::array<int32_t, 3> s_saveB;
};

}  // namespace physics
