#pragma once
// Record view of MbsPoint: 8 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_POINT_FIELDS(F) \
  F(Float, x, X)             \
  F(Float, y, Y)

class MbsPoint : public MbsObject {
  KMBS_RECORD(MbsPoint, MBS_POINT, KMBS_POINT_FIELDS)
};

}  // namespace kettrin::io::mbs
