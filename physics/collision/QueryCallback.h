#pragma once
// Receiver of the leaves whose boxes overlap a tree query's box.

namespace physics {

struct KpDynamicTreeNode;

class QueryCallback {
 public:
  virtual ~QueryCallback() = default;
  // True to go on, false to end the query.
  virtual bool queryCallback(KpDynamicTreeNode* proxy) = 0;
};

}  // namespace physics
