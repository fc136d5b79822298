#pragma once
// One contact point of a collision record, with the contact normal; pooled.
#include <memory>
#include <vector>

#include "platform/runtime/Reflected.h"

namespace kettrin::models::actor {

// A script value by handle: once the pool hands the point out again, older values read as gone.
class CollisionPoint : public platform::Reflected {
  KETTRIN_REFLECTED(CollisionPoint)
  std::string toText() const override { return "[object CollisionPoint]"; }
  double x = 0;
  double y = 0;
  double normalX = 0;
  double normalY = 0;
  // Set when a script value of the point was made (valueOf); the pool then renews its handle.
  bool givenAsValue = false;

  CollisionPoint(double x, double y, double normalX, double normalY)
      : x(x), y(y), normalX(normalX), normalY(normalY) {}

  // Spare points, used last in, first out.
  static std::vector<std::shared_ptr<CollisionPoint>> freedCollisionPoints;

  // A spare point with new values, or a new one.
  static std::shared_ptr<CollisionPoint> get(double x, double y, double normalX, double normalY);
  static void free(std::shared_ptr<CollisionPoint> point);
  static void resetStatics();
  // The point as a script value.
  platform::Value valueOf();
};

using CollisionPointPtr = std::shared_ptr<CollisionPoint>;

}  // namespace kettrin::models::actor
