#pragma once
// Time of impact of two convex shapes moving over one step, by conservative advancement.
// Works in shared statics: not re-entrant.
#include <cstdint>

#include "physics/collision/KpDistanceInput.h"
#include "physics/collision/KpDistanceOutput.h"
#include "physics/collision/KpSeparationFunction.h"
#include "physics/collision/KpSimplexCache.h"
#include "physics/collision/KpTOIInput.h"
#include "physics/common/math/KpTransform.h"

namespace physics {

class KpTimeOfImpact {
 public:
  static constexpr int32_t kMaxIterations = 1000;
  static constexpr int32_t kMaxRootIterations = 50;

  // The fraction of the step (0 to 1) at which the shapes come within the target distance.
  // 1 means no impact in the step; 0 means the shapes already overlap at the start.
  static double timeOfImpact(const KpTOIInput& input);

  static inline int64_t kp_toiCalls = 0;
  static inline int64_t kp_toiIters = 0;
  static inline int32_t kp_toiMaxIters = 0;
  static inline int64_t kp_toiRootIters = 0;
  static inline int32_t kp_toiMaxRootIters = 0;
  static KpSimplexCache s_cache;
  static KpDistanceInput s_distanceInput;
  static KpTransform s_xfA;
  static KpTransform s_xfB;
  static KpSeparationFunction s_fcn;
  static KpDistanceOutput s_distanceOutput;
};

}  // namespace physics
