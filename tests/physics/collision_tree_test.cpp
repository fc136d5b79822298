/*
 * Tests the bounding box tree and the broad phase built on it. A created proxy becomes a leaf with
 * an enlarged box; queries and ray casts walk the tree and report leaves to a callback, which can
 * end the walk or shorten the ray. The broad phase buffers created and moved proxies, and
 * updatePairs queries for each of them, orders the gathered pairs and passes them on. Node ids
 * come from one static counter shared by the trees, so tests compare ids with each other or with a
 * saved value.
 */
#include <gtest/gtest.h>

#include "collision_support.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "physics/collision/KpDynamicTree.h"
#include "physics/collision/KpDynamicTreeBroadPhase.h"

namespace physics {
namespace {

using fixtures::box;

// Fixtures are opaque to the tree and the broad phase: distinct addresses stand in for them.
KpFixture* fixture(int i) {
  // The index must be 0 to 63. The array is static, so the same index gives the same pointer on
  // every call and pairs can be compared by address. The pointers must not be dereferenced as
  // fixtures.
  static char slots[64];
  return reinterpret_cast<KpFixture*>(&slots[i]);
}

// Records reported leaves in visiting order. The return value tells the query whether to go on:
// with stopAfter = 1 the first leaf already makes it false, and the default is too large to be
// reached here.
class Collect : public QueryCallback {
 public:
  bool queryCallback(KpDynamicTreeNode* proxy) override {
    seen.push_back(proxy);
    // The leaf is recorded first, so it stays in seen even if the hook throws. An empty
    // std::function must be skipped, because calling it throws.
    if (onLeaf) onLeaf(proxy);
    return static_cast<int>(seen.size()) < stopAfter;
  }
  std::vector<KpDynamicTreeNode*> seen;
  std::function<void(KpDynamicTreeNode*)> onLeaf;
  int stopAfter = 1 << 30;
};

// The 0.1 margin has no exact binary form, so the corners are compared with a small allowance.
void expectBox(const KpAABB& b, double lx, double ly, double ux, double uy) {
  EXPECT_NEAR(b.lowerBound.x, lx, 1e-12);
  EXPECT_NEAR(b.lowerBound.y, ly, 1e-12);
  EXPECT_NEAR(b.upperBound.x, ux, 1e-12);
  EXPECT_NEAR(b.upperBound.y, uy, 1e-12);
}

TEST(KpDynamicTreeTest, ProxiesAreFattenedAndPaired) {
  KpDynamicTree tree;
  KpDynamicTreeNode* a = tree.createProxy(box(0, 0, 1, 1), fixture(0));
  expectBox(a->aabb, -0.1, -0.1, 1.1, 1.1);
  EXPECT_EQ(tree.m_root, a);
  EXPECT_EQ(a->parent, nullptr);
  EXPECT_EQ(tree.getUserData(a), fixture(0));

  KpDynamicTreeNode* b = tree.createProxy(box(3, 0, 4, 1), fixture(1));
  KpDynamicTreeNode* root = tree.m_root;
  ASSERT_FALSE(root->isLeaf());
  // The leaf that was there becomes child1 and the new one child2. The parent is allocated after
  // the new leaf, which is why it has the highest id.
  EXPECT_EQ(root->child1, a);
  EXPECT_EQ(root->child2, b);
  EXPECT_EQ(root->userData, nullptr);
  // The parent's box is the union of the two fat boxes, -0.1 to 1.1 and 2.9 to 4.1 in x.
  expectBox(root->aabb, -0.1, -0.1, 4.1, 1.1);
  EXPECT_LT(a->id, b->id);
  EXPECT_LT(b->id, root->id);
}

TEST(KpDynamicTreeTest, EqualCostsDescendIntoTheSecondChild) {
  KpDynamicTree tree;
  KpDynamicTreeNode* left = tree.createProxy(box(-3, 0, -2, 1), fixture(0));
  KpDynamicTreeNode* right = tree.createProxy(box(2, 0, 3, 1), fixture(1));
  // The middle box is equally far from both leaves: joined with either one, its fat box spans 3.7
  // by 1.2. The tie goes to the second child, so right gets the new sibling and left stays
  // directly under the root.
  KpDynamicTreeNode* middle = tree.createProxy(box(-0.5, 0, 0.5, 1), fixture(2));
  EXPECT_EQ(middle->parent, right->parent);
  EXPECT_EQ(middle->parent->child1, right);
  EXPECT_EQ(middle->parent->child2, middle);
  EXPECT_EQ(tree.m_root->child1, left);
}

TEST(KpDynamicTreeTest, MoveProxyOnlyWhenTheBoxLeavesItsFatBox) {
  KpDynamicTree tree;
  KpDynamicTreeNode* a = tree.createProxy(box(0, 0, 1, 1), fixture(0));
  tree.createProxy(box(3, 3, 4, 4), fixture(1));
  // The new box ends at 1.05, still inside the fat box that ends at 1.1, so the tree is left alone
  // and the displacement has no effect.
  EXPECT_FALSE(tree.moveProxy(a, box(0.05, 0.05, 1.05, 1.05), KpVec2(0.05, 0.05)));
  expectBox(a->aabb, -0.1, -0.1, 1.1, 1.1);
  EXPECT_TRUE(tree.moveProxy(a, box(5, 5, 6, 6), KpVec2(1, -0.5)));
  // The box is fattened to 4.9 .. 6.1 and then widened on both sides by twice the size of the
  // displacement: 2 in x gives 2.9 .. 8.1, and 1 in y gives 3.9 .. 7.1.
  expectBox(a->aabb, 2.9, 3.9, 8.1, 7.1);
  EXPECT_TRUE(tree.m_root->aabb.contains(a->aabb));
  // With two leaves the root is an inner node, and proxies must be leaves.
  KpDynamicTreeNode* inner = tree.m_root;
  try {
    tree.moveProxy(inner, box(0, 0, 1, 1), KpVec2());
    FAIL() << "an inner node was moved";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Assertion Failed");
  }
}

TEST(KpDynamicTreeTest, DestroyFreesNodesForReuse) {
  KpDynamicTree tree;
  KpDynamicTreeNode* a = tree.createProxy(box(0, 0, 1, 1), fixture(0));
  KpDynamicTreeNode* b = tree.createProxy(box(3, 0, 4, 1), fixture(1));
  KpDynamicTreeNode* inner = tree.m_root;
  const int64_t innerId = inner->id;
  tree.destroyProxy(b);
  // Removing one of two leaves also removes their parent, and the sibling takes its place as root.
  EXPECT_EQ(tree.m_root, a);
  EXPECT_EQ(a->parent, nullptr);
  // The freed leaf comes back first, then the freed inner node, both with their ids.
  KpDynamicTreeNode* c = tree.createProxy(box(5, 0, 6, 1), fixture(2));
  EXPECT_EQ(c, b);
  EXPECT_EQ(tree.m_root, inner);
  EXPECT_EQ(tree.m_root->id, innerId);
  tree.destroyProxy(c);
  tree.destroyProxy(a);
  EXPECT_EQ(tree.m_root, nullptr);

  // A new tree's nodes continue the counter.
  KpDynamicTree other;
  // The counter holds the next id to hand out, so the new node gets this value and the counter
  // goes up by one.
  const int64_t before = KpDynamicTreeNode::currentID;
  KpDynamicTreeNode* n = other.createProxy(box(0, 0, 1, 1), fixture(3));
  EXPECT_EQ(n->id, before);
  EXPECT_EQ(KpDynamicTreeNode::currentID, before + 1);
}

TEST(KpDynamicTreeTest, QueriesRestoreTheirStackAndMayNest) {
  KpDynamicTree tree;
  Collect none;
  // Querying an empty tree reports nothing and leaves the stack position at 0.
  tree.query(none, box(0, 0, 1, 1));
  EXPECT_TRUE(none.seen.empty());
  EXPECT_EQ(tree.stackQueuePos, 0);

  std::vector<KpDynamicTreeNode*> leaves;
  // Leaf i covers 2i to 2i + 1 in x, and 0.1 more on each side once fattened, so neighbours stay
  // 0.8 apart.
  for (int i = 0; i < 8; ++i) leaves.push_back(tree.createProxy(box(i * 2.0, 0, i * 2.0 + 1, 1), fixture(i)));

  Collect hits;
  tree.query(hits, box(1.5, 0, 6.5, 1));  // leaves 1, 2, 3 (fat boxes reach 0.9 .. 7.1)
  std::vector<KpDynamicTreeNode*> got = hits.seen;
  // The visiting order depends on the shape of the tree, so results are compared as sorted lists.
  std::sort(got.begin(), got.end());
  std::vector<KpDynamicTreeNode*> want = {leaves[1], leaves[2], leaves[3]};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(tree.stackQueuePos, 0);

  Collect inner;
  Collect outer;
  outer.onLeaf = [&](KpDynamicTreeNode*) {
    // The running query has taken stack 0, so a query started from its callback works on stack 1
    // and cannot disturb the nodes still waiting in the outer walk.
    EXPECT_EQ(tree.stackQueuePos, 1);
    tree.query(inner, box(12, 0, 15, 1));
  };
  tree.query(outer, box(0, 0, 0.5, 0.5));
  EXPECT_EQ(outer.seen, std::vector<KpDynamicTreeNode*>{leaves[0]});
  std::sort(inner.seen.begin(), inner.seen.end());
  std::vector<KpDynamicTreeNode*> innerWant = {leaves[6], leaves[7]};
  std::sort(innerWant.begin(), innerWant.end());
  EXPECT_EQ(inner.seen, innerWant);
  // One stack exists for each nesting depth reached so far. They are kept for later queries and
  // must be empty between them.
  EXPECT_EQ(tree.stackQueue.size(), 2u);
  EXPECT_TRUE(tree.stackQueue[0].empty());
  EXPECT_TRUE(tree.stackQueue[1].empty());
  EXPECT_EQ(tree.stackQueuePos, 0);

  Collect first;
  first.stopAfter = 1;
  // The box covers all eight leaves, so the single result comes from the callback's false. The
  // position is restored on this early way out too.
  tree.query(first, box(-10, -10, 30, 10));
  EXPECT_EQ(first.seen.size(), 1u);
  EXPECT_EQ(tree.stackQueuePos, 0);
}

TEST(KpDynamicTreeTest, ThrowingCallbackLeavesItsStackTaken) {
  KpDynamicTree tree;
  tree.createProxy(box(0, 0, 1, 1), fixture(0));
  Collect thrower;
  thrower.onLeaf = [](KpDynamicTreeNode*) { throw std::runtime_error("boom"); };
  EXPECT_THROW(tree.query(thrower, box(0, 0, 1, 1)), std::runtime_error);
  // The exception leaves query before the position is put back, so the next query starts one level
  // deeper and returns to 1 instead of 0.
  EXPECT_EQ(tree.stackQueuePos, 1);
  Collect next;
  tree.query(next, box(0, 0, 1, 1));
  EXPECT_EQ(next.seen.size(), 1u);
  EXPECT_EQ(tree.stackQueuePos, 1);
}

TEST(KpDynamicTreeTest, RayCastPrunesWithTheCallbackFraction) {
  KpDynamicTree tree;
  std::vector<KpDynamicTreeNode*> leaves;
  // Leaf i covers 3i to 3i + 1 in x, and the segment along y = 0 runs from -1 to 20, so it crosses
  // the five boxes.
  for (int i = 0; i < 5; ++i) leaves.push_back(tree.createProxy(box(i * 3.0, -1, i * 3.0 + 1, 1), fixture(i)));
  std::vector<KpDynamicTreeNode*> reached;
  tree.rayCast(
      [&](const KpRayCastInput& in, KpDynamicTreeNode* node) {
        EXPECT_EQ(in.maxFraction, 1.0);
        reached.push_back(node);
        // The returned value becomes the new limit of the cast. Returning the limit unchanged
        // clips nothing, which is why each leaf still sees 1.0.
        return in.maxFraction;
      },
      KpRayCastInput(KpVec2(-1, 0), KpVec2(20, 0)));
  EXPECT_EQ(reached.size(), 5u);

  reached.clear();
  tree.rayCast(
      [&](const KpRayCastInput&, KpDynamicTreeNode* node) {
        reached.push_back(node);
        // A limit of 0 ends the cast at once.
        return 0.0;
      },
      KpRayCastInput(KpVec2(-1, 0), KpVec2(20, 0)));
  EXPECT_EQ(reached.size(), 1u);

  // A segment that passes above every box reaches none.
  reached.clear();
  tree.rayCast(
      [&](const KpRayCastInput&, KpDynamicTreeNode* node) {
        reached.push_back(node);
        return 1.0;
      },
      KpRayCastInput(KpVec2(-1, 3), KpVec2(20, 3)));
  EXPECT_TRUE(reached.empty());

  // Once the segment is clipped to just past the first box, only that box is reached.
  reached.clear();
  tree.rayCast(
      [&](const KpRayCastInput&, KpDynamicTreeNode* node) {
        reached.push_back(node);
        // On a segment 21 long this cuts at x = -1 + 2.5 = 1.5, between the first fat box, which
        // ends at 1.1, and the second, which starts at 2.9.
        return 2.5 / 21.0;
      },
      KpRayCastInput(KpVec2(-1, 0), KpVec2(20, 0)));
  ASSERT_FALSE(reached.empty());
  EXPECT_LT(reached.size(), 5u);
  // The first leaf visited depends on the tree and may be any of them, so the check starts with
  // the second.
  for (size_t i = 1; i < reached.size(); ++i) EXPECT_EQ(reached[i], leaves[0]);
  EXPECT_NE(std::find(reached.begin(), reached.end(), leaves[0]), reached.end());
}

TEST(KpDynamicTreeTest, RebalanceKeepsEveryLeaf) {
  KpDynamicTree tree;
  tree.rebalance(5);  // empty: nothing
  std::vector<KpDynamicTreeNode*> leaves;
  for (int i = 0; i < 16; ++i) leaves.push_back(tree.createProxy(box(i, i % 3, i + 0.5, i % 3 + 0.5), fixture(i)));
  tree.rebalance(20);
  // The path counter grows by one for each iteration. The call on the empty tree added nothing, or
  // this would be 25.
  EXPECT_EQ(tree.m_path, 20);
  Collect all;
  tree.query(all, box(-100, -100, 100, 100));
  std::sort(all.seen.begin(), all.seen.end());
  std::sort(leaves.begin(), leaves.end());
  // The proxy pointers held by callers stay valid through rebalancing.
  EXPECT_EQ(all.seen, leaves);
}

// Records the pairs handed to the contact manager.
class PairLog : public KpPairCallback {
 public:
  // Keeps the order and any repeats, so tests can see exactly what was sent. Entries pile up until
  // the test clears them.
  void addPair(KpFixture* a, KpFixture* b) override { pairs.emplace_back(a, b); }
  std::vector<std::pair<KpFixture*, KpFixture*>> pairs;
};

TEST(KpDynamicTreeBroadPhaseTest, UpdatePairsOrdersByNodeId) {
  KpDynamicTreeBroadPhase bp;
  PairLog log;
  bp.updatePairs(log);
  EXPECT_TRUE(log.pairs.empty());
  EXPECT_EQ(bp.m_pairCount, 0);

  KpDynamicTreeNode* old = bp.createProxy(box(0, 0, 1, 1), fixture(0));
  bp.updatePairs(log);
  // The proxy's own query finds itself, but no pair is made from that.
  EXPECT_TRUE(log.pairs.empty());  // alone

  KpDynamicTreeNode* fresh = bp.createProxy(box(0.5, 0.5, 1.5, 1.5), fixture(1));
  ASSERT_LT(old->id, fresh->id);
  bp.updatePairs(log);
  ASSERT_EQ(log.pairs.size(), 1u);
  EXPECT_EQ(log.pairs[0].first, fixture(0));
  EXPECT_EQ(log.pairs[0].second, fixture(1));
  EXPECT_TRUE(bp.m_moveBuffer.empty());

  // Moving the older proxy keeps the lower id first.
  log.pairs.clear();
  // The new box leaves the fat box that ended at 1.1, so the older proxy is buffered. This time
  // its query does the finding, and the lower id still comes first.
  bp.moveProxy(old, box(0.9, 0.9, 1.9, 1.9), KpVec2(0.9, 0.9));
  bp.updatePairs(log);
  ASSERT_EQ(log.pairs.size(), 1u);
  EXPECT_EQ(log.pairs[0].first, fixture(0));
  EXPECT_EQ(bp.getProxyCount(), 2);
}

TEST(KpDynamicTreeBroadPhaseTest, AdjacentDuplicatesAreSentOnce) {
  KpDynamicTreeBroadPhase bp;
  PairLog log;
  bp.createProxy(box(0, 0, 1, 1), fixture(0));
  bp.createProxy(box(0.5, 0, 1.5, 1), fixture(1));
  bp.updatePairs(log);
  ASSERT_EQ(log.pairs.size(), 1u);
  // Both proxies are buffered and each query finds the other. Putting the lower id first makes the
  // two records equal, so sorting places them side by side and the second is skipped.
  EXPECT_EQ(bp.m_pairCount, 2);  // gathered twice, sent once
}

TEST(KpDynamicTreeBroadPhaseTest, SeparatedDuplicatesAreSentAgain) {
  KpDynamicTreeBroadPhase bp;
  PairLog log;
  // The oldest node gets the highest fixture index, so the expected pairs show that order follows
  // node ids and not fixture addresses. Updating now empties the buffer, so c is later found by
  // the others but does not search itself.
  KpDynamicTreeNode* c = bp.createProxy(box(0, 0, 1, 1), fixture(2));
  bp.updatePairs(log);
  KpDynamicTreeNode* a = bp.createProxy(box(0.2, 0, 1.2, 1), fixture(0));
  KpDynamicTreeNode* b = bp.createProxy(box(0.4, 0, 1.4, 1), fixture(1));
  bp.updatePairs(log);
  // Ids run c < a < b; every pair comes lower id first, and (a, b) is gathered from both
  // queries, so it is sent twice when another pair lies between its two records.
  ASSERT_LT(c->id, a->id);
  ASSERT_LT(a->id, b->id);
  int ab = 0;
  int ac = 0;
  int bc = 0;
  for (auto& p : log.pairs) {
    if (p == std::make_pair(fixture(2), fixture(0))) ++ac;
    if (p == std::make_pair(fixture(2), fixture(1))) ++bc;
    if (p == std::make_pair(fixture(0), fixture(1))) ++ab;
  }
  EXPECT_EQ(ac, 1);
  EXPECT_EQ(bc, 1);
  EXPECT_GE(ab, 1);
  // The query for a gathers (c, a) and (a, b), and the one for b gathers (c, b) and (a, b).
  EXPECT_EQ(bp.m_pairCount, 4);
  // The totals match only if no self pair or reversed pair was sent.
  EXPECT_EQ(log.pairs.size(), static_cast<size_t>(ab + ac + bc));
}

TEST(KpDynamicTreeBroadPhaseTest, MoveBufferBookkeeping) {
  KpDynamicTreeBroadPhase bp;
  PairLog log;
  KpDynamicTreeNode* other = bp.createProxy(box(0, 0, 1, 1), fixture(0));
  bp.updatePairs(log);
  KpDynamicTreeNode* p = bp.createProxy(box(5, 5, 6, 6), fixture(1));
  bp.moveProxy(p, box(5, 5, 6, 6), KpVec2());  // inside its fat box: not buffered
  EXPECT_EQ(bp.m_moveBuffer.size(), 1u);
  bp.moveProxy(p, box(9, 9, 10, 10), KpVec2(4, 4));
  EXPECT_EQ(bp.m_moveBuffer.size(), 2u);  // buffered again
  // Both entries for the proxy must go, since a later updatePairs would otherwise query with a
  // freed node.
  bp.destroyProxy(p);
  EXPECT_TRUE(bp.m_moveBuffer.empty());
  bp.updatePairs(log);
  EXPECT_TRUE(log.pairs.empty());
  EXPECT_EQ(bp.getProxyCount(), 1);
  EXPECT_TRUE(bp.testOverlap(other, other));
  EXPECT_EQ(bp.getUserData(other), fixture(0));
}

}  // namespace
}  // namespace physics
