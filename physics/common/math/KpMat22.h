#pragma once
// 2x2 matrix stored as two columns: rotations and the small linear systems of the solvers.
#include <cmath>

#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpMat22 {
  KpVec2 col1;
  KpVec2 col2;

  constexpr KpMat22() = default;
  constexpr KpMat22(const KpVec2& c1, const KpVec2& c2) : col1(c1), col2(c2) {}

  // The rotation by angle: col1 = (cos, sin), col2 = (-sin, cos). One call of the C
  // library's sincos gives both (the values of its cos and sin), inline: the position solver
  // turns bodies thousands of times a step.
  void set(double angle) {
    double s;
    double c;
    ::sincos(angle, &s, &c);
    col1.set(c, s);
    col2.set(-s, c);
  }
  void setVV(const KpVec2& c1, const KpVec2& c2) { col1.setV(c1); col2.setV(c2); }
  KpMat22 copy() const { return *this; }
  void setM(const KpMat22& m) { col1.setV(m.col1); col2.setV(m.col2); }
  void addM(const KpMat22& m) {
    col1.x += m.col1.x;
    col1.y += m.col1.y;
    col2.x += m.col2.x;
    col2.y += m.col2.y;
  }
  // The matrix times v, in a new vector.
  KpVec2 multiplyV(const KpVec2& v) const {
    return KpVec2(col1.x * v.x + col2.x * v.y, col1.y * v.x + col2.y * v.y);
  }
  void setIdentity() { col1.set(1.0, 0.0); col2.set(0.0, 1.0); }
  void setZero() { col1.setZero(); col2.setZero(); }
  void setAngle(double angle) { set(angle); }
  double getAngle() const;
  // Writes the inverse into out (which may be this matrix); a singular matrix gives zero.
  KpMat22& getInverse(KpMat22& out) const {
    const double a = col1.x;
    const double b = col1.y;
    const double c = col2.x;
    const double d = col2.y;
    double det = a * d - c * b;
    if (det != 0.0) det = 1.0 / det;
    out.col1.set(det * d, -det * b);
    out.col2.set(-det * c, det * a);
    return out;
  }
  // Solves this * out = (bX, bY); a singular matrix gives (0, 0).
  KpVec2& solve(KpVec2& out, double bX, double bY) const;
  void abs() { col1.abs(); col2.abs(); }

  static KpMat22 fromAngle(double angle) {
    KpMat22 m;
    m.set(angle);
    return m;
  }
  static KpMat22 fromVV(const KpVec2& c1, const KpVec2& c2) {
    KpMat22 m;
    m.setVV(c1, c2);
    return m;
  }
};

}  // namespace physics
