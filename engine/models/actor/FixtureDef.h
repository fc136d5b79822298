#pragma once
// A fixture definition that owns its shape, as an animation keeps it: every actor of the type
// makes its fixtures from the same definition, and the physics copies the shape on creation.
#include <cstdint>
#include <map>
#include <memory>

#include "physics/collision/shapes/KpShape.h"
#include "physics/dynamics/KpFixtureDef.h"

namespace kettrin::models::collision {
class Hitbox;
}

namespace kettrin::models::actor {

class FixtureDef : public physics::KpFixtureDef {
 public:
  // Sets shape to the owned shape.
  void own(std::shared_ptr<physics::KpShape> s) {
    ownedShape = std::move(s);
    shape = ownedShape.get();
  }
  std::shared_ptr<physics::KpShape> ownedShape;
};

// Shape ID to the box of simple collision.
using HitboxMap = std::map<int32_t, std::shared_ptr<collision::Hitbox>>;
// Shape ID to the fixture definition of the physics engine (shape in physics units, centred on
// the frame).
using FixtureDefMap = std::map<int32_t, std::shared_ptr<FixtureDef>>;

}  // namespace kettrin::models::actor
