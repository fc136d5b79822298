/*
 * Describes one region of a scene. `shape` is Dynamic and takes 8 bytes; the other five fields
 * take 4 each.
 */
#pragma once
// Record view of MbsRegion: 28 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_REGION_FIELDS(F) \
  F(Int, color, Color)        \
  F(Int, id, Id)              \
  F(String, name, Name)       \
  F(Dynamic, shape, Shape)    \
  F(Int, x, X)                \
  F(Int, y, Y)

class MbsRegion : public MbsObject {
  KMBS_RECORD(MbsRegion, MBS_REGION, KMBS_REGION_FIELDS)
};

}  // namespace kettrin::io::mbs
