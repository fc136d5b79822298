#pragma once
// Oriented box: axes in R's columns, centre and half-widths along the two axes.
#include "physics/common/math/KpMat22.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpOBB {
  KpMat22 R;
  KpVec2 center;
  KpVec2 extents;
};

}  // namespace physics
