#pragma once
// Two doubles side by side in one vector register, for the solvers' (x, y) pairs. Each lane does
// the IEEE operation the scalar code does on that coordinate, so a pair worked out this way has
// the same bits as the two scalar results, in about half the instructions.
#include <bit>
#include <cstdint>

#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics::lanes {

using D2 = double __attribute__((vector_size(16)));
// Per-lane truth of a comparison of pairs (all bits set or clear), or a pair's bits.
using Mask = std::int64_t __attribute__((vector_size(16)));

inline Mask bits(D2 d) { return std::bit_cast<Mask>(d); }
inline D2 load(const KpVec2& v) { return D2{v.x, v.y}; }
inline void store(KpVec2& v, D2 d) {
  v.x = d[0];
  v.y = d[1];
}
inline D2 splat(double a) { return D2{a, a}; }
// Lane 0 plus lane 1: with a product a * b, the dot product a.x * b.x + a.y * b.y.
inline double sum(D2 d) { return d[0] + d[1]; }
// The cross product a.x * b.y - a.y * b.x.
inline double cross(D2 a, D2 b) {
  const D2 m = a * D2{b[1], b[0]};
  return m[0] - m[1];
}
// Per lane a < b ? a : b, and a > b ? a : b (as the scalar comparisons pick).
inline D2 lesser(D2 a, D2 b) { return a < b ? a : b; }
inline D2 greater(D2 a, D2 b) { return a > b ? a : b; }
// (sum(a), sum(b)) in one pair.
inline D2 sums(D2 a, D2 b) { return D2{a[0], b[0]} + D2{a[1], b[1]}; }

// A transform's rotation columns and position, loaded once for the vectors it places: R * u as
// col1 * u.x + col2 * u.y, both coordinates at once (the scalar expressions' operations).
struct Placement {
  explicit Placement(const KpTransform& xf) : col1(load(xf.R.col1)), col2(load(xf.R.col2)), position(load(xf.position)) {}
  // R * u.
  D2 turned(const KpVec2& u) const { return col1 * splat(u.x) + col2 * splat(u.y); }
  // R * u + position.
  D2 placed(const KpVec2& u) const { return turned(u) + position; }

  D2 col1;
  D2 col2;
  D2 position;
};

}  // namespace physics::lanes
