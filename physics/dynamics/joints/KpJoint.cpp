#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

KpJoint::KpJoint(const KpJointDef& def)
    : m_type(def.type), m_bodyA(def.bodyA), m_bodyB(def.bodyB), m_collideConnected(def.collideConnected) {}

std::unique_ptr<KpJoint> KpJoint::create(const KpJointDef& def, void* /*allocator*/) {
  if (def.type < e_revoluteJoint || def.type > e_frictionJoint) return nullptr;
  return def.createJoint();
}

void KpJoint::destroy(KpJoint* /*joint*/, void* /*allocator*/) {}

}  // namespace physics
