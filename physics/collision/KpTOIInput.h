#pragma once
// Input of the time of impact: two proxies, their sweeps over the step and the tolerance.
#include "physics/collision/KpDistanceProxy.h"
#include "physics/common/math/KpSweep.h"

namespace physics {

struct KpTOIInput {
  KpDistanceProxy proxyA;
  KpDistanceProxy proxyB;
  KpSweep sweepA;
  KpSweep sweepB;
  double tolerance = 0.0;
};

}  // namespace physics
