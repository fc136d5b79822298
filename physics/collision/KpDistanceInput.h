#pragma once
// Input of the distance routine: two proxies placed by two transforms (held, not copied).
#include "physics/collision/KpDistanceProxy.h"
#include "physics/common/math/KpTransform.h"

namespace physics {

struct KpDistanceInput {
  const KpDistanceProxy* proxyA = nullptr;
  const KpDistanceProxy* proxyB = nullptr;
  const KpTransform* transformA = nullptr;
  const KpTransform* transformB = nullptr;
  bool useRadii = false;
};

}  // namespace physics
