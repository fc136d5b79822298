#pragma once
// Two-dimensional vector of the physics engine, with the process-wide pool of short-lived vectors.
#include <cmath>
#include <cstdint>
#include <string>

namespace physics {

struct KpMat22;

struct KpVec2 {
  double x = 0.0;
  double y = 0.0;

  constexpr KpVec2() = default;
  constexpr explicit KpVec2(double x_, double y_ = 0.0) : x(x_), y(y_) {}

  void setZero() { x = 0.0; y = 0.0; }
  void set(double x_ = 0.0, double y_ = 0.0) { x = x_; y = y_; }
  void setV(const KpVec2& v) { x = v.x; y = v.y; }
  KpVec2 getNegative() const { return KpVec2(-x, -y); }
  KpVec2& getNegativePooled() const;
  void negativeSelf() { x = -x; y = -y; }
  // A new vector with the same components.
  KpVec2 copy() const { return KpVec2(x, y); }
  // The same components in a vector lent from the pool.
  KpVec2& copyPooled() const;
  void add(const KpVec2& v) { x += v.x; y += v.y; }
  void subtract(const KpVec2& v) { x -= v.x; y -= v.y; }
  void multiply(double a) { x = a * x; y = a * y; }
  void mulM(const KpMat22& A);
  void mulTM(const KpMat22& A);
  void crossVF(double s) {
    const double tx = s * y;
    y = -s * x;
    x = tx;
  }
  void crossFV(double s) {
    const double tx = -s * y;
    y = s * x;
    x = tx;
  }
  void minV(const KpVec2& b) {
    x = x < b.x ? x : b.x;
    y = y < b.y ? y : b.y;
  }
  void maxV(const KpVec2& b) {
    x = x > b.x ? x : b.x;
    y = y > b.y ? y : b.y;
  }
  void abs() {
    if (x < 0.0) x = -x;
    if (y < 0.0) y = -y;
  }
  double length() const { return std::sqrt(x * x + y * y); }
  double lengthSquared() const { return x * x + y * y; }
  // Scales to unit length and returns the old length; a vector shorter than the smallest
  // normal double is left unchanged and 0 is returned. Inline: the colliders normalise an edge
  // for every touching pair.
  double normalize() {
    const double len = length();
    if (len < 2.2250738585072014e-308) return 0.0;
    const double inv = 1.0 / len;
    x *= inv;
    y *= inv;
    return len;
  }
  double perpDot(const KpVec2& b) const { return x * b.y - y * b.x; }
  // Cross product of (b - this) and (c - b); takes two vectors from the pool.
  double winding(const KpVec2& b, const KpVec2& c) const;
  bool isValid() const;
  // "(x, y)" with 15 significant digits per number.
  std::string toString() const;
  void reset() { setZero(); }

  static KpVec2 make(double x_, double y_) { return KpVec2(x_, y_); }
  // A zeroed vector lent from the pool: valid until the next world step or 500 further takes.
  static KpVec2& getFromPool();
  // Hands out the pool's vectors again from slot 0.
  static void freePool();

  // The pool holds at most this many vectors (slots 0 to 500).
  static constexpr int32_t kPoolCapacity = 501;
  // Slot of the next vector handed out.
  static int32_t pooli;
  // Number of vectors made so far for the pool; grows one at a time, never shrinks.
  static int32_t poolLength();
};

}  // namespace physics
