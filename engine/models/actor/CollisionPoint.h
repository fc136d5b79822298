#pragma once
// One contact point of a collision record, with the contact normal; pooled.
#include <memory>
#include <vector>

#include "platform/runtime/Reflected.h"

namespace kettrin::models::actor {

// A script value kept alive by the values that hold it; a held point is not handed out again.
class CollisionPoint : public platform::Reflected {
  KETTRIN_REFLECTED(CollisionPoint)
  std::string toText() const override { return "[object CollisionPoint]"; }
  double x = 0;
  double y = 0;
  double normalX = 0;
  double normalY = 0;

  CollisionPoint(double x, double y, double normalX, double normalY)
      : x(x), y(y), normalX(normalX), normalY(normalY) {}

  // Spare points, used last in, first out.
  static std::vector<std::shared_ptr<CollisionPoint>> freedCollisionPoints;

  // A spare point with new values, or a new one.
  static std::shared_ptr<CollisionPoint> get(double x, double y, double normalX, double normalY);
  static void free(std::shared_ptr<CollisionPoint> point);
  static void resetStatics();
};

using CollisionPointPtr = std::shared_ptr<CollisionPoint>;

}  // namespace kettrin::models::actor
