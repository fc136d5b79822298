#pragma once
// A node of the dynamic tree: a leaf (a proxy, with its fixture) or an inner node.
#include <cstdint>

#include "physics/collision/KpAABB.h"

namespace physics {

class KpFixture;

struct KpDynamicTreeNode {
  KpDynamicTreeNode() : id(currentID++) {}

  bool isLeaf() const { return child1 == nullptr; }

  // Unique among every node made in the run; kept while the node is on a free list.
  int64_t id;
  KpFixture* userData = nullptr;
  KpAABB aabb;
  // The parent; on the free list, the next free node.
  KpDynamicTreeNode* parent = nullptr;
  KpDynamicTreeNode* child1 = nullptr;
  KpDynamicTreeNode* child2 = nullptr;

  // Never reset: ids keep counting across trees, worlds and scenes.
  static inline int64_t currentID = 0;
};

}  // namespace physics
