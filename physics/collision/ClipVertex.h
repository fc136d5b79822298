#pragma once
// Clip point passed between the polygon collider's clipping steps (world coordinates).
#include "physics/collision/KpContactID.h"
#include "physics/common/math/KpVec2.h"

namespace physics::collision {

struct ClipVertex {
  void set(const ClipVertex& other) {
    v.setV(other.v);
    id.set(other.id);
  }

  KpVec2 v;
  KpContactID id;
};

}  // namespace physics::collision
