#pragma once
// Record view of MbsGradientBackground: 8 bytes.
// A vertical gradient drawn opaque over the whole screen behind the scene's layers.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_GRADIENT_BACKGROUND_FIELDS(F) \
  F(Int, color1, Color1)                   \
  F(Int, color2, Color2)

class MbsGradientBackground : public MbsObject {
  KMBS_RECORD(MbsGradientBackground, MBS_GRADIENT_BACKGROUND, KMBS_GRADIENT_BACKGROUND_FIELDS)
};

}  // namespace kettrin::io::mbs
