/*
 * Holds three doubles that start at zero, with in-place arithmetic and by-value copies. Unlike the
 * two-dimensional vector it has no pool, so getNegative and copy return independent values and
 * nothing here has a limited lifetime.
 */
#pragma once
// Three-dimensional vector, used by the 3x3 matrix and the joint solvers.

namespace physics {

struct KpVec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  KpVec3() = default;
  explicit KpVec3(double x_, double y_ = 0.0, double z_ = 0.0) : x(x_), y(y_), z(z_) {}

  void setZero() { x = 0.0; y = 0.0; z = 0.0; }
  void set(double x_, double y_, double z_) { x = x_; y = y_; z = z_; }
  void setV(const KpVec3& v) { x = v.x; y = v.y; z = v.z; }
  KpVec3 getNegative() const { return KpVec3(-x, -y, -z); }
  void negativeSelf() { x = -x; y = -y; z = -z; }
  KpVec3 copy() const { return KpVec3(x, y, z); }
  void add(const KpVec3& v) { x += v.x; y += v.y; z += v.z; }
  void subtract(const KpVec3& v) { x -= v.x; y -= v.y; z -= v.z; }
  void multiply(double a) { x *= a; y *= a; z *= a; }
};

}  // namespace physics
