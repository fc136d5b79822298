#include "physics/common/KpSettings.h"

#include <cmath>
#include <stdexcept>

namespace physics {

double KpSettings::kpMixFriction(double friction1, double friction2) { return std::sqrt(friction1 * friction2); }

void KpSettings::kpAssert(bool condition) {
  if (!condition) throw std::runtime_error("Assertion Failed");
}

}  // namespace physics
