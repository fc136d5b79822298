#pragma once
// Record view of MbsFont: 34 bytes, the fields of MbsResource first.
// The font reader builds a font from the inherited `id`, `atlasID` and `name` alone and marks it as not the default
// font.
#include "engine/io/mbs/MbsResource.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_FONT_FIELDS(F)               \
  F(String, alphabet, Alphabet)           \
  F(Bool, readableImages, ReadableImages) \
  F(Int, height, Height)                  \
  F(String, offsets, Offsets)             \
  F(Bool, prerendered, Prerendered)       \
  F(Int, rowHeight, RowHeight)

class MbsFont : public MbsResource {
  KMBS_CHILD_RECORD(MbsFont, MBS_FONT, MbsResource, KMBS_FONT_FIELDS)
};

}  // namespace kettrin::io::mbs
