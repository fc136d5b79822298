#pragma once
// The world's reusable callback of queryPoint: hands every fixture that contains the point to
// the caller's callback.
#include <functional>

#include "physics/collision/QueryCallback.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

class IBroadPhase;
class KpFixture;

class PointQueryCallback : public QueryCallback {
 public:
  bool queryCallback(KpDynamicTreeNode* proxy) override;

  IBroadPhase* broadPhase = nullptr;
  std::function<bool(KpFixture*)> callbackMethod;
  const KpVec2* p = nullptr;
};

}  // namespace physics
