#pragma once
// A plain record of one contact point; kept by the contact manager, never filled.
#include "physics/collision/KpContactID.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

class KpShape;

struct KpContactPoint {
  KpShape* shape1 = nullptr;
  KpShape* shape2 = nullptr;
  KpVec2 position;
  KpVec2 velocity;
  KpVec2 normal;
  double separation = 0.0;
  double friction = 0.0;
  double restitution = 0.0;
  KpContactID id;
};

}  // namespace physics
