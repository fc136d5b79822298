#pragma once
// Record view of MbsCircle: 12 bytes, the fields of MbsShape first.
#include "engine/io/mbs/shape/MbsPoint.h"
#include "engine/io/mbs/shape/MbsShape.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_CIRCLE_FIELDS(F)            \
  F(Embed, position, Position, MbsPoint) \
  F(Float, radius, Radius)

class MbsCircle : public MbsShape {
  KMBS_CHILD_RECORD(MbsCircle, MBS_CIRCLE, MbsShape, KMBS_CIRCLE_FIELDS)
};

}  // namespace kettrin::io::mbs
