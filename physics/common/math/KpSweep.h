#pragma once
// The motion of a body over one step: centre of mass and angle at t0 and at the end.
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpSweep {
  KpVec2 localCenter;
  KpVec2 c0;
  KpVec2 c;
  double a0 = 0.0;
  double a = 0.0;
  double t0 = 0.0;

  void set(const KpSweep& other) { *this = other; }
  KpSweep copy() const { return *this; }
  // Writes the pose of the body origin at fraction alpha of the step into xf.
  void getTransform(KpTransform& xf, double alpha) const;
  // Moves the start of the sweep to fraction t, keeping the end.
  void advance(double t);
};

}  // namespace physics
