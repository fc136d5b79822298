#pragma once
// Checked conversion of a fixture's shape to the class a contact expects.
#include <stdexcept>

#include "physics/collision/shapes/KpShape.h"

namespace physics {

template <typename T>
T& shapeAs(KpShape* shape, int32_t type) {
  if (shape == nullptr || shape->getType() != type) throw std::runtime_error("Invalid Cast");
  return static_cast<T&>(*shape);
}

}  // namespace physics
