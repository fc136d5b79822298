#pragma once
// A pose: position of the local origin in the world and the rotation from local to world.
#include "physics/common/math/KpMat22.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpTransform {
  KpVec2 position;
  KpMat22 R;

  // Position (0, 0); the rotation is zero until the user sets it.
  constexpr KpTransform() = default;
  constexpr KpTransform(const KpVec2& pos, const KpMat22& r) : position(pos), R(r) {}

  void initialize(const KpVec2& pos, const KpMat22& r) {
    position.setV(pos);
    R.setM(r);
  }
  void setIdentity() {
    position.setZero();
    R.setIdentity();
  }
  void set(const KpTransform& other) {
    position.setV(other.position);
    R.setM(other.R);
  }
  double getAngle() const;
  // R * v + position, in a new vector.
  KpVec2 multiply(const KpVec2& v) const {
    KpVec2 r = R.multiplyV(v);
    r.add(position);
    return r;
  }
};

}  // namespace physics
