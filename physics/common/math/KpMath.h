#pragma once
// Free functions of the physics maths. Vector results are new (returned by value) or, in the
// ...Pooled forms and mulXT, lent from the vector pool (see KpVec2::getFromPool).
#include <cstdint>
#include <functional>

#include "physics/common/math/KpMat22.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

class KpMath {
 public:
  static constexpr KpVec2 kpVec2_zero{};
  static constexpr KpMat22 kpMat22_identity{KpVec2(1.0, 0.0), KpVec2(0.0, 1.0)};
  static constexpr KpTransform kpTransform_identity{KpVec2(), kpMat22_identity};
  static constexpr double MIN_VALUE = 2.2250738585072014e-308;
  static constexpr double MAX_VALUE = 1.7976931348623157e308;

  static bool isValid(double x);
  static double dot(const KpVec2& a, const KpVec2& b) { return a.x * b.x + a.y * b.y; }
  static double crossVV(const KpVec2& a, const KpVec2& b) { return a.x * b.y - a.y * b.x; }
  static KpVec2 crossVF(const KpVec2& a, double s) { return KpVec2(s * a.y, -s * a.x); }
  static KpVec2& crossVFPooled(const KpVec2& a, double s);
  static KpVec2 crossFV(double s, const KpVec2& a) { return KpVec2(-s * a.y, s * a.x); }
  static KpVec2& crossFVPooled(double s, const KpVec2& a);
  static KpVec2 mulMV(const KpMat22& A, const KpVec2& v) {
    return KpVec2(A.col1.x * v.x + A.col2.x * v.y, A.col1.y * v.x + A.col2.y * v.y);
  }
  static KpVec2& mulMVPooled(const KpMat22& A, const KpVec2& v);
  static KpVec2 mulTMV(const KpMat22& A, const KpVec2& v) { return KpVec2(dot(v, A.col1), dot(v, A.col2)); }
  static KpVec2& mulTMVPooled(const KpMat22& A, const KpVec2& v);
  static KpVec2 mulX(const KpTransform& T, const KpVec2& v) {
    KpVec2 r = mulMV(T.R, v);
    r.add(T.position);
    return r;
  }
  static KpVec2& mulXPooled(const KpTransform& T, const KpVec2& v);
  // The world point v in the frame of T; always lent from the pool.
  static KpVec2& mulXT(const KpTransform& T, const KpVec2& v);
  static KpVec2 addVV(const KpVec2& a, const KpVec2& b) { return KpVec2(a.x + b.x, a.y + b.y); }
  static KpVec2 subtractVV(const KpVec2& a, const KpVec2& b) { return KpVec2(a.x - b.x, a.y - b.y); }
  static KpVec2& subtractVVPooled(const KpVec2& a, const KpVec2& b);
  static double distance(const KpVec2& a, const KpVec2& b);
  static double distanceSquared(const KpVec2& a, const KpVec2& b) {
    const double cx = a.x - b.x;
    const double cy = a.y - b.y;
    return cx * cx + cy * cy;
  }
  static KpVec2 mulFV(double s, const KpVec2& a) { return KpVec2(s * a.x, s * a.y); }
  static KpMat22 addMM(const KpMat22& A, const KpMat22& B);
  static KpMat22 mulMM(const KpMat22& A, const KpMat22& B);
  static KpMat22 mulTMM(const KpMat22& A, const KpMat22& B);
  static double abs(double a) { return a > 0.0 ? a : -a; }
  static KpVec2 absV(const KpVec2& a) { return KpVec2(abs(a.x), abs(a.y)); }
  static KpMat22 absM(const KpMat22& A);
  static double min(double a, double b) { return a < b ? a : b; }
  static KpVec2 minV(const KpVec2& a, const KpVec2& b) { return KpVec2(min(a.x, b.x), min(a.y, b.y)); }
  static double max(double a, double b) { return a > b ? a : b; }
  static KpVec2 maxV(const KpVec2& a, const KpVec2& b) { return KpVec2(max(a.x, b.x), max(a.y, b.y)); }
  static double clamp(double a, double low, double high) { return a < low ? low : (high < a ? high : a); }
  static KpVec2 clampV(const KpVec2& a, const KpVec2& low, const KpVec2& high);
  // Exchanges the first elements of the two arrays.
  template <typename T>
  static void swap(T* a, T* b) {
    T tmp = a[0];
    a[0] = b[0];
    b[0] = tmp;
  }
  // 2r - 1 with r uniform in [0, 1): a number in [-1, 1).
  static double random();
  static double randomRange(double lo, double hi);
  static int32_t nextPowerOfTwo(int32_t x);
  static bool isPowerOfTwo(int32_t x) { return x > 0 && (x & (x - 1)) == 0; }

  // The uniform [0, 1) source behind random(); the engine points it at the platform's random.
  // Left empty, a generator of the physics engine's own is used.
  static void setRandomSource(std::function<double()> source);
};

}  // namespace physics
