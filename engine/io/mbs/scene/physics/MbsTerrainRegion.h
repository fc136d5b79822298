#pragma once
// Record view of MbsTerrainRegion: 32 bytes, the fields of MbsRegion first.
#include "engine/io/mbs/scene/physics/MbsRegion.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_TERRAIN_REGION_FIELDS(F) F(Int, groupID, GroupID)

class MbsTerrainRegion : public MbsRegion {
  KMBS_CHILD_RECORD(MbsTerrainRegion, MBS_TERRAIN_REGION, MbsRegion, KMBS_TERRAIN_REGION_FIELDS)
};

}  // namespace kettrin::io::mbs
