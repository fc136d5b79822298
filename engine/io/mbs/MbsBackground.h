#pragma once
// Record view of MbsBackground: 51 bytes, the fields of MbsResource first.
// The record of an image background, still, animated or scrolling.
#include "engine/io/mbs/MbsResource.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_BACKGROUND_FIELDS(F)            \
  F(Bool, readableImages, ReadableImages)    \
  F(IntList, durations, Durations)           \
  F(Int, height, Height)                     \
  F(Int, numFrames, NumFrames)               \
  F(Bool, repeats, Repeats)                  \
  F(Bool, resized, Resized)                  \
  F(Int, width, Width)                       \
  F(Float, xParallaxFactor, XParallaxFactor) \
  F(Float, xVelocity, XVelocity)             \
  F(Float, yParallaxFactor, YParallaxFactor) \
  F(Float, yVelocity, YVelocity)

class MbsBackground : public MbsResource {
  KMBS_CHILD_RECORD(MbsBackground, MBS_BACKGROUND, MbsResource, KMBS_BACKGROUND_FIELDS)
};

}  // namespace kettrin::io::mbs
