#pragma once
// 3x3 matrix stored as three columns, with the solvers used by the joints.
#include "physics/common/math/KpVec2.h"
#include "physics/common/math/KpVec3.h"

namespace physics {

struct KpMat33 {
  KpVec3 col1;
  KpVec3 col2;
  KpVec3 col3;

  // The zero matrix.
  KpMat33() = default;
  KpMat33(const KpVec3& c1, const KpVec3& c2, const KpVec3& c3) : col1(c1), col2(c2), col3(c3) {}

  void setVVV(const KpVec3& c1, const KpVec3& c2, const KpVec3& c3) {
    col1.setV(c1);
    col2.setV(c2);
    col3.setV(c3);
  }
  KpMat33 copy() const { return *this; }
  void setM(const KpMat33& m) { setVVV(m.col1, m.col2, m.col3); }
  void addM(const KpMat33& m) {
    col1.add(m.col1);
    col2.add(m.col2);
    col3.add(m.col3);
  }
  void setIdentity() {
    col1.set(1.0, 0.0, 0.0);
    col2.set(0.0, 1.0, 0.0);
    col3.set(0.0, 0.0, 1.0);
  }
  void setZero() {
    col1.setZero();
    col2.setZero();
    col3.setZero();
  }
  // Solves the upper-left 2x2 block; a singular block gives (0, 0).
  KpVec2& solve22(KpVec2& out, double bX, double bY) const;
  // Solves the whole system by Cramer's rule; a singular matrix gives (0, 0, 0).
  KpVec3& solve33(KpVec3& out, double bX, double bY, double bZ) const;
};

}  // namespace physics
