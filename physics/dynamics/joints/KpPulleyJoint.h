#pragma once
// The pulley joint as the debug drawing sees it: its two fixed ground anchors.
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {

class KpPulleyJoint : public KpJoint {
 public:
  using KpJoint::KpJoint;
  virtual KpVec2 getGroundAnchorA() const = 0;
  virtual KpVec2 getGroundAnchorB() const = 0;
};

}  // namespace physics
