#pragma once
// Base of the joints: the links the world and the bodies keep, and the solver operations the
// island calls. The joint kinds derive from it.
#include <cstdint>
#include <memory>

#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/joints/KpJointDef.h"
#include "physics/dynamics/joints/KpJointEdge.h"
#include "platform/runtime/Object.h"


namespace physics {

class KpBody;
class KpTimeStep;

// An engine object: script values refer to a joint by handle and read as gone once it is destroyed.
class KpJoint : public platform::Object {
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

  static constexpr int32_t e_inactiveLimit = 0;
  static constexpr int32_t e_atLowerLimit = 1;
  static constexpr int32_t e_atUpperLimit = 2;
  static constexpr int32_t e_equalLimits = 3;

  // Throws "Assertion Failed" when the definition's two bodies are the same or one is missing.
  explicit KpJoint(const KpJointDef& def);
  ~KpJoint() override = default;
  std::string toText() const override { return "[object KpJoint]"; }
  KpJoint(const KpJoint&) = delete;
  KpJoint& operator=(const KpJoint&) = delete;

  // The joint of the kind the definition's type names; null for any other type, and for a
  // definition whose class does not match its type (unless the definition makes its own).
  // Nothing is linked anywhere.
  static std::unique_ptr<KpJoint> create(const KpJointDef& def, void* allocator);
  // The world keeps the object until it goes; nothing to do here.
  static void destroy(KpJoint* joint, void* allocator);

  int32_t getType() const { return m_type; }
  KpBody* getBodyA() const { return m_bodyA; }
  KpBody* getBodyB() const { return m_bodyB; }
  KpJoint* getNext() const { return m_next; }
  void* getUserData() const { return m_userData; }
  void setUserData(void* data) { m_userData = data; }
  bool isActive() const;

  // Anchors in world coordinates; the base has none and answers zero.
  virtual KpVec2 getAnchorA() const { return KpVec2(); }
  virtual KpVec2 getAnchorB() const { return KpVec2(); }
  virtual KpVec2 getReactionForce(double /*inv_dt*/) const { return KpVec2(); }
  virtual double getReactionTorque(double /*inv_dt*/) const { return 0; }
  virtual void initVelocityConstraints(const KpTimeStep& /*step*/) {}
  virtual void solveVelocityConstraints(const KpTimeStep& /*step*/) {}
  // True when the position error is within the joint's tolerance.
  virtual bool solvePositionConstraints(double /*baumgarte*/) { return false; }
  void finalizeVelocityConstraints() {}

  // True when this joint reads the given joint and must not outlive it (a gear joint and the
  // joints it couples).
  virtual bool dependsOn(const KpJoint* /*other*/) const { return false; }

  int32_t m_type = 0;
  KpJoint* m_prev = nullptr;
  KpJoint* m_next = nullptr;
  KpJointEdge m_edgeA;
  KpJointEdge m_edgeB;
  KpBody* m_bodyA = nullptr;
  KpBody* m_bodyB = nullptr;
  bool m_islandFlag = false;
  bool m_collideConnected = false;
  void* m_userData = nullptr;
  // The arm from a body's centre of mass to one of its local points, in world axes, through the
  // body's current transform.
  static KpVec2 armOf(const KpBody* body, const KpVec2& localPoint);

  // Per-step copies of the bodies' mass properties, used by the prismatic and line joints.
  KpVec2 m_localCenterA;
  KpVec2 m_localCenterB;
  double m_invMassA = 0;
  double m_invMassB = 0;
  double m_invIA = 0;
  double m_invIB = 0;
  // The engine's joint id, written by the engine after the world made the joint.
  int32_t ID = 0;
};

}  // namespace physics
