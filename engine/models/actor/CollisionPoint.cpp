#include "engine/models/actor/CollisionPoint.h"

namespace kettrin::models::actor {

std::vector<std::shared_ptr<CollisionPoint>> CollisionPoint::freedCollisionPoints;

std::shared_ptr<CollisionPoint> CollisionPoint::get(double x, double y, double normalX, double normalY) {
  // A spare point that a script value still holds is dropped from the pool, never reused.
  while (!freedCollisionPoints.empty()) {
    auto p = std::move(freedCollisionPoints.back());
    freedCollisionPoints.pop_back();
    if (p.use_count() != 1) continue;
    p->x = x;
    p->y = y;
    p->normalX = normalX;
    p->normalY = normalY;
    return p;
  }
  return std::make_shared<CollisionPoint>(x, y, normalX, normalY);
}

void CollisionPoint::free(std::shared_ptr<CollisionPoint> point) {
  if (point) freedCollisionPoints.push_back(std::move(point));
}

void CollisionPoint::resetStatics() { freedCollisionPoints.clear(); }

KETTRIN_REGISTER(CollisionPoint, "com.kettrin.models.actor.CollisionPoint", ::platform::NoBase) {
  c.field("x", &CollisionPoint::x);
  c.field("y", &CollisionPoint::y);
  c.field("normalX", &CollisionPoint::normalX);
  c.field("normalY", &CollisionPoint::normalY);
}

}  // namespace kettrin::models::actor
