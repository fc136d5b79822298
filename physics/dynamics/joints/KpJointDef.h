#pragma once
// What the world reads of every joint definition. Each kind's definition derives from it and
// makes its own joint in createJoint.
#include <cstdint>
#include <memory>

namespace physics {

class KpBody;
class KpJoint;

class KpJointDef {
 public:
  virtual ~KpJointDef() = default;
  // The joint of this definition's kind; the base makes none.
  virtual std::unique_ptr<KpJoint> createJoint() const { return nullptr; }

  int32_t type = 0;
  KpBody* bodyA = nullptr;
  KpBody* bodyB = nullptr;
  bool collideConnected = false;
};

}  // namespace physics
