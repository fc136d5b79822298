/*
 * Describes one tile of a tileset, with its collision, frames and autotile settings. All eight
 * fields take 4 bytes, the two integer lists included.
 */
#pragma once
// Record view of MbsTile: 32 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_TILE_FIELDS(F)        \
  F(Int, collision, Collision)     \
  F(String, metadata, Metadata)    \
  F(IntList, durations, Durations) \
  F(Int, frames, Frames)           \
  F(Int, id, Id)                   \
  F(Int, order, Order)             \
  F(Int, autotile, Autotile)       \
  F(IntList, autotileMerge, AutotileMerge)

class MbsTile : public MbsObject {
  KMBS_RECORD(MbsTile, MBS_TILE, KMBS_TILE_FIELDS)
};

}  // namespace kettrin::io::mbs
