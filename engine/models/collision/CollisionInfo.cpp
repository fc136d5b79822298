#include "engine/models/collision/CollisionInfo.h"

namespace kettrin::models::collision {

std::vector<std::unique_ptr<CollisionInfo>> CollisionInfo::infoArray;

void CollisionInfo::reset() {
  max = 0;
  min = 0;
  maskA = nullptr;
  maskB = nullptr;
  solidCollision = true;
}

std::unique_ptr<CollisionInfo> CollisionInfo::getCollisionInfo() {
  if (infoArray.empty()) return std::make_unique<CollisionInfo>();
  auto info = std::move(infoArray.back());
  infoArray.pop_back();
  return info;
}

void CollisionInfo::recycle(std::unique_ptr<CollisionInfo> info) {
  if (info) infoArray.push_back(std::move(info));
}

void CollisionInfo::resetStatics() { infoArray.clear(); }

KETTRIN_REGISTER(CollisionInfo, "com.kettrin.models.collision.CollisionInfo", ::platform::NoBase) {
  c.field("max", &CollisionInfo::max);
  c.field("min", &CollisionInfo::min);
  c.field("solidCollision", &CollisionInfo::solidCollision);
}

}  // namespace kettrin::models::collision
