#pragma once
// Scratch copy of a polygon in another frame, sized for the largest polygon a shape accepts.
#include <array>
#include <cstdint>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

class TempPolygon {
 public:
  std::array<KpVec2, KpSettings::kp_maxPolygonVertices> vertices;
  std::array<KpVec2, KpSettings::kp_maxPolygonVertices> normals;
  int32_t count = 0;
};

}  // namespace physics
