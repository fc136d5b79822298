#pragma once
// Polygon outlines use the display list's point type.
#include "platform/geom/Point.h"

namespace kettrin::utils {

using Point = platform::Point;

}  // namespace kettrin::utils
