#pragma once
// The broad phase as its callers see it. Proxies are tree leaves, handled as opaque handles.
#include <cstdint>

#include "physics/collision/KpAABB.h"
#include "physics/collision/KpDynamicTree.h"
#include "physics/collision/KpPairCallback.h"
#include "physics/collision/KpRayCastInput.h"
#include "physics/collision/QueryCallback.h"

namespace physics {

class KpFixture;

class IBroadPhase {
 public:
  virtual ~IBroadPhase() = default;
  virtual KpDynamicTreeNode* createProxy(const KpAABB& aabb, KpFixture* userData) = 0;
  virtual void destroyProxy(KpDynamicTreeNode* proxy) = 0;
  virtual void moveProxy(KpDynamicTreeNode* proxy, const KpAABB& aabb, const KpVec2& displacement) = 0;
  virtual bool testOverlap(KpDynamicTreeNode* proxyA, KpDynamicTreeNode* proxyB) const = 0;
  virtual KpFixture* getUserData(KpDynamicTreeNode* proxy) const = 0;
  virtual KpAABB& getFatAABB(KpDynamicTreeNode* proxy) const = 0;
  virtual int32_t getProxyCount() const = 0;
  // Hands every new pair of overlapping proxies to the callback, lower node id first.
  virtual void updatePairs(KpPairCallback& contactManager) = 0;
  virtual void query(QueryCallback& callback, const KpAABB& aabb) = 0;
  virtual void rayCast(const KpTreeRayCastCallback& callback, const KpRayCastInput& input) = 0;
  virtual void validate() = 0;
  virtual void rebalance(int32_t iterations) = 0;
};

}  // namespace physics
