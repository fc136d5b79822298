/*
 * Builds solid level geometry from a list of physics shapes and keeps its size in pixels beside
 * the physics body. The first shape goes to the base actor and decides between circle and polygon;
 * further polygon shapes become extra fixtures on the same body. Resizing replaces the fixtures
 * with a single new shape, updates the stored size and then places the region again, in that
 * order, because placement reads the stored size.
 */
#include "engine/models/Terrain.h"

#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/RegionShapes.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/KpFixtureDef.h"

namespace kettrin::models {

namespace {

ActorShape firstTerrainShape(const ShapeList& shapes) {
  if (shapes.empty() || !shapes.front()) return {};
  return shapes.front();
}

physics::KpFixtureDef solidFixture(const physics::KpShape* shape, int32_t groupID, Actor* owner) {
  physics::KpFixtureDef fd;
  fd.shape = shape;
  fd.density = 0.1;
  fd.friction = 1.0;
  fd.restitution = 0;
  fd.isSensor = false;
  fd.groupID = groupID;
  fd.userData = owner;
  return fd;
}

}  // namespace

Terrain::Terrain(Engine* engine, double x, double y, const ShapeList& shapes, int32_t groupID, int32_t fillColor)
    : Actor(ActorKind::Terrain, engine, -1, groupID, x, y, -1, 1, 1, nullptr, nullptr, nullptr, nullptr, false, true,
            false, false, firstTerrainShape(shapes), true, false, PhysicsMode::NORMAL_PHYSICS) {
  this->fillColor = fillColor;
  alwaysSimulate = true;
  isRegion = false;
  isTerrainRegion = true;
  // If the first shape is missing or of another kind, neither branch below runs and the region
  // sizes stay 0.
  copy = shapes.empty() ? nullptr : shapes.front();
  if (body != nullptr) {
    body->setSleepingAllowed(true);
    body->setAwake(false);
    body->setIgnoreGravity(true);
  }
  if (copy && copy->getType() == physics::KpShape::e_polygonShape) {
    isCircle = false;
    // The construction made the first shape's fixture: one fixture per shape.
    for (std::size_t i = 1; i < shapes.size() && body != nullptr; ++i) {
      if (shapes[i]) body->createFixture(solidFixture(shapes[i].get(), groupID, this));
    }
    double w = 0, h = 0;
    if (regionshapes::polygonSize(shapes, w, h)) {
      regionWidth = originalWidth = w;
      regionHeight = originalHeight = h;
    }
  } else if (copy && copy->getType() == physics::KpShape::e_circleShape) {
    isCircle = true;
    // Radius 2 gives a diameter of 4 physical units, which is then converted to pixels for both
    // width and height.
    const double d = Engine::toPixelUnits(2 * copy->m_radius);
    regionWidth = originalWidth = regionHeight = originalHeight = d;
  }
}

void Terrain::setRegionSize(double width, double height) {
  const double oldW = regionWidth, oldH = regionHeight;
  // The top-left corner before the change; the terrain grows or shrinks to the right and down.
  const double left = getX(true) + cacheWidth / 2 - oldW / 2;
  const double top = getY(true) + cacheHeight / 2 - oldH / 2;
  const double w = Engine::toPhysicalUnits(width);
  // A circle takes its diameter from the width; the height is ignored.
  const double h = isCircle ? w : Engine::toPhysicalUnits(height);
  auto shape = regionshapes::resizedShape(isCircle, w, h);
  // Without a body or fixture the stored size stays as it was, and setLocation below works with
  // the old size.
  if (body != nullptr && body->getFixtureList() != nullptr) {
    regionshapes::clearFixtures(body);
    // Still solid terrain of its own group.
    body->createFixture(solidFixture(shape.get(), GameModel::INHERIT_ID, this));
    regionWidth = Engine::toPixelUnits(w);
    regionHeight = Engine::toPixelUnits(h);
  }
  // Must follow the size update: with left at 50 and the width going from 100 to 200, setX
  // receives 50 + 100 = 150, which keeps the left edge in place.
  setLocation(left, top);
}

// Centres the region on the actor: realX 10 and cacheWidth 32 give 26. No region size is added
// here, unlike in setLocation.
void Terrain::follow(Actor* actor) {
  if (actor == nullptr) return;
  setX(actor->realX + actor->cacheWidth * 0.5);
  setY(actor->realY + actor->cacheHeight * 0.5);
}

void Terrain::setLocation(double x, double y) {
  setX(x + regionWidth * 0.5);
  setY(y + regionHeight * 0.5);
}

}  // namespace kettrin::models
