/*
 * Converts physics modes to names and back, falling back to normal physics both ways: 7 prints as
 * "NORMAL_PHYSICS" and reads back as 0.
 */
#include "engine/models/PhysicsMode.h"

namespace kettrin::models {

int32_t PhysicsMode::fromString(const std::string* name) {
  if (name == nullptr) return NORMAL_PHYSICS;
  if (*name == "SIMPLE_PHYSICS") return SIMPLE_PHYSICS;
  if (*name == "MINIMAL_PHYSICS") return MINIMAL_PHYSICS;
  return NORMAL_PHYSICS;
}

std::string PhysicsMode::toString(int32_t mode) {
  switch (mode) {
    case SIMPLE_PHYSICS: return "SIMPLE_PHYSICS";
    case MINIMAL_PHYSICS: return "MINIMAL_PHYSICS";
    default: return "NORMAL_PHYSICS";
  }
}

}  // namespace kettrin::models
