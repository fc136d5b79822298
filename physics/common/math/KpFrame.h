#pragma once
// Small transform helpers that several solver and shape files use, written out component by
// component so that every file computes them with the same operations in the same order.
#include "physics/common/math/KpMat22.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics::frame {

// The smallest positive normal double and the largest double.
inline constexpr double kEpsilon = 2.2250738585072014e-308;
inline constexpr double kMax = 1.7976931348623157e308;

// R * v + position.
inline KpVec2 place(const KpTransform& xf, const KpVec2& v) {
  return KpVec2(xf.R.col1.x * v.x + xf.R.col2.x * v.y + xf.position.x,
                xf.R.col1.y * v.x + xf.R.col2.y * v.y + xf.position.y);
}

// R * v.
inline KpVec2 rotate(const KpMat22& R, const KpVec2& v) {
  return KpVec2(R.col1.x * v.x + R.col2.x * v.y, R.col1.y * v.x + R.col2.y * v.y);
}

// R^T * v.
inline KpVec2 rotateT(const KpMat22& R, const KpVec2& v) {
  return KpVec2(R.col1.x * v.x + R.col1.y * v.y, R.col2.x * v.x + R.col2.y * v.y);
}

// R^T * (p - position): the world point in the local frame.
inline KpVec2 toLocal(const KpTransform& xf, const KpVec2& p) {
  const double dx = p.x - xf.position.x;
  const double dy = p.y - xf.position.y;
  return KpVec2(xf.R.col1.x * dx + xf.R.col1.y * dy, xf.R.col2.x * dx + xf.R.col2.y * dy);
}

// (ax, ay) x b.
inline double cross(double ax, double ay, const KpVec2& b) { return ax * b.y - ay * b.x; }

}  // namespace physics::frame
