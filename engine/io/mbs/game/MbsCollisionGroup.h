#pragma once
// Record view of MbsCollisionGroup: 8 bytes.
// One actor group of the game.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_COLLISION_GROUP_FIELDS(F) \
  F(Int, id, Id)                       \
  F(String, name, Name)

class MbsCollisionGroup : public MbsObject {
  KMBS_RECORD(MbsCollisionGroup, MBS_COLLISION_GROUP, KMBS_COLLISION_GROUP_FIELDS)
};

}  // namespace kettrin::io::mbs
