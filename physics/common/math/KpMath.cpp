/*
 * Implements the vector, matrix and random helpers that are too long or too rarely inlined for the
 * header. Matrices are stored by columns, so a product with a matrix combines its columns and a
 * product with its transpose takes dot products against them. The pooled forms finish their
 * arithmetic before they take a slot from the shared vector pool, and their results are
 * overwritten once the pool comes round again. Random numbers pass through one replaceable
 * process-wide source.
 */
#include "physics/common/math/KpMath.h"

#include <cmath>
#include <random>

namespace physics {

namespace {

// A function-local static is built on first use, so a source can be installed even during static
// initialisation of another file.
std::function<double()>& randomSource() {
  static std::function<double()> source;
  return source;
}

double ownRandom() {
  static std::mt19937_64 engine{std::random_device{}()};
  // Keeps the top 53 bits, as many as a double's significand holds, and scales by 2^-53, so the
  // result is below 1 without rounding up to it.
  return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

double uniform() {
  const auto& source = randomSource();
  // An empty std::function tests false, which is what selects the built-in generator.
  return source ? source() : ownRandom();
}

}  // namespace

void KpMath::setRandomSource(std::function<double()> source) { randomSource() = std::move(source); }

bool KpMath::isValid(double x) { return std::isfinite(x); }

KpVec2& KpMath::crossVFPooled(const KpVec2& a, double s) {
  const double rx = s * a.y;
  const double ry = -s * a.x;
  // The slot is taken only after both products are known: getFromPool zeroes it, and it may be the
  // very vector that a refers to.
  KpVec2& v = KpVec2::getFromPool();
  v.set(rx, ry);
  return v;
}

KpVec2& KpMath::crossFVPooled(double s, const KpVec2& a) {
  const double rx = -s * a.y;
  const double ry = s * a.x;
  KpVec2& v = KpVec2::getFromPool();
  v.set(rx, ry);
  return v;
}

KpVec2& KpMath::mulMVPooled(const KpMat22& A, const KpVec2& v) {
  const double rx = A.col1.x * v.x + A.col2.x * v.y;
  const double ry = A.col1.y * v.x + A.col2.y * v.y;
  KpVec2& r = KpVec2::getFromPool();
  r.set(rx, ry);
  return r;
}

KpVec2& KpMath::mulTMVPooled(const KpMat22& A, const KpVec2& v) {
  const double rx = dot(v, A.col1);
  const double ry = dot(v, A.col2);
  KpVec2& r = KpVec2::getFromPool();
  r.set(rx, ry);
  return r;
}

KpVec2& KpMath::mulXPooled(const KpTransform& T, const KpVec2& v) {
  const double px = T.position.x;
  const double py = T.position.y;
  KpVec2& r = mulMVPooled(T.R, v);
  r.x += px;
  r.y += py;
  return r;
}

KpVec2& KpMath::mulXT(const KpTransform& T, const KpVec2& v) {
  const double dx = v.x - T.position.x;
  const double dy = v.y - T.position.y;
  // Subtracts the position first, then multiplies by the transpose, which inverts R only while R
  // is a pure rotation.
  const double rx = dx * T.R.col1.x + dy * T.R.col1.y;
  const double ry = dx * T.R.col2.x + dy * T.R.col2.y;
  KpVec2& r = KpVec2::getFromPool();
  r.set(rx, ry);
  return r;
}

KpVec2& KpMath::subtractVVPooled(const KpVec2& a, const KpVec2& b) {
  const double rx = a.x - b.x;
  const double ry = a.y - b.y;
  KpVec2& r = KpVec2::getFromPool();
  r.set(rx, ry);
  return r;
}

double KpMath::distance(const KpVec2& a, const KpVec2& b) { return std::sqrt(distanceSquared(a, b)); }

KpMat22 KpMath::addMM(const KpMat22& A, const KpMat22& B) {
  return KpMat22::fromVV(addVV(A.col1, B.col1), addVV(A.col2, B.col2));
}

KpMat22 KpMath::mulMM(const KpMat22& A, const KpMat22& B) {
  return KpMat22::fromVV(mulMV(A, B.col1), mulMV(A, B.col2));
}

KpMat22 KpMath::mulTMM(const KpMat22& A, const KpMat22& B) {
  // Each entry is a column of A dotted with a column of B, which gives transpose(A) * B without
  // building the transpose.
  const KpVec2 c1(dot(A.col1, B.col1), dot(A.col2, B.col1));
  const KpVec2 c2(dot(A.col1, B.col2), dot(A.col2, B.col2));
  return KpMat22::fromVV(c1, c2);
}

KpMat22 KpMath::absM(const KpMat22& A) { return KpMat22::fromVV(absV(A.col1), absV(A.col2)); }

KpVec2 KpMath::clampV(const KpVec2& a, const KpVec2& low, const KpVec2& high) {
  // The lower bound is applied last, so low wins wherever low exceeds high.
  return maxV(low, minV(a, high));
}

double KpMath::random() {
  const double r = uniform();
  return 2.0 * r - 1.0;
}

double KpMath::randomRange(double lo, double hi) {
  const double r = uniform();
  return r * (hi - lo) + lo;
}

int32_t KpMath::nextPowerOfTwo(int32_t x) {
  // Copies the highest set bit into every lower bit, then adds one, so the result is strictly
  // greater than x: 5 (101) fills to 7 and gives 8, while 8 fills to 15 and gives 16.
  uint32_t v = static_cast<uint32_t>(x);
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int32_t>(v + 1u);
}

}  // namespace physics
