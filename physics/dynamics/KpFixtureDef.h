#pragma once
// Initial values of a fixture; the fixture copies them (the shape too) and keeps no reference.
#include <cstdint>

#include "physics/dynamics/KpFilterData.h"

namespace physics {

class KpActor;
class KpShape;

class KpFixtureDef {
 public:
  const KpShape* shape = nullptr;
  KpActor* userData = nullptr;
  double friction = 0.2;
  double restitution = 0;
  double density = 0;
  bool isSensor = false;
  KpFilterData filter;
  // Collision group; -1000 means the group of the body.
  int32_t groupID = 3;
};

}  // namespace physics
