#pragma once
// Sequential-impulse solver of one island's contacts: warm starting, friction, a block solver
// for two-point manifolds and Baumgarte-style position correction on mass-normalised bodies.
#include <cstdint>
#include <vector>

#include "physics/dynamics/KpTimeStep.h"
#include "physics/dynamics/contacts/KpContactConstraint.h"

namespace physics {

class KpContact;

class KpContactSolver {
 public:
  void initialize(const KpTimeStep& step, const std::vector<KpContact*>& contacts, int32_t contactCount,
                  void* allocator);
  void initVelocityConstraints(const KpTimeStep& step);
  void solveVelocityConstraints();
  void finalizeVelocityConstraints();
  // True when the largest overlap left is within 1.5 linear slops. The bodies' transforms are
  // up to date afterwards.
  bool solvePositionConstraints(double baumgarte);
  // solvePositionConstraints leaving the transforms of the bodies it moved to be worked out
  // when next read (by a later pass) or by synchronizeStaleTransforms: between passes of the
  // contacts alone nothing else reads them.
  bool correctPositions(double baumgarte);
  void synchronizeStaleTransforms();

  KpTimeStep m_step;
  void* m_allocator = nullptr;
  // Grows, never shrinks; entries at m_constraintCount and beyond are stale.
  std::vector<KpContactConstraint> m_constraints;
  int32_t m_constraintCount = 0;
};

}  // namespace physics
