/*
 * Puts the broad-phase interface over a single dynamic tree and adds the proxy count and the
 * search for new pairs. Box and ray queries go straight to the tree, while creating or reinserting
 * a proxy also records it for the next updatePairs. During that call the object is its own query
 * callback, and the current proxy and pair count carry state between the two methods.
 */
#pragma once
// Tree-based broad phase: buffers created and reinserted proxies and pairs them on update.
#include <cstdint>
#include <vector>

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/KpDynamicTree.h"
#include "physics/collision/KpDynamicTreePair.h"

namespace physics {

class KpDynamicTreeBroadPhase : public IBroadPhase, public QueryCallback {
 public:
  KpDynamicTreeNode* createProxy(const KpAABB& aabb, KpFixture* userData) override;
  void destroyProxy(KpDynamicTreeNode* proxy) override;
  void moveProxy(KpDynamicTreeNode* proxy, const KpAABB& aabb, const KpVec2& displacement) override;
  // Inline: the contact manager tests every contact's proxies each step.
  bool testOverlap(KpDynamicTreeNode* proxyA, KpDynamicTreeNode* proxyB) const override {
    // Compares fat boxes, so true does not mean that the shapes touch.
    return m_tree.getFatAABB(proxyA).testOverlap(m_tree.getFatAABB(proxyB));
  }
  KpFixture* getUserData(KpDynamicTreeNode* proxy) const override { return m_tree.getUserData(proxy); }
  KpAABB& getFatAABB(KpDynamicTreeNode* proxy) const override { return m_tree.getFatAABB(proxy); }
  int32_t getProxyCount() const override { return m_proxyCount; }
  void updatePairs(KpPairCallback& contactManager) override;
  void query(QueryCallback& callback, const KpAABB& aabb) override { m_tree.query(callback, aabb); }
  void rayCast(const KpTreeRayCastCallback& callback, const KpRayCastInput& input) override {
    m_tree.rayCast(callback, input);
  }
  void validate() override {}
  void rebalance(int32_t iterations) override { m_tree.rebalance(iterations); }

  // Pair gathering for the proxy being paired; always true.
  bool queryCallback(KpDynamicTreeNode* proxy) override;
  void bufferMove(KpDynamicTreeNode* proxy) { m_moveBuffer.push_back(proxy); }
  void unBufferMove(KpDynamicTreeNode* proxy);

  KpDynamicTree m_tree;
  int32_t m_proxyCount = 0;
  // Holds plain pointers to nodes the tree owns.
  std::vector<KpDynamicTreeNode*> m_moveBuffer;
  // Keeps its size between updates to reuse storage; only the first m_pairCount entries are valid.
  std::vector<KpDynamicTreePair> m_pairBuffer;
  int32_t m_pairCount = 0;
  // Set only while updatePairs runs its queries; null otherwise.
  KpDynamicTreeNode* cur_queryProxy = nullptr;
};

}  // namespace physics
