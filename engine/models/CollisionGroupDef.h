#pragma once
// Two groups that collide; the order of the two IDs carries no meaning.
#include <cstdint>

#include "platform/runtime/Reflected.h"

namespace kettrin::models {

class CollisionGroupDef : public platform::Reflected {
  KETTRIN_REFLECTED(CollisionGroupDef)
 public:
  int32_t group1 = 0;
  int32_t group2 = 0;

  CollisionGroupDef(int32_t group1, int32_t group2) : group1(group1), group2(group2) {}
};

}  // namespace kettrin::models
