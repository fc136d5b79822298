#pragma once
// Clip point of the polygon-edge collider: a position and the features that made it.
#include "physics/collision/KpContactID.h"
#include "physics/common/math/KpVec2.h"

namespace physics::contacts {

class ClipVertex {
 public:
  // Copies the position, the key and the four edge-collider feature fields.
  void set(const ClipVertex& other) {
    v.setV(other.v);
    id.set(other.id);
    id.indexA = other.id.indexA;
    id.indexB = other.id.indexB;
    id.typeA = other.id.typeA;
    id.typeB = other.id.typeB;
  }

  KpVec2 v;
  KpContactID id;
};

}  // namespace physics::contacts
