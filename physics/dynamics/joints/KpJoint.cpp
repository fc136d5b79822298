/*
 * Turns a joint definition into a joint of the matching kind and supplies the base state and arm
 * calculation that the kinds build on. create picks the class by the definition's type, and the
 * base constructor then copies the shared settings. The list links and edges keep their defaults
 * here, so connecting the joint is left to the caller.
 */
#include "physics/dynamics/joints/KpJoint.h"

#include "physics/common/KpSettings.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/joints/KpDistanceJoint.h"
#include "physics/dynamics/joints/KpFrictionJoint.h"
#include "physics/dynamics/joints/KpGearJoint.h"
#include "physics/dynamics/joints/KpLineJoint.h"
#include "physics/dynamics/joints/KpMouseJoint.h"
#include "physics/dynamics/joints/KpPrismaticJoint.h"
#include "physics/dynamics/joints/KpPulleyJoint.h"
#include "physics/dynamics/joints/KpRevoluteJoint.h"
#include "physics/dynamics/joints/KpWeldJoint.h"

namespace physics {

KpJoint::KpJoint(const KpJointDef& def) {
  // Compares the pointers, so two null bodies count as the same body and fail too.
  KpSettings::kpAssert(def.bodyA != def.bodyB);
  m_type = def.type;
  m_bodyA = def.bodyA;
  m_bodyB = def.bodyB;
  m_collideConnected = def.collideConnected;
  m_userData = def.userData;
}

// One inactive body is enough to make the joint inactive. Both bodies must be set.
bool KpJoint::isActive() const { return m_bodyA->isActive() && m_bodyB->isActive(); }

KpVec2 KpJoint::armOf(const KpBody* body, const KpVec2& localPoint) {
  const double dx = localPoint.x - body->m_sweep.localCenter.x;
  const double dy = localPoint.y - body->m_sweep.localCenter.y;
  const KpMat22& R = body->m_xf.R;
  // The offset is measured from the centre of mass and then only rotated. For a body turned by 90
  // degrees with its centre at (1, 1), local point (3, 1) gives the offset (2, 0) and the arm (0,
  // 2).
  return KpVec2(R.col1.x * dx + R.col2.x * dy, R.col1.y * dx + R.col2.y * dy);
}

namespace {

// The joint of class J from a definition of class D, or what the definition makes itself when
// it is of another class.
template <class J, class D>
std::unique_ptr<KpJoint> make(const KpJointDef& def) {
  // The class is checked as well as the type number, so a mismatched definition is never read as a
  // D.
  if (const auto* typed = dynamic_cast<const D*>(&def)) return std::make_unique<J>(*typed);
  return def.createJoint();
}

}  // namespace

std::unique_ptr<KpJoint> KpJoint::create(const KpJointDef& def, void* /*allocator*/) {
  switch (def.type) {
    case e_revoluteJoint: return make<KpRevoluteJoint, KpRevoluteJointDef>(def);
    case e_prismaticJoint: return make<KpPrismaticJoint, KpPrismaticJointDef>(def);
    case e_distanceJoint: return make<KpDistanceJoint, KpDistanceJointDef>(def);
    case e_pulleyJoint: return make<KpPulleyJoint, KpPulleyJointDef>(def);
    case e_mouseJoint: return make<KpMouseJoint, KpMouseJointDef>(def);
    case e_gearJoint: return make<KpGearJoint, KpGearJointDef>(def);
    case e_lineJoint: return make<KpLineJoint, KpLineJointDef>(def);
    case e_weldJoint: return make<KpWeldJoint, KpWeldJointDef>(def);
    case e_frictionJoint: return make<KpFrictionJoint, KpFrictionJointDef>(def);
    // A new joint kind needs its own case above, or it ends up here as null.
    default: return nullptr;
  }
}

void KpJoint::destroy(KpJoint* /*joint*/, void* /*allocator*/) {}

}  // namespace physics
