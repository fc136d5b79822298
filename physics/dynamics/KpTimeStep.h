#pragma once
// Parameters of one step (or one time-of-impact sub-step).
#include <cstdint>

namespace physics {

class KpTimeStep {
 public:
  double dt = 0;
  double inv_dt = 0;
  double dtRatio = 0;
  int32_t velocityIterations = 0;
  int32_t positionIterations = 0;
  bool warmStarting = false;

  // Copies everything but dtRatio.
  void set(const KpTimeStep& step) {
    dt = step.dt;
    inv_dt = step.inv_dt;
    positionIterations = step.positionIterations;
    velocityIterations = step.velocityIterations;
    warmStarting = step.warmStarting;
  }
};

}  // namespace physics
