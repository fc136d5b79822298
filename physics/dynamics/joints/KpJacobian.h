#pragma once
// One constraint row: the linear and angular parts acting on each of two bodies.
#include "physics/common/math/KpVec2.h"

namespace physics {

class KpJacobian {
 public:
  KpVec2 linearA;
  double angularA = 0;
  KpVec2 linearB;
  double angularB = 0;

  void setZero() {
    linearA.setZero();
    linearB.setZero();
    angularA = 0;
    angularB = 0;
  }
  void set(const KpVec2& x1, double a1, const KpVec2& x2, double a2) {
    linearA.setV(x1);
    linearB.setV(x2);
    angularA = a1;
    angularB = a2;
  }
  // The row times the given velocities, summed left to right.
  double compute(const KpVec2& x1, double a1, const KpVec2& x2, double a2) const {
    return (linearA.x * x1.x + linearA.y * x1.y) + angularA * a1 + (linearB.x * x2.x + linearB.y * x2.y) +
           angularB * a2;
  }
};

}  // namespace physics
