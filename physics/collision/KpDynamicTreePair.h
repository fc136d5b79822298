#pragma once
// A pair of proxies gathered by the broad phase; proxyA has the lower node id.

namespace physics {

struct KpDynamicTreeNode;

struct KpDynamicTreePair {
  KpDynamicTreeNode* proxyA = nullptr;
  KpDynamicTreeNode* proxyB = nullptr;
};

}  // namespace physics
