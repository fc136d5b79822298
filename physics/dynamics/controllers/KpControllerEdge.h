#pragma once
// One membership of one body in one controller, on both of their lists.
namespace physics {

class KpBody;
class KpController;

class KpControllerEdge {
 public:
  KpController* controller = nullptr;
  KpBody* body = nullptr;
  KpControllerEdge* prevBody = nullptr;
  KpControllerEdge* nextBody = nullptr;
  KpControllerEdge* prevController = nullptr;
  KpControllerEdge* nextController = nullptr;
};

}  // namespace physics
