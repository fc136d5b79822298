/*
 * Checks axis-aligned boxes and the records that a ray cast reads and fills. box(a, b, c, d) takes
 * the lower corner first, then the upper. The early tests cover validity, overlap, containment,
 * merging and copying; the later ones cast segments against a box from 0 to 2 on both axes.
 */
#include <gtest/gtest.h>

#include "collision_support.h"

#include <limits>

#include "physics/collision/KpAABB.h"

namespace physics {
namespace {

using fixtures::box;

TEST(KpAABBTest, Validity) {
  EXPECT_TRUE(KpAABB().isValid());
  EXPECT_FALSE(box(1, 0, 0, 1).isValid());
  EXPECT_FALSE(box(0, 0, std::numeric_limits<double>::infinity(), 1).isValid());
  EXPECT_FALSE(box(std::numeric_limits<double>::quiet_NaN(), 0, 1, 1).isValid());
}

TEST(KpAABBTest, OverlapContainsAndCombine) {
  struct OverlapRow {
    KpAABB a, b;
    bool overlap;
  };
  const OverlapRow rows[] = {
      {box(0, 0, 1, 1), box(1, 0, 2, 1), true},         // shared edge
      {box(0, 0, 1, 1), box(1, 1, 2, 2), true},         // shared corner
      {box(0, 0, 1, 1), box(1.000001, 0, 2, 1), false},
      {box(0, 0, 1, 1), box(0, -2, 1, -0.5), false},
  };
  for (const OverlapRow& r : rows) {
    EXPECT_EQ(r.a.testOverlap(r.b), r.overlap);
    EXPECT_EQ(r.b.testOverlap(r.a), r.overlap);
  }
  const KpAABB big = box(0, 0, 2, 2);
  EXPECT_TRUE(big.contains(big));
  EXPECT_TRUE(big.contains(box(0, 0, 1, 2)));
  EXPECT_FALSE(big.contains(box(0, 0, 2.5, 1)));

  KpAABB c;
  c.combine(box(0, 0, 1, 1), box(2, -1, 3, 0));
  EXPECT_EQ(c.lowerBound.y, -1.0);
  EXPECT_EQ(c.upperBound.x, 3.0);
  EXPECT_EQ(c.upperBound.y, 1.0);
  KpAABB self = box(0, 0, 1, 1);
  // The output is also the first input: a bound overwritten before it is read would spoil the
  // merge, so the result has to equal c.
  self.combine(self, box(2, -1, 3, 0));
  EXPECT_EQ(self.lowerBound.x, c.lowerBound.x);
  EXPECT_EQ(self.lowerBound.y, c.lowerBound.y);
  EXPECT_EQ(self.upperBound.x, c.upperBound.x);
  EXPECT_EQ(self.upperBound.y, c.upperBound.y);

  KpAABB src = box(1, 2, 3, 4);
  KpAABB copy;
  copy.setTo(src);
  // Changing the source afterwards shows that setTo copied the numbers.
  src.lowerBound.set(9, 9);
  EXPECT_EQ(copy.lowerBound.x, 1.0);
  EXPECT_EQ(box(0, 0, 2, 4).getCenter().y, 2.0);
  EXPECT_EQ(box(0, 0, 2, 4).getExtents().x, 1.0);
}

TEST(KpAABBTest, SlabRayCast) {
  struct Row {
    KpVec2 p1, p2;
    bool hit;
    double fraction;
    KpVec2 normal;
  };
  // The fraction tells where the line through p1 and p2 enters the box, in segment lengths: from x
  // = -1 to 3 it meets x = 0 at 1 / 4 = 0.25. It is not clamped at 0, so a start at x = 5 gives -5
  // / 4 = -1.25 and still counts as a hit.
  const Row rows[] = {
      {KpVec2(-1, 1), KpVec2(3, 1), true, 0.25, KpVec2(-1, 0)},
      {KpVec2(3, 1), KpVec2(-1, 1), true, 0.25, KpVec2(1, 0)},
      {KpVec2(1, 1), KpVec2(5, 1), true, -0.25, KpVec2(-1, 0)},  // starts inside
      {KpVec2(1, -1), KpVec2(1, 3), true, 0.25, KpVec2(0, -1)},
      {KpVec2(5, 1), KpVec2(9, 1), true, -1.25, KpVec2(-1, 0)},  // box behind the start
  };
  const KpAABB b = box(0, 0, 2, 2);
  for (const Row& r : rows) {
    KpRayCastOutput out;
    const KpRayCastInput in(r.p1, r.p2);
    ASSERT_EQ(b.rayCast(out, in), r.hit) << r.p1.toString();
    EXPECT_DOUBLE_EQ(out.fraction, r.fraction) << r.p1.toString();
    EXPECT_EQ(out.normal.x, r.normal.x) << r.p1.toString();
    EXPECT_EQ(out.normal.y, r.normal.y) << r.p1.toString();
  }
}

TEST(KpAABBTest, MissedRayCastLeavesTheOutput) {
  const KpAABB b = box(0, 0, 2, 2);
  // The second ray moves by (1, 1): it is within the x slab for fractions 1 to 3 and within the y
  // slab for -3 to -1, which have nothing in common.
  const KpRayCastInput misses[] = {
      KpRayCastInput(KpVec2(-1, 3), KpVec2(3, 3)),  // parallel to x, above the box
      KpRayCastInput(KpVec2(-1, 3), KpVec2(0, 4)),  // slabs do not meet
  };
  for (const KpRayCastInput& in : misses) {
    KpRayCastOutput out;
    // Marker values, so that a write on the way to a miss shows up.
    out.fraction = 7;
    out.normal.set(5, 5);
    EXPECT_FALSE(b.rayCast(out, in));
    EXPECT_EQ(out.fraction, 7.0);
    EXPECT_EQ(out.normal.x, 5.0);
    EXPECT_EQ(out.normal.y, 5.0);
  }
}

TEST(KpRayCastRecordsTest, InputCopiesItsPoints) {
  const KpRayCastInput empty;
  EXPECT_EQ(empty.p1.x, 0.0);
  EXPECT_EQ(empty.p2.y, 0.0);
  EXPECT_EQ(empty.maxFraction, 1.0);
  KpVec2 a(1, 2);
  KpRayCastInput in(a, a, 0.5);
  a.set(9, 9);
  EXPECT_EQ(in.p1.x, 1.0);
  EXPECT_EQ(in.maxFraction, 0.5);
}

}  // namespace
}  // namespace physics
