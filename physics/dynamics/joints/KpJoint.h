#pragma once
// Base of the joints: the links the world and the bodies keep, and the solver operations the
// island calls. The joint kinds derive from it.
#include <cstdint>
#include <memory>

#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/joints/KpJointDef.h"
#include "physics/dynamics/joints/KpJointEdge.h"

namespace physics {

class KpBody;
class KpTimeStep;

class KpJoint {
 public:
  static constexpr int32_t e_unknownJoint = 0;
  static constexpr int32_t e_revoluteJoint = 1;
  static constexpr int32_t e_prismaticJoint = 2;
  static constexpr int32_t e_distanceJoint = 3;
  static constexpr int32_t e_pulleyJoint = 4;
  static constexpr int32_t e_mouseJoint = 5;
  static constexpr int32_t e_gearJoint = 6;
  static constexpr int32_t e_lineJoint = 7;
  static constexpr int32_t e_weldJoint = 8;
  static constexpr int32_t e_frictionJoint = 9;

  explicit KpJoint(const KpJointDef& def);
  virtual ~KpJoint() = default;
  KpJoint(const KpJoint&) = delete;
  KpJoint& operator=(const KpJoint&) = delete;

  // The joint of the definition's kind; null for a type that names no kind.
  static std::unique_ptr<KpJoint> create(const KpJointDef& def, void* allocator);
  static void destroy(KpJoint* joint, void* allocator);

  KpBody* getBodyA() const { return m_bodyA; }
  KpBody* getBodyB() const { return m_bodyB; }
  int32_t getType() const { return m_type; }
  KpJoint* getNext() const { return m_next; }

  virtual KpVec2 getAnchorA() const = 0;
  virtual KpVec2 getAnchorB() const = 0;
  virtual void initVelocityConstraints(const KpTimeStep& step) = 0;
  virtual void solveVelocityConstraints(const KpTimeStep& step) = 0;
  // True when the position error is within the joint's tolerance.
  virtual bool solvePositionConstraints(double baumgarte) = 0;
  void finalizeVelocityConstraints() {}

  int32_t m_type = 0;
  KpJoint* m_prev = nullptr;
  KpJoint* m_next = nullptr;
  KpJointEdge m_edgeA;
  KpJointEdge m_edgeB;
  KpBody* m_bodyA = nullptr;
  KpBody* m_bodyB = nullptr;
  bool m_islandFlag = false;
  bool m_collideConnected = false;
};

}  // namespace physics
