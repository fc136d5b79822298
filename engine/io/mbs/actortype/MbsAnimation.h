/*
 * Describes one animation of a sprite: its frame grid, timing, origin and shapes.
 */
#pragma once
// Record view of MbsAnimation: 50 bytes.
#include "engine/io/mbs/actortype/MbsAnimShape.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

// `durations` and `shapes` take 4 bytes each whatever their length: twelve 4-byte fields, these
// two among them, and two Bools make up the 50.
#define KMBS_ANIMATION_FIELDS(F)   \
  F(Int, across, Across)           \
  F(Int, down, Down)               \
  F(IntList, durations, Durations) \
  F(Int, height, Height)           \
  F(Int, id, Id)                   \
  F(Bool, loop, Loop)              \
  F(String, name, Name)            \
  F(Int, numFrames, NumFrames)     \
  F(Int, originX, OriginX)         \
  F(Int, originY, OriginY)         \
  F(Bool, sync, Sync)              \
  F(Int, version, Version)         \
  F(Int, width, Width)             \
  F(List, shapes, Shapes, MbsAnimShape)

class MbsAnimation : public MbsObject {
  KMBS_RECORD(MbsAnimation, MBS_ANIMATION, KMBS_ANIMATION_FIELDS)
};

}  // namespace kettrin::io::mbs
