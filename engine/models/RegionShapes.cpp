/*
 * Measures a list of shapes in pixels, builds a box or circle of a given size and strips a body of
 * its fixtures. The functions share no state. Measuring gives pixels while building takes physics
 * units, so a measured size has to be converted before it is passed to resizedShape.
 */
#include "engine/models/RegionShapes.h"

#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "physics/collision/KpAABB.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/math/KpTransform.h"
#include "physics/dynamics/KpBody.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::regionshapes {

bool polygonSize(const ShapeList& shapes, double& width, double& height) {
  physics::KpTransform identity;
  identity.setIdentity();
  // The maxima start at -max() because min() is the smallest positive double, which would hide
  // boxes lying wholly at negative coordinates.
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = -std::numeric_limits<double>::max(), maxY = maxX;
  bool any = false;
  for (const auto& s : shapes) {
    if (!s) continue;
    physics::KpAABB box;
    s->computeAABB(box, identity);
    minX = std::min(minX, box.lowerBound.x);
    minY = std::min(minY, box.lowerBound.y);
    maxX = std::max(maxX, box.upperBound.x);
    maxY = std::max(maxY, box.upperBound.y);
    any = true;
  }
  // On false, width and height keep whatever the caller had in them.
  if (!any) return false;
  width = platform::roundHalfUp(Engine::toPixelUnits(maxX - minX));
  height = platform::roundHalfUp(Engine::toPixelUnits(maxY - minY));
  return true;
}

std::shared_ptr<physics::KpShape> resizedShape(bool circle, double w, double h) {
  if (circle) return std::make_shared<physics::KpCircleShape>(w * 0.5);
  auto box = std::make_shared<physics::KpPolygonShape>();
  box->setAsBox(w * 0.5, h * 0.5);
  return box;
}

void clearFixtures(physics::KpBody* body) {
  while (body->getFixtureList() != nullptr) body->DestroyFixture(body->getFixtureList());
}

}  // namespace kettrin::models::regionshapes
