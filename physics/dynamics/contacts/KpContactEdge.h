#pragma once
// One link of a body's contact list.
namespace physics {

class KpBody;
class KpContact;

class KpContactEdge {
 public:
  KpBody* other = nullptr;
  KpContact* contact = nullptr;
  KpContactEdge* prev = nullptr;
  KpContactEdge* next = nullptr;
};

}  // namespace physics
