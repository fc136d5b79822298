#pragma once
// The world's reusable callback of queryAABB: hands every fixture whose fat box overlaps the
// query box to the caller's callback.
#include <functional>

#include "physics/collision/QueryCallback.h"

namespace physics {

class IBroadPhase;
class KpFixture;

class AABBQueryCallback : public QueryCallback {
 public:
  bool queryCallback(KpDynamicTreeNode* proxy) override;

  IBroadPhase* broadPhase = nullptr;
  std::function<bool(KpFixture*)> callbackMethod;
};

}  // namespace physics
