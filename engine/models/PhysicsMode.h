#pragma once
// How an actor moves: with a physics body, with the engine's own motion and mask collision,
// or with its own motion only (no gravity, no behaviours started, no collision events).
#include <cstdint>
#include <string>

namespace kettrin::models {

class PhysicsMode {
 public:
  static constexpr int32_t NORMAL_PHYSICS = 0;
  static constexpr int32_t SIMPLE_PHYSICS = 1;
  static constexpr int32_t MINIMAL_PHYSICS = 2;

  static int32_t fromInt(int32_t value) { return value; }
  // Exact names only; anything else (an absent text too) is NORMAL_PHYSICS.
  static int32_t fromString(const std::string* name);
  static int32_t fromString(const std::string& name) { return fromString(&name); }
  // The name of a mode; values outside the three print as "NORMAL_PHYSICS".
  static std::string toString(int32_t mode);
};

}  // namespace kettrin::models
