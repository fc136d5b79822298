#pragma once
// Category, mask and group record carried by fixtures. The contact filter decides by
// collision groups instead, so nothing reads these values.
#include <cstdint>

namespace physics {

class KpFilterData {
 public:
  int32_t categoryBits = 1;
  int32_t maskBits = 0xFFFF;
  int32_t groupIndex = 0;

  KpFilterData copy() const { return *this; }
};

}  // namespace physics
