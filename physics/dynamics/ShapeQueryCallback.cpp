/*
 * Narrows a broad-phase hit to an exact shape test, placing the fixture by its body's transform;
 * broadPhase, shape, transform and callbackMethod must be set beforehand.
 */
#include "physics/dynamics/ShapeQueryCallback.h"

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/shapes/KpShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"

namespace physics {

bool ShapeQueryCallback::queryCallback(KpDynamicTreeNode* proxy) {
  KpFixture* fixture = broadPhase->getUserData(proxy);
  if (KpShape::testOverlap(*shape, *transform, *fixture->getShape(), fixture->getBody()->getTransform())) {
    return callbackMethod(fixture);
  }
  return true;
}

}  // namespace physics
