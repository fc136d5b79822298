#pragma once
// Record view of MbsTileset: 37 bytes, the fields of MbsResource first.
#include "engine/io/mbs/MbsResource.h"
#include "engine/io/mbs/scene/MbsTile.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_TILESET_FIELDS(F)            \
  F(Int, across, Across)                  \
  F(Int, down, Down)                      \
  F(Bool, readableImages, ReadableImages) \
  F(Int, tileWidth, TileWidth)            \
  F(Int, tileHeight, TileHeight)          \
  F(List, tiles, Tiles, MbsTile)

class MbsTileset : public MbsResource {
  KMBS_CHILD_RECORD(MbsTileset, MBS_TILESET, MbsResource, KMBS_TILESET_FIELDS)
};

}  // namespace kettrin::io::mbs
