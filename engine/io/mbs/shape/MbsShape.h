#pragma once
// Record view of MbsShape: 0 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_SHAPE_FIELDS(F)

class MbsShape : public MbsObject {
  KMBS_RECORD(MbsShape, MBS_SHAPE, KMBS_SHAPE_FIELDS)
};

}  // namespace kettrin::io::mbs
