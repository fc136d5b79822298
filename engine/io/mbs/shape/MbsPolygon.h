#pragma once
// Record view of MbsPolygon: 4 bytes, the fields of MbsShape first.
#include "engine/io/mbs/shape/MbsPoint.h"
#include "engine/io/mbs/shape/MbsShape.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_POLYGON_FIELDS(F) F(List, points, Points, MbsPoint)

class MbsPolygon : public MbsShape {
  KMBS_CHILD_RECORD(MbsPolygon, MBS_POLYGON, MbsShape, KMBS_POLYGON_FIELDS)
};

}  // namespace kettrin::io::mbs
