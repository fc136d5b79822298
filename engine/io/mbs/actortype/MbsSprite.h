#pragma once
// Record view of MbsSprite: 33 bytes, the fields of MbsResource first.
#include "engine/io/mbs/MbsResource.h"
#include "engine/io/mbs/actortype/MbsAnimation.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_SPRITE_FIELDS(F)                \
  F(Int, defaultAnimation, DefaultAnimation) \
  F(Bool, readableImages, ReadableImages)    \
  F(Int, height, Height)                     \
  F(Int, width, Width)                       \
  F(List, animations, Animations, MbsAnimation)

class MbsSprite : public MbsResource {
  KMBS_CHILD_RECORD(MbsSprite, MBS_SPRITE, MbsResource, KMBS_SPRITE_FIELDS)
};

}  // namespace kettrin::io::mbs
