#pragma once
// The physics shapes of a region, terrain region or terrain outline, in physics units.
#include <memory>
#include <vector>

namespace physics {
class KpShape;
}

namespace kettrin::models::scene {

using ShapeList = std::vector<std::shared_ptr<physics::KpShape>>;

}  // namespace kettrin::models::scene
