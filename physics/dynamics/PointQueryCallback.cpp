/*
 * Narrows a broad-phase hit to an exact point test: a miss returns true without reaching
 * callbackMethod, a hit returns callbackMethod's own answer.
 */
#include "physics/dynamics/PointQueryCallback.h"

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/shapes/KpShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"

namespace physics {

bool PointQueryCallback::queryCallback(KpDynamicTreeNode* proxy) {
  KpFixture* fixture = broadPhase->getUserData(proxy);
  if (fixture->testPoint(*p)) return callbackMethod(fixture);
  return true;
}

}  // namespace physics
