#pragma once
// The result of projecting a mask on an axis; pooled.
#include <memory>
#include <vector>

#include "platform/runtime/Reflected.h"

namespace kettrin::models::collision {

class Mask;

class CollisionInfo : public platform::Reflected {
  KETTRIN_REFLECTED(CollisionInfo)
  double max = 0;
  double min = 0;
  // Refer to their masks without keeping them: a gone mask reads as null.
  platform::Ref<Mask> maskA;
  platform::Ref<Mask> maskB;
  bool solidCollision = true;

  CollisionInfo() = default;
  void reset();

  // Shared pointers, so that a record handed out by name can come back to the pool.
  static std::vector<std::shared_ptr<CollisionInfo>> infoArray;
  // The last pooled record as it was left (not reset), or a new one.
  static std::shared_ptr<CollisionInfo> getCollisionInfo();
  static void recycle(std::shared_ptr<CollisionInfo> info);
  static void resetStatics();
};

}  // namespace kettrin::models::collision
