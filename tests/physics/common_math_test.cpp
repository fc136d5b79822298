/*
 * Tests the vectors, matrices, transforms and sweeps that the engine computes with, mostly against
 * small values that can be worked out by hand. Much of it concerns aliasing: in-place operations
 * must read old components before writing, and results lent from the static KpVec2 pool are valid
 * just until their slot is handed out again. Tests that count pool use or rely on a slot first
 * call freePool, because the pool position carries over between tests. Singular matrices are
 * expected to give zeros rather than an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "physics/common/math/KpMat22.h"
#include "physics/common/math/KpMat33.h"
#include "physics/common/math/KpMath.h"
#include "physics/common/math/KpSweep.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"
#include "physics/common/math/KpVec3.h"

namespace physics {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(KpVec2Test, ConstructionAndSetDefaults) {
  EXPECT_EQ(KpVec2().x, 0.0);
  EXPECT_EQ(KpVec2().y, 0.0);
  KpVec2 v(3.0, 4.0);
  v.set(5.0);
  EXPECT_EQ(v.x, 5.0);
  // An omitted argument counts as 0, so the old y of 4 is overwritten and not kept.
  EXPECT_EQ(v.y, 0.0);
  v.set();
  EXPECT_EQ(v.x, 0.0);
  EXPECT_EQ(v.y, 0.0);
}

// The components are multiplied by 1 / length. For (3, 4), 3 * 0.2 gives 0.6000000000000001 where
// 3 / 5 would give 0.6, so the exact comparison tells the two apart. The return value is the
// length before scaling.
TEST(KpVec2Test, NormalizeMultipliesByTheReciprocal) {
  struct Row {
    KpVec2 in;
    double length;
    double x, y;
  };
  const Row rows[] = {
      {KpVec2(3, 4), 5.0, 0.6000000000000001, 0.8},
      {KpVec2(0, 2), 2.0, 0.0, 1.0},
      {KpVec2(0, 0), 0.0, 0.0, 0.0},
      {KpVec2(1e-310, 0), 0.0, 1e-310, 0.0},  // subnormal: left unchanged
  };
  for (const Row& r : rows) {
    KpVec2 v = r.in;
    EXPECT_EQ(v.normalize(), r.length) << r.in.toString();
    EXPECT_EQ(v.x, r.x) << r.in.toString();
    EXPECT_EQ(v.y, r.y) << r.in.toString();
  }
}

// Each result depends on both old components. In mulM the second one is 2 * 1 + 4 * 1 = 6; using
// the already replaced x of 4 would give 12.
TEST(KpVec2Test, InPlaceOperationsReadOldComponents) {
  KpMat22 m;
  m.col1.set(1, 2);
  m.col2.set(3, 4);
  KpVec2 v(1, 1);
  v.mulM(m);
  EXPECT_EQ(v.x, 4.0);
  EXPECT_EQ(v.y, 6.0);
  v.set(1, 1);
  // The transposed product takes the dot product with each column: 1 + 2 = 3 and 3 + 4 = 7.
  v.mulTM(m);
  EXPECT_EQ(v.x, 3.0);
  EXPECT_EQ(v.y, 7.0);
  v.set(1, 2);
  v.crossVF(3);
  EXPECT_EQ(v.x, 6.0);
  EXPECT_EQ(v.y, -3.0);
  v.set(1, 2);
  v.crossFV(3);
  EXPECT_EQ(v.x, -6.0);
  EXPECT_EQ(v.y, 3.0);
  v.set(-1, 2);
  v.abs();
  EXPECT_EQ(v.x, 1.0);
  EXPECT_EQ(KpVec2(1, 0).perpDot(KpVec2(0, 1)), 1.0);
}

// The result is positive for a left turn through a, b and c, negative for a right turn and 0 for
// points on a line.
TEST(KpVec2Test, WindingAndItsPoolTakes) {
  struct Row {
    KpVec2 a, b, c;
    double expected;
  };
  const Row rows[] = {
      {KpVec2(0, 0), KpVec2(1, 0), KpVec2(1, 1), 1.0},
      {KpVec2(0, 0), KpVec2(1, 0), KpVec2(2, 0), 0.0},
      {KpVec2(0, 0), KpVec2(1, 1), KpVec2(1, 0), -1.0},
  };
  // Starting at slot 0 keeps the three calls far from the end of the pool, where the index would
  // wrap and the difference would not be 2.
  KpVec2::freePool();
  for (const Row& r : rows) {
    const int32_t before = KpVec2::pooli;
    EXPECT_EQ(r.a.winding(r.b, r.c), r.expected);
    EXPECT_EQ(KpVec2::pooli, before + 2);
  }
}

TEST(KpVec2Test, TextFormAndValidity) {
  EXPECT_EQ(KpVec2(1, -2.5).toString(), "(1, -2.5)");
  EXPECT_EQ(KpVec2(0.1, 3).toString(), "(0.1, 3)");
  // Validity concerns the components alone; the squared length of this vector would overflow.
  EXPECT_TRUE(KpVec2(1e308, -1e308).isValid());
  const KpVec2 invalid[] = {KpVec2(kNaN, 0), KpVec2(0, kInf), KpVec2(-kInf, 0)};
  for (const KpVec2& v : invalid) EXPECT_FALSE(v.isValid());
}

TEST(KpVec2PoolTest, HandsOut501SlotsThenWraps) {
  KpVec2::freePool();
  std::set<const KpVec2*> seen;
  KpVec2* first = nullptr;
  for (int i = 0; i < 501; ++i) {
    KpVec2& v = KpVec2::getFromPool();
    if (i == 0) first = &v;
    // A nonzero value is written to each slot so that the zeroing on reuse can be seen.
    v.set(i + 1.0, 1.0);
    seen.insert(&v);
  }
  EXPECT_EQ(seen.size(), 501u);
  EXPECT_EQ(KpVec2::poolLength(), 501);
  // The 502nd request gets the first slot again while the earlier reference to it still exists. A
  // pooled vector must not be held across that many requests.
  KpVec2& again = KpVec2::getFromPool();
  EXPECT_EQ(&again, first);
  EXPECT_EQ(again.x, 0.0);
  EXPECT_EQ(again.y, 0.0);
  EXPECT_EQ(KpVec2::poolLength(), 501);
}

TEST(KpVec2PoolTest, FreePoolReusesSlotZeroAndPooledCopiesAreLent) {
  KpVec2::freePool();
  KpVec2& held = KpVec2::getFromPool();
  held.set(7, 8);
  // This resets the position without releasing storage, so held still refers to slot 0 and is
  // zeroed when that slot is handed out next.
  KpVec2::freePool();
  KpVec2& next = KpVec2::getFromPool();
  EXPECT_EQ(&next, &held);
  EXPECT_EQ(held.x, 0.0);

  const KpVec2 source(2, 3);
  KpVec2::freePool();
  const KpVec2 own = source.copy();
  KpVec2& lent = source.copyPooled();
  KpVec2& neg = source.getNegativePooled();
  EXPECT_EQ(neg.x, -2.0);
  // The negative and the pooled copy took one slot each; copy took none, so own keeps its value
  // below.
  EXPECT_EQ(KpVec2::pooli, 2);
  KpVec2::freePool();
  KpVec2::getFromPool();  // slot 0 again: the pooled copy is zeroed
  EXPECT_EQ(lent.x, 0.0);
  EXPECT_EQ(own.x, 2.0);
}

TEST(KpMathTest, CrossAndTransformForms) {
  KpVec2::freePool();
  const KpVec2 a(1, 2);
  const KpVec2 cvf = KpMath::crossVF(a, 3);
  EXPECT_EQ(cvf.x, 6.0);
  EXPECT_EQ(cvf.y, -3.0);
  const KpVec2 cfv = KpMath::crossFV(3, a);
  EXPECT_EQ(cfv.x, -6.0);
  EXPECT_EQ(cfv.y, 3.0);
  // The plain forms return independent vectors, while the pooled form lends slot 0, which the next
  // request after freePool clears.
  EXPECT_EQ(KpVec2::pooli, 0);  // the new forms take nothing from the pool

  KpVec2& pooled = KpMath::crossVFPooled(a, 3);
  EXPECT_EQ(pooled.x, 6.0);
  EXPECT_EQ(KpVec2::pooli, 1);
  KpVec2::freePool();
  KpVec2::getFromPool();
  EXPECT_EQ(pooled.x, 0.0);

  KpTransform xf;
  xf.position.set(2, -1);
  xf.R.set(0.7);
  const KpVec2 p(0.3, 4.5);
  const KpVec2 world = KpMath::mulX(xf, p);
  // Read after mulX, so the difference counts the one slot that mulXT takes for its result.
  const int32_t before = KpVec2::pooli;
  const KpVec2& local = KpMath::mulXT(xf, world);
  EXPECT_EQ(KpVec2::pooli, before + 1);
  EXPECT_NEAR(local.x, p.x, 1e-12);
  EXPECT_NEAR(local.y, p.y, 1e-12);

  const KpVec2 id = KpMath::mulX(KpMath::kpTransform_identity, p);
  EXPECT_EQ(id.x, p.x);
  EXPECT_EQ(id.y, p.y);
}

TEST(KpMathTest, ScalarHelpers) {
  EXPECT_EQ(KpMath::abs(-2.0), 2.0);
  EXPECT_TRUE(std::signbit(KpMath::abs(0.0)));  // 0 is not > 0: it is negated
  EXPECT_FALSE(std::signbit(KpMath::abs(-0.0)));
  struct ClampRow {
    double a, lo, hi, expected;
  };
  // In the last row the bounds are crossed and the low bound wins: -1 is first limited by 1 and
  // then raised to 2.
  const ClampRow clamps[] = {{5, 0, 3, 3}, {-1, 0, 3, 0}, {2, 0, 3, 2}, {-1, 2, 1, 2}};
  for (const ClampRow& r : clamps) EXPECT_EQ(KpMath::clamp(r.a, r.lo, r.hi), r.expected) << r.a;
  struct PowRow {
    int32_t x, next;
  };
  // The result is strictly greater than the input, so 8 gives 16. The ends wrap: -1 has all bits
  // set and gives 0, and 2^30 gives 2^31, which as a signed value is INT32_MIN.
  const PowRow pows[] = {{5, 8}, {8, 16}, {0, 1}, {-1, 0}, {1 << 30, INT32_MIN}};
  for (const PowRow& r : pows) EXPECT_EQ(KpMath::nextPowerOfTwo(r.x), r.next) << r.x;
  for (int32_t x : {1, 1024}) EXPECT_TRUE(KpMath::isPowerOfTwo(x)) << x;
  for (int32_t x : {0, -8, 6}) EXPECT_FALSE(KpMath::isPowerOfTwo(x)) << x;
  EXPECT_TRUE(KpMath::isValid(1e308));
  EXPECT_FALSE(KpMath::isValid(1e308 * 10));
  const KpVec2 c = KpMath::clampV(KpVec2(5, -5), KpVec2(0, 0), KpVec2(3, 3));
  EXPECT_EQ(c.x, 3.0);
  EXPECT_EQ(c.y, 0.0);
}

TEST(KpMathTest, RandomStaysInRange) {
  // This is the largest double below 1. The source's range from 0 up to 1 is stretched to -1 up to
  // 1, and the result must still stay below 1.
  KpMath::setRandomSource([] { return 0.9999999999999999; });
  EXPECT_LT(KpMath::random(), 1.0);
  KpMath::setRandomSource([] { return 0.0; });
  EXPECT_EQ(KpMath::random(), -1.0);
  EXPECT_EQ(KpMath::randomRange(2, 2), 2.0);
  // The source is shared state, so the fixed one has to be removed or later users would keep
  // getting -1.
  KpMath::setRandomSource(nullptr);
  for (int i = 0; i < 100; ++i) {
    const double r = KpMath::random();
    EXPECT_GE(r, -1.0);
    EXPECT_LT(r, 1.0);
  }
}

TEST(KpMat22Test, InverseAndSolve) {
  KpMat22 zero;
  zero.setZero();
  KpMat22 out;
  // With a determinant of 0 there is no inverse, and the output is set to zero.
  zero.getInverse(out);
  EXPECT_EQ(out.col1.x, 0.0);
  EXPECT_EQ(out.col2.y, 0.0);

  const KpMat22 rot = KpMat22::fromAngle(0.4);
  rot.getInverse(out);
  const KpMat22 back = KpMat22::fromAngle(-0.4);
  EXPECT_NEAR(out.col1.x, back.col1.x, 1e-15);
  EXPECT_NEAR(out.col1.y, back.col1.y, 1e-15);
  EXPECT_NEAR(out.col2.x, back.col2.x, 1e-15);

  KpMat22 m;
  m.col1.set(2, 1);
  m.col2.set(1, 3);
  // Output and input are the same object, so the entries must be read before they are overwritten.
  // The determinant is 2 * 3 - 1 * 1 = 5, which gives 3/5, -1/5, -1/5 and 2/5.
  m.getInverse(m);  // in place
  EXPECT_DOUBLE_EQ(m.col1.x, 0.6);
  EXPECT_DOUBLE_EQ(m.col1.y, -0.2);
  EXPECT_DOUBLE_EQ(m.col2.x, -0.2);
  EXPECT_DOUBLE_EQ(m.col2.y, 0.4);

  KpMat22 diag;
  diag.col1.set(2, 0);
  diag.col2.set(0, 4);
  KpVec2 x;
  diag.solve(x, 2, 4);
  EXPECT_EQ(x.x, 1.0);
  EXPECT_EQ(x.y, 1.0);
  KpMat22 singular;
  singular.col1.set(1, 2);
  singular.col2.set(2, 4);
  singular.solve(x, 1, 1);
  EXPECT_EQ(x.x, 0.0);
  EXPECT_EQ(x.y, 0.0);

  EXPECT_DOUBLE_EQ(KpMat22::fromAngle(3).getAngle(), 3.0);
  // The angle is recovered from the matrix, so it comes back in the range from -pi to pi: 4
  // radians reads as about -2.28.
  EXPECT_NEAR(KpMat22::fromAngle(4).getAngle(), 4 - 2 * M_PI, 1e-12);
}

TEST(KpMat33Test, Solvers) {
  KpMat33 id;
  id.setIdentity();
  KpVec3 out;
  id.solve33(out, 1, -2, 3);
  EXPECT_EQ(out.x, 1.0);
  EXPECT_EQ(out.y, -2.0);
  EXPECT_EQ(out.z, 3.0);

  KpMat33 m(KpVec3(2, 0, 1), KpVec3(0, 3, 0), KpVec3(1, 0, 2));
  // The arguments to the matrix are columns. Row by row: 2 * 1 + 1 * 2 = 4, 3 * 2 = 6 and 1 * 1 +
  // 2 * 2 = 5.
  m.solve33(out, 4, 6, 5);  // solution (1, 2, 2)
  EXPECT_NEAR(out.x, 1.0, 1e-15);
  EXPECT_NEAR(out.y, 2.0, 1e-15);
  EXPECT_NEAR(out.z, 2.0, 1e-15);

  // The second column is twice the first, so the determinant is 0.
  KpMat33 singular(KpVec3(1, 2, 3), KpVec3(2, 4, 6), KpVec3(0, 1, 1));
  singular.solve33(out, 1, 1, 1);
  EXPECT_EQ(out.x, 0.0);
  EXPECT_EQ(out.y, 0.0);
  EXPECT_EQ(out.z, 0.0);

  KpVec2 v;
  // Only the upper left two by two block is used: 2x = 4 and 3y = 6. Without the third column x is
  // 2, not 1 as above.
  m.solve22(v, 4, 6);
  EXPECT_EQ(v.x, 2.0);
  EXPECT_EQ(v.y, 2.0);
}

TEST(KpTransformTest, ConstructionCopiesItsArguments) {
  KpVec2 pos(1, 2);
  KpMat22 r = KpMat22::fromAngle(0.5);
  KpTransform xf(pos, r);
  // Changing the arguments afterwards must not reach the transform.
  pos.set(9, 9);
  r.setZero();
  EXPECT_EQ(xf.position.x, 1.0);
  EXPECT_DOUBLE_EQ(xf.getAngle(), 0.5);
  const KpVec2 w = xf.multiply(KpVec2(0, 0));
  EXPECT_EQ(w.x, 1.0);
  EXPECT_EQ(w.y, 2.0);
}

TEST(KpSweepTest, InterpolationAndAdvance) {
  KpSweep s;
  s.localCenter.set(1, 0);
  s.c0.set(0, 0);
  s.c.set(4, 2);
  s.a0 = 0;
  s.a = 0;
  KpTransform xf;
  // The centre is interpolated and the rotated local centre subtracted, which gives the body's
  // origin.
  s.getTransform(xf, 0.5);
  EXPECT_EQ(xf.position.x, 1.0);  // one unit left of the centre (2, 1)
  EXPECT_EQ(xf.position.y, 1.0);
  s.getTransform(xf, 1.0);
  EXPECT_EQ(xf.position.x, 3.0);

  // Set after the transform checks, since a turn would also rotate the local centre and change the
  // expected positions.
  s.a = 1.0;
  KpSweep same = s;
  same.advance(0.0);  // t not after t0
  EXPECT_EQ(same.c0.x, 0.0);
  // The start state moves to the halfway point, centre (2, 1) and angle 0.5, and t0 moves along
  // with it.
  same.advance(0.5);
  EXPECT_EQ(same.c0.x, 2.0);
  EXPECT_EQ(same.c0.y, 1.0);
  EXPECT_EQ(same.a0, 0.5);
  EXPECT_EQ(same.t0, 0.5);
  KpSweep ended = s;
  ended.t0 = 1.0;
  // A sweep whose t0 has reached 1 has nothing left to advance through, so it stays unchanged even
  // for a later time.
  ended.advance(1.5);
  EXPECT_EQ(ended.c0.x, 0.0);
  EXPECT_EQ(ended.t0, 1.0);
}

}  // namespace
}  // namespace physics
