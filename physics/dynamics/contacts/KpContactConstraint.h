#pragma once
// The solver's data of one contact: its points, normal, coupling matrix, bodies and material.
#include <array>
#include <cstdint>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMat22.h"
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/contacts/KpContactConstraintPoint.h"

namespace physics {

class KpBody;
struct KpManifold;

class KpContactConstraint {
 public:
  std::array<KpContactConstraintPoint, KpSettings::kp_maxManifoldPoints> points;
  KpVec2 localPlaneNormal;
  KpVec2 localPoint;
  KpVec2 normal;
  KpMat22 normalMass;
  KpMat22 K;
  KpBody* bodyA = nullptr;
  KpBody* bodyB = nullptr;
  int32_t type = 0;
  double radius = 0;
  double friction = 0;
  double restitution = 0;
  int32_t pointCount = 0;
  KpManifold* manifold = nullptr;
  // The position solver's mass-normalised inverse masses (m * 1/m: 1 for a dynamic body, 0
  // for a static one) and inertias (m / I), worked out once per step by initialize.
  double normalizedInvMassA = 0;
  double normalizedInvIA = 0;
  double normalizedInvMassB = 0;
  double normalizedInvIB = 0;
};

}  // namespace physics
