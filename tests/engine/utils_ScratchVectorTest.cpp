// The walk vectors lent per depth: a nested lease has its own vector, a lease ends emptied, and
// a vector grown once is reused without allocating again.
#include <gtest/gtest.h>

#include <memory>

#include "engine/utils/ScratchVector.h"

using kettrin::utils::ScratchVector;

TEST(ScratchVector, NestedLeasesKeepTheirOwnItemsAndEndEmptied) {
  auto held = std::make_shared<int>(7);
  std::vector<std::shared_ptr<int>>* outerVector = nullptr;
  {
    ScratchVector<std::shared_ptr<int>> outer;
    outerVector = &*outer;
    outer->assign({held, held});
    {
      ScratchVector<std::shared_ptr<int>> inner;
      EXPECT_NE(&*inner, outerVector);
      EXPECT_TRUE(inner->empty());
      inner->push_back(held);
      // Deeper leases made while this one lives leave the outer one in place.
      { ScratchVector<std::shared_ptr<int>> deeper; deeper->push_back(held); }
    }
    EXPECT_EQ(outer->size(), 2u);
    EXPECT_EQ(outerVector, &*outer);
    EXPECT_EQ(held.use_count(), 3);
  }
  EXPECT_EQ(held.use_count(), 1) << "what the leases held is released when they end";
  // The next lease at that depth is the same vector, its room kept.
  ScratchVector<std::shared_ptr<int>> again;
  EXPECT_EQ(&*again, outerVector);
  EXPECT_TRUE(again->empty());
  EXPECT_GE(again->capacity(), 2u);
}
