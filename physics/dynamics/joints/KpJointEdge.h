#pragma once
// One link of a body's joint list.
namespace physics {

class KpBody;
class KpJoint;

class KpJointEdge {
 public:
  KpBody* other = nullptr;
  KpJoint* joint = nullptr;
  KpJointEdge* prev = nullptr;
  KpJointEdge* next = nullptr;
};

}  // namespace physics
