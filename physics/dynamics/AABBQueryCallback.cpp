/*
 * Looks up the user data of a tree node and returns the caller's bool answer unchanged; broadPhase
 * and callbackMethod must be set first.
 */
#include "physics/dynamics/AABBQueryCallback.h"

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/shapes/KpShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"

namespace physics {

bool AABBQueryCallback::queryCallback(KpDynamicTreeNode* proxy) {
  return callbackMethod(broadPhase->getUserData(proxy));
}

}  // namespace physics
