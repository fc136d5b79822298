#pragma once
// Record view of MbsPolyRegion: 12 bytes, the fields of MbsPolygon first.
#include "engine/io/mbs/shape/MbsPolygon.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_POLY_REGION_FIELDS(F) \
  F(Int, width, Width)             \
  F(Int, height, Height)

class MbsPolyRegion : public MbsPolygon {
  KMBS_CHILD_RECORD(MbsPolyRegion, MBS_POLY_REGION, MbsPolygon, KMBS_POLY_REGION_FIELDS)
};

}  // namespace kettrin::io::mbs
