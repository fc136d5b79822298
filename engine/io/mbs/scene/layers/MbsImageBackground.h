#pragma once
// Record view of MbsImageBackground: 35 bytes, the fields of MbsLayer first.
// A layer that shows one background resource.
#include "engine/io/mbs/scene/layers/MbsLayer.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_IMAGE_BACKGROUND_FIELDS(F) \
  F(Int, resourceID, ResourceID)        \
  F(Bool, customScroll, CustomScroll)

class MbsImageBackground : public MbsLayer {
  KMBS_CHILD_RECORD(MbsImageBackground, MBS_IMAGE_BACKGROUND, MbsLayer, KMBS_IMAGE_BACKGROUND_FIELDS)
};

}  // namespace kettrin::io::mbs
