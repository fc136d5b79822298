#pragma once
// Record view of MbsColorBackground: 4 bytes.
// A flat background colour.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_COLOR_BACKGROUND_FIELDS(F) F(Int, color, Color)

class MbsColorBackground : public MbsObject {
  KMBS_RECORD(MbsColorBackground, MBS_COLOR_BACKGROUND, KMBS_COLOR_BACKGROUND_FIELDS)
};

}  // namespace kettrin::io::mbs
