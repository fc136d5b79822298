/*
 * Keeps the throw out of line, leaving kpAssert a small branch.
 */
#include "physics/common/KpSettings.h"

#include <stdexcept>

namespace physics {

void KpSettings::assertionFailed() { throw std::runtime_error("Assertion Failed"); }

}  // namespace physics
