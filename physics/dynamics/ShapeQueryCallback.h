#pragma once
// The world's reusable callback of queryShape: hands every fixture whose shape overlaps the
// query shape to the caller's callback.
#include <functional>

#include "physics/collision/QueryCallback.h"
#include "physics/common/math/KpTransform.h"

namespace physics {

class IBroadPhase;
class KpFixture;
class KpShape;

class ShapeQueryCallback : public QueryCallback {
 public:
  bool queryCallback(KpDynamicTreeNode* proxy) override;

  IBroadPhase* broadPhase = nullptr;
  const KpShape* shape = nullptr;
  const KpTransform* transform = nullptr;
  std::function<bool(KpFixture*)> callbackMethod;
};

}  // namespace physics
