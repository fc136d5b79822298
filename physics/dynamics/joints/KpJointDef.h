#pragma once
// What every joint definition carries. Each kind's definition derives from it and sets its own
// type code; definitions made from scene data also carry the engine's joint and actor ids.
#include <cstdint>
#include <memory>

namespace physics {

class KpBody;
class KpJoint;

class KpJointDef {
 public:
  KpJointDef() = default;
  virtual ~KpJointDef() = default;
  KpJointDef(const KpJointDef&) = default;
  KpJointDef& operator=(const KpJointDef&) = default;

  // A joint made by the definition itself, for a definition of a class the factory does not
  // know; the base makes none.
  virtual std::unique_ptr<KpJoint> createJoint() const { return nullptr; }

  static constexpr const char* CENTER = "center";

  int32_t type = 0;
  void* userData = nullptr;
  KpBody* bodyA = nullptr;
  KpBody* bodyB = nullptr;
  bool collideConnected = false;
  // The engine's joint id and the ids of the two joined actors; the physics engine never
  // reads them.
  int32_t ID = 0;
  int32_t actor1 = 0;
  int32_t actor2 = 0;
};

}  // namespace physics
