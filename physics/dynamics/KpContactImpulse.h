#pragma once
// The impulses of one contact's points, handed to the listener's postSolve.
#include <vector>

namespace physics {

class KpContactImpulse {
 public:
  std::vector<double> normalImpulses;
  std::vector<double> tangentImpulses;
};

}  // namespace physics
