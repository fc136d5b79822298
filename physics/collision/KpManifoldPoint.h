#pragma once
// One point of a contact manifold, with the impulses the solver accumulates on it.
#include "physics/collision/KpContactID.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpManifoldPoint {
  void reset() {
    m_localPoint.setZero();
    m_normalImpulse = 0.0;
    m_tangentImpulse = 0.0;
    m_id.set_key(0);
  }
  void set(const KpManifoldPoint& m) {
    m_localPoint.setV(m.m_localPoint);
    m_normalImpulse = m.m_normalImpulse;
    m_tangentImpulse = m.m_tangentImpulse;
    m_id.set(m.m_id);
  }

  KpVec2 m_localPoint;
  double m_normalImpulse = 0.0;
  double m_tangentImpulse = 0.0;
  KpContactID m_id;
};

}  // namespace physics
