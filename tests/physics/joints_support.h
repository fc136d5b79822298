#pragma once
// Shared helpers of the joint tests: bodies with known mass, a plain time step and a check that
// a body holds only finite numbers.
#include <cmath>

#include "dynamics_support.h"
#include "physics/common/KpSettings.h"
#include "physics/dynamics/KpTimeStep.h"

namespace physics::testing {

inline constexpr double kAngularSlop = KpSettings::kp_angularSlop;

// A 1x1 box of density 1: mass 1, centred on its origin.
inline KpBody* unitBox(TestWorld& t, double x, double y, int32_t type = KpBody::kp_dynamicBody, double angle = 0) {
  KpBody* b = t.body(type, x, y, angle);
  t.box(b, 0.5, 0.5);
  return b;
}

inline KpTimeStep stepOf(double dt, bool warmStarting = true, double dtRatio = 1) {
  KpTimeStep s;
  s.dt = dt;
  s.inv_dt = dt > 0 ? 1 / dt : 0;
  s.dtRatio = dtRatio;
  s.velocityIterations = 3;
  s.positionIterations = 3;
  s.warmStarting = warmStarting;
  return s;
}

inline bool finiteBody(const KpBody* b) {
  return std::isfinite(b->m_sweep.c.x) && std::isfinite(b->m_sweep.c.y) && std::isfinite(b->m_sweep.a) &&
         std::isfinite(b->m_linearVelocity.x) && std::isfinite(b->m_linearVelocity.y) &&
         std::isfinite(b->m_angularVelocity) && std::isfinite(b->m_xf.position.x) && std::isfinite(b->m_xf.position.y);
}

}  // namespace physics::testing
