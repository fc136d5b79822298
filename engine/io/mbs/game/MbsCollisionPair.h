#pragma once
// Record view of MbsCollisionPair: 8 bytes.
// Two groups whose members collide with each other.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_COLLISION_PAIR_FIELDS(F) \
  F(Int, group1, Group1)              \
  F(Int, group2, Group2)

class MbsCollisionPair : public MbsObject {
  KMBS_RECORD(MbsCollisionPair, MBS_COLLISION_PAIR, KMBS_COLLISION_PAIR_FIELDS)
};

}  // namespace kettrin::io::mbs
