#include "engine/models/actor/CollisionPoint.h"

#include "platform/runtime/BlockPool.h"

namespace kettrin::models::actor {

std::vector<std::shared_ptr<CollisionPoint>> CollisionPoint::freedCollisionPoints;

std::shared_ptr<CollisionPoint> CollisionPoint::get(double x, double y, double normalX, double normalY) {
  // A point that died with its record (one a listener held) leaves its block to the next.
  if (freedCollisionPoints.empty()) return platform::makePooled<CollisionPoint>(x, y, normalX, normalY);
  auto p = std::move(freedCollisionPoints.back());
  freedCollisionPoints.pop_back();
  // Script values taken of the point before read as gone now that it is another point.
  if (p->givenAsValue) {
    p->renewHandle();
    p->givenAsValue = false;
  }
  p->x = x;
  p->y = y;
  p->normalX = normalX;
  p->normalY = normalY;
  return p;
}

void CollisionPoint::free(std::shared_ptr<CollisionPoint> point) {
  if (point) freedCollisionPoints.push_back(std::move(point));
}

void CollisionPoint::resetStatics() { freedCollisionPoints.clear(); }

platform::Value CollisionPoint::valueOf() {
  givenAsValue = true;
  return platform::Value(this);
}

KETTRIN_REGISTER(CollisionPoint, "com.kettrin.models.actor.CollisionPoint", ::platform::NoBase) {
  c.field("x", &CollisionPoint::x);
  c.field("y", &CollisionPoint::y);
  c.field("normalX", &CollisionPoint::normalX);
  c.field("normalY", &CollisionPoint::normalY);
}

}  // namespace kettrin::models::actor
