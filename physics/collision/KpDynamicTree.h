#pragma once
// Bounding-box tree under the broad phase: leaves hold fattened fixture boxes, inner nodes the
// union of their children. Nodes are recycled through a free list and live as long as the tree.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "physics/collision/KpAABB.h"
#include "physics/collision/KpDynamicTreeNode.h"
#include "physics/collision/KpRayCastInput.h"
#include "physics/collision/QueryCallback.h"

namespace physics {

class KpFixture;

// Receives the ray input and a leaf; returns the new end fraction of the search box, 0 to stop.
using KpTreeRayCastCallback = std::function<double(const KpRayCastInput&, KpDynamicTreeNode*)>;

class KpDynamicTree {
 public:
  KpDynamicTree() = default;
  KpDynamicTree(const KpDynamicTree&) = delete;
  KpDynamicTree& operator=(const KpDynamicTree&) = delete;

  KpDynamicTreeNode* createProxy(const KpAABB& aabb, KpFixture* userData);
  void destroyProxy(KpDynamicTreeNode* proxy);
  // Reinserts the leaf with a box fattened by the displacement when aabb left its fat box.
  bool moveProxy(KpDynamicTreeNode* proxy, const KpAABB& aabb, const KpVec2& displacement);
  void rebalance(int32_t iterations);
  KpAABB& getFatAABB(KpDynamicTreeNode* proxy) const { return proxy->aabb; }
  KpFixture* getUserData(KpDynamicTreeNode* proxy) const { return proxy->userData; }
  // Reports every leaf overlapping aabb; a callback may query this tree again.
  void query(QueryCallback& callback, const KpAABB& aabb);
  void rayCast(const KpTreeRayCastCallback& callback, const KpRayCastInput& input);

  KpDynamicTreeNode* allocateNode();
  void freeNode(KpDynamicTreeNode* node);
  void insertLeaf(KpDynamicTreeNode* leaf);
  void removeLeaf(KpDynamicTreeNode* leaf);

  int32_t stackQueuePos = 0;
  // A deque, so that a nested query growing it leaves the outer query's stack in place.
  std::deque<std::vector<KpDynamicTreeNode*>> stackQueue;
  KpAABB oldAABB;
  KpDynamicTreeNode* m_root = nullptr;
  KpDynamicTreeNode* m_freeList = nullptr;
  int32_t m_path = 0;

 private:
  // Owns every node made by this tree.
  std::vector<std::unique_ptr<KpDynamicTreeNode>> m_nodes;
};

}  // namespace physics
