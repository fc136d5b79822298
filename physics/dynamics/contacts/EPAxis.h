#pragma once
// A separating axis found by the polygon-edge collider.
#include <cstdint>

#include "physics/dynamics/contacts/Type.h"

namespace physics {

class EPAxis {
 public:
  contacts::Type type = contacts::Type::UNKNOWN;
  int32_t index = 0;
  double separation = 0;
};

}  // namespace physics
